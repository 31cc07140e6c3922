// Bounded reading of received packets: any bytes, any length, any order of reads stay inside the
// packet.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/PacketBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // the first byte chooses the reads, the rest is the packet (copied so that a read past it
    // is caught by the sanitizer)
    const uint8_t plan = data[0];
    std::vector<uint8_t> packet(data + 1, data + size);
    PacketReader r(packet.data(), packet.size());
    char text[40];
    for (int i = 0; i < 64 && !r.failed(); ++i) {
        switch ((plan >> (i % 4 * 2)) & 3) {
            case 0: r.byte(); break;
            case 1: r.int16(); break;
            case 2: r.int32(); break;
            default: r.fixedText(static_cast<size_t>(i % 33), text, sizeof text); break;
        }
    }
    return 0;
}
