// Every world packet handler, reached through the dispatcher, fed arbitrary packets of every
// id: no handler may read past its packet, write past a table, leave a dangling object or
// follow a pointer to a window that was closed.
// The input is a stream of packets: one byte id, one byte length (the packet's bytes after
// the id), then those bytes; a variable id gets its length field filled in.
#include <stdlib.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <cstdint>
#include <vector>

#include "core/CApp.h"
#include "core/FileManager.h"
#include "core/LanguageManager.h"
#include "core/NVReport.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "net/PacketBuffer.h"
#include "net/PacketDispatch.h"
#include "net/PacketManager.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/MapManager.h"
#include "platform/Settings.h"

#include "FuzzSupport.h"

namespace {
void Setup() {
    nvfuzz::StartWorldPacketInstall("world");
    CApp::enableMessenger = 0;
    PacketManager::RegisterWorldHandlers();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (Setup(), true);
    (void)ready;
    // The stream is played twice, every window closed in between as the player closes them:
    // the second play finds the objects of the first, whose windows are gone (a server that
    // opens a container again after the player closed it).
    nvfuzz::PacketRun run;
    run.afterEach = [] { CObjectManager::UpdateMovement(); };
    for (int play = 0; play < 2; ++play) {
        nvfuzz::RoutePackets(data, size, run);
        while (CGumpManager::firstGump) delete CGumpManager::firstGump;
        CGumpManager::modalGump = nullptr;
    }
    nvfuzz::ResetSession();
    return 0;
}
