// Random bytes into the connection's cutter, plain and Huffman-decoded, in pieces: every
// dispatched packet must lie inside what was received and match its table length.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/NVReport.h"
#include "net/CClientSock.h"
#include "net/PacketDispatch.h"
#include "net/PacketLengthTable.h"

namespace {
void check(uint8_t* p, int length) {
    if (length < 1) __builtin_trap();
    unsigned id = p[0];
    if (!IsKnownPacketId(id)) __builtin_trap();
    if (IsVariableLengthPacket(id)) {
        if (length < 3) __builtin_trap();
        uint16_t host;
        __builtin_memcpy(&host, p + 1, 2);
        if (host != length) __builtin_trap();
    } else if (length != GetFixedPacketLength(id)) {
        __builtin_trap();
    }
    volatile uint8_t last = p[length - 1]; // inside the buffer (ASan checks)
    (void)last;
}
CClientSock* sock() {
    static CClientSock* s = [] {
        NVReport::setSink([](NVReportLevel, const std::string&) {});
        for (int id = 0; id < 256; ++id) PacketDispatch::Register(static_cast<uint8_t>(id), check);
        ResetConnectionLossHooks();
        return new CClientSock();
    }();
    return s;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    CClientSock* s = sock();
    // A fresh state per input without reallocating the 256 KB object.
    s->ClearGroup();
    s->receiveCount = 0;
    s->decodedCount = 0;
    s->huffman.Reset();
    s->gameMode = data[0] & 1;
    size_t piece = 1 + data[1] % 97;
    for (size_t pos = 2; pos < size; pos += piece) {
        size_t n = size - pos < piece ? size - pos : piece;
        s->ReceiveForTests(data + pos, static_cast<int>(n));
    }
    return 0;
}
