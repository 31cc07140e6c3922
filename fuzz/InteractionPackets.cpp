// Every interaction packet handler fed arbitrary packets, mixed with the world packets that
// create the objects they name (items, containers, mobiles, course maps and their windows):
// no handler may read past its packet, write past a page or line table, or leave a window
// pointer behind. The input: packets of one byte (the handler, by its position in the table
// below), a u16 length (big-endian, the packet's bytes after the id) and those bytes; a
// variable id gets its length field filled in.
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
#include "net/PacketBuffer.h"
#include "net/PacketDispatch.h"
#include "net/PacketManager.h"
#include "platform/Settings.h"
#include "world/CMobile.h"
#include "world/CMultiPreview.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/MapManager.h"

namespace {

constexpr uint8_t kIds[] = {0x56, 0x66, 0x6C, 0x6F, 0x71, 0x74, 0x7C, 0x93, 0x95, 0x99, 0x9E,
                            0xB4, 0xB7, 0xBA, 0xBB, 0x1A, 0x25, 0x3C, 0x78, 0x90, 0x1D};

void Setup() {
    char folder[] = "/tmp/nv-fuzz-interact-XXXXXX";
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
    CApp::showTips = 0;
    CApp::enableMessenger = 1;  // greeting cards without a link: only the system line
    CApp::popupHelpOn = 1;
    CApp::popupHelpEnabled = 1;
    PacketManager::setSendHook([](const uint8_t*, size_t) {});
    PacketManager::RegisterWorldHandlers();
    PacketManager::RegisterInteractionHandlers();
    new CMultiPreview();  // becomes CMultiPreview::instance
}

void ClearAll() {
    while (CGumpManager::firstGump) delete CGumpManager::firstGump;
    CGumpManager::modalGump = nullptr;
    for (;;) {
        CDynamicObj* o = CObjectManager::allObjects.head;
        while (o && o == pPlayerObject) o = LiveLink(o->allLinks.next);
        if (!o) break;
        o->Release();
    }
    FreeSavedBarks();
    holdingItem = 0;
    heldItem = HeldItem{};
    CApp::targeting = 0;
    CApp::messengerId = -1;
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
    while (at + 3 <= size) {
        const uint8_t id = kIds[data[at] % sizeof kIds];
        size_t n = size_t(data[at + 1]) << 8 | data[at + 2];
        at += 3;
        if (n > size - at) n = size - at;
        if (n > PacketBuffer::kMaxPacket - 1) n = PacketBuffer::kMaxPacket - 1;
        packet.assign(1, id);
        packet.insert(packet.end(), data + at, data + at + n);
        at += n;
        if (PacketBuffer::IsVariable(id) && packet.size() >= 3) {
            packet[1] = uint8_t(packet.size() >> 8);
            packet[2] = uint8_t(packet.size());
        }
        PacketDispatch::Route(packet.data(), int(packet.size()));
        if (!pPlayerObject) break;
    }
    ClearAll();
    return 0;
}
