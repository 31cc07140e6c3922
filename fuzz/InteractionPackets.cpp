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

#include "FuzzSupport.h"

namespace {

constexpr uint8_t kIds[] = {0x56, 0x66, 0x6C, 0x6F, 0x71, 0x74, 0x7C, 0x93, 0x95, 0x99, 0x9E,
                            0xB4, 0xB7, 0xBA, 0xBB, 0x1A, 0x25, 0x3C, 0x78, 0x90, 0x1D};

void Setup() {
    const std::string folder = nvfuzz::StartEmptyInstall("interact");
    // the popup help window measures its text in the Unicode fonts, which a real install has
    if (!datagen::WriteUnicodeFonts(folder)) std::abort();
    nvfuzz::FatalReportsToStderr();
    nvfuzz::InstallBlankTileData();
    nvfuzz::MarkContainersAndMaps();
    CApp::showTips = 0;
    CApp::enableMessenger = 1;  // greeting cards without a link: only the system line
    CApp::popupHelpOn = 1;
    CApp::popupHelpEnabled = 1;
    PacketManager::setSendHook([](const uint8_t*, size_t) {});
    PacketManager::RegisterWorldHandlers();
    PacketManager::RegisterInteractionHandlers();
    new CMultiPreview();  // becomes CMultiPreview::instance
}


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (Setup(), true);
    (void)ready;
    nvfuzz::PacketRun run;
    run.framing = nvfuzz::TableFraming(kIds);
    return nvfuzz::RunPacketInput(data, size, run);
}
