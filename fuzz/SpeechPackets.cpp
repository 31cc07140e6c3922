// Unicode speech (0xAE) and messages by number (0xC1) from the server, with the obscenity
// filter on: any length, odd byte counts, no terminator, unknown message numbers, any speaker.
// No read may pass the packet, no mask may change a length or cut a surrogate pair.
// Input: one byte of obscene-word choice, then packets of {id byte (index into the table),
// big-endian u16 body length, body}.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/CApp.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "net/PacketDispatch.h"
#include "net/PacketManager.h"
#include "world/CObjectManager.h"

#include "FuzzSupport.h"

namespace {
const uint8_t kIds[] = {0xAE, 0xC1, 0x1C, 0x1A, 0x78};

void Setup() {
    nvfuzz::StartEmptyInstall("speech");
    nvfuzz::FatalReportsToStderr();
    nvfuzz::InstallBlankTileData();
    CApp::showTips = CApp::enableMessenger = 0;
    PacketManager::setSendHook([](const uint8_t*, size_t) {});
    PacketManager::RegisterWorldHandlers();
    PacketManager::RegisterForwardedHandlers();
}

// Words that the fuzzer's texts can hit: plain letters, a mask that equals itself, a
// surrogate pair and each of its halves alone.
void ChooseWords(uint8_t choice) {
    static const uint16_t kWords[][4] = {
        {'d', 'a', 'r', 'n'}, {'@', '@', 0, 0}, {0xD83D, 0xDCA9, 0, 0}, {0xDCA9, 0, 0, 0}, {0xD83D, 0, 0, 0}, {'a', 0, 0, 0},
    };
    CApp::numObsceneWords = 0;
    for (size_t i = 0; i < sizeof kWords / sizeof kWords[0]; ++i) {
        if (!(choice & (1u << i))) continue;
        uint16_t* entry = CApp::obsceneWords[CApp::numObsceneWords++];
        for (int k = 0; k < CApp::kObsceneWordUnits; ++k) entry[k] = k < 4 ? kWords[i][k] : 0;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (Setup(), true);
    (void)ready;
    if (size < 1) return 0;
    ChooseWords(data[0]);
    CApp::obscenityFilter = 1;
    nvfuzz::PacketRun run;
    run.framing = nvfuzz::TableFraming(kIds, 1, SIZE_MAX);
    nvfuzz::RoutePackets(data, size, run);
    while (CGumpManager::firstGump) delete CGumpManager::firstGump;
    CGumpManager::modalGump = nullptr;
    nvfuzz::ResetSession();
    return 0;
}
