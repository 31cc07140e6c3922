// The game-state and effect packet handlers (with the world handlers, so that the stream can
// place mobiles and items for them to name), reached through the dispatcher and fed arbitrary
// packets: no handler may read past its packet, leave a recording or an effect dangling, or end
// the program. The input is a stream of packets: one byte id, one byte length (the packet's
// bytes after the id), then those bytes; a variable id gets its length field filled in.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/CApp.h"
#include "core/FileManager.h"
#include "core/LanguageManager.h"
#include "core/NVReport.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "login/CLoginGump.h"
#include "net/PacketBuffer.h"
#include "net/PacketDispatch.h"
#include "net/PacketManager.h"
#include "platform/Settings.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/CSequence.h"
#include "world/MapManager.h"

#include "FuzzSupport.h"

namespace {
void Setup() {
    nvfuzz::StartEmptyInstall("state");
    nvfuzz::FatalReportsToStderr();
    nvfuzz::InstallBlankTileData();
    CApp::showTips = CApp::enableMessenger = 0;
    PacketManager::setSendHook([](const uint8_t*, size_t) {});
    PacketManager::RegisterWorldHandlers();
    PacketManager::RegisterStateHandlers();
}

// Error code 1 ends the program unless the character selection screen is open: keep one.
void KeepSelectionScreen() {
    if (CGumpManager::playCharGump) return;
    auto* select = new CLoginGump;
    select->AddCharacter("Fuzz", "", 0);
    CGumpManager::AddGump(select, nullptr, 0);
    CGumpManager::playCharGump = select;
}

// Every sequence the input opened. One that waits for a mobile's action to end is never
// finished by this harness (it runs no frame ticks), so the clean-up deletes what is left.
std::vector<CSequence*> sequences;

void NoteSequence() {
    if (currentSequence && (sequences.empty() || sequences.back() != currentSequence))
        sequences.push_back(currentSequence);
}

void ClearAll() {
    while (CGumpManager::firstGump) delete CGumpManager::firstGump;
    for (CSequence* s : sequences)
        if (CSequence::IsLive(s)) delete s;
    sequences.clear();
    sequencing = 0;
    currentSequence = nullptr;
    nvfuzz::ResetSession();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (Setup(), true);
    (void)ready;
    nvfuzz::PacketRun run;
    run.beforeEach = KeepSelectionScreen;
    run.afterEach = NoteSequence;
    nvfuzz::RoutePackets(data, size, run);
    ClearAll();
    return 0;
}
