// Every world packet handler, reached through the dispatcher, fed arbitrary packets of every
// id: no handler may read past its packet, write past a table or leave a dangling object.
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
    nvfuzz::StartEmptyInstall("world");
    nvfuzz::FatalReportsToStderr();
    nvfuzz::InstallBlankTileData();
    nvfuzz::MarkContainersAndMaps();
    CApp::showTips = CApp::enableMessenger = 0;
    PacketManager::setSendHook([](const uint8_t*, size_t) {});
    PacketManager::RegisterWorldHandlers();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (Setup(), true);
    (void)ready;
    nvfuzz::PlaceFuzzPlayer();
    nvfuzz::ForEachPacket(data, size, nvfuzz::Framing{}, [](std::vector<uint8_t>& packet) {
        PacketDispatch::Route(packet.data(), int(packet.size()));
        CObjectManager::UpdateMovement();
        return pPlayerObject != nullptr;
    });
    nvfuzz::ResetSession();
    return 0;
}
