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

namespace {
void Setup() {
    // A private, empty install: the handlers that reach the data files (language sections,
    // the map) find nothing there and carry on.
    char folder[] = "/tmp/nv-fuzz-world-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    nvplatform::Settings::setPathForTests(std::string(folder) + "/settings.ini");
    nvplatform::Settings::set("ExePath", std::string(folder) + "/");
    FileManager::startup();
    LanguageManager::setPreloadEnabled(false);
    LanguageManager::startup();
    NVReport::setSink([](NVReportLevel level, const std::string& text) {
        if (level == NVREPORT_FATAL) std::fprintf(stderr, "fatal: %s", text.c_str());
    });
    NVReport::setBoxHook([](const std::string&, const std::string&) {});
    CObjectManager::landTileData = new LandTileData[CObjectManager::kTileRecords]();
    CObjectManager::itemTileData = new StaticTileData[CObjectManager::kTileRecords]();
    for (int g = 0x0E00; g < 0x0F00; ++g) CObjectManager::itemTileData[g].flags = 0x200000;  // containers
    for (int g = 0x1400; g < 0x1500; ++g) CObjectManager::itemTileData[g].flags = 0x100000;  // maps
    CObjectManager::itemTileData[0x0EED].flags = 0x800;
    CApp::showTips = CApp::enableMessenger = 0;
    PacketManager::setSendHook([](const uint8_t*, size_t) {});
    PacketManager::RegisterWorldHandlers();
}

void ClearAll() {
    while (CGumpManager::firstGump) delete CGumpManager::firstGump;
    for (;;) {
        CDynamicObj* o = CObjectManager::allObjects.head;
        while (o && o == pPlayerObject) o = LiveLink(o->allLinks.next);
        if (!o) break;
        o->Release();
    }
    FreeSavedBarks();
    holdingItem = 0;
    heldItem = HeldItem{};
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (Setup(), true);
    (void)ready;
    if (!pPlayerObject) {
        CApp::playerSerial = 0x100;
        pPlayerObject = new CPlayerMobile(0x100, 400, 0);
        pPlayerObject->AddToWorld(1040, 1056, 0);
    }
    MapManager::centerX = 1040;
    MapManager::centerY = 1056;
    size_t at = 0;
    std::vector<uint8_t> packet;
    while (at + 2 <= size) {
        uint8_t id = data[at];
        size_t n = data[at + 1];
        at += 2;
        if (n > size - at) n = size - at;
        packet.assign(1, id);
        packet.insert(packet.end(), data + at, data + at + n);
        at += n;
        if (PacketBuffer::IsVariable(id) && packet.size() >= 3) {
            packet[1] = uint8_t(packet.size() >> 8);
            packet[2] = uint8_t(packet.size());
        }
        PacketDispatch::Route(packet.data(), int(packet.size()));
        CObjectManager::UpdateMovement();
        if (!pPlayerObject) break;
    }
    ClearAll();
    return 0;
}
