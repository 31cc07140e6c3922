// The production start-up (settings file, synthetic install, test shard, WinMain on the null
// backend) connects what the managers offer: verdata's tiledata patches reach the loaded
// tables, the language chosen in nv.cfg reaches the translation-server link (whose code the
// Unicode prompt answer and the messenger's command line carry), and every packet of the
// routing table has a handler.
#include <gtest/gtest.h>

#include "gump/CGump.h"
#include "gump/CGumpManager.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "comms/LanguageTranslationServer.h"
#include "core/LanguageManager.h"
#include "core/NVReport.h"
#include "net/CGMSSock.h"
#include "net/PacketDispatch.h"
#include "net/PacketManager.h"
#include "support/ProgramDriver.h"
#include "tools/datagen/lib/InstallWriter.h"
#include "tools/datagen/lib/TileDataWriter.h"
#include "world/CObjectManager.h"

namespace {

nvtest::ProgramDriver::Options German() {
    nvtest::ProgramDriver::Options o;
    o.config = {{"UserLanguageCodeString", "deu"}};
    return o;
}

TEST(StartupWiring, VerdataLanguageAndRoutesAreConnected) {
    nvtest::ProgramDriver program(German());
    ASSERT_TRUE(program.Start());

    // The arrow's record as verdata.mul patches it; its neighbours as tiledata.mul has them.
    const StaticTileData& arrow = CObjectManager::ItemTile(datagen::tiles::kArrow);
    EXPECT_EQ(arrow.flags & datagen::kPatchedArrowFlag, datagen::kPatchedArrowFlag);
    EXPECT_EQ(arrow.flags & 0x800u, 0x800u) << "the rest of the record stays";
    EXPECT_EQ(arrow.weight, datagen::kPatchedArrowWeight);
    EXPECT_EQ(std::string(arrow.name, strnlen(arrow.name, sizeof arrow.name)), "arrow%s%");
    EXPECT_EQ(CObjectManager::ItemTile(datagen::tiles::kGold).flags & datagen::kPatchedArrowFlag, 0u);

    // The language: "deu" in the link, in the Unicode prompt answer's bytes 15-18 and in the
    // messenger's "-D:" switch.
    EXPECT_STREQ(LanguageManager::getUserLanguageCodeString(), "deu");
    EXPECT_STREQ(LanguageTranslationServer::userLanguageCode, "deu");
    uint8_t packet[64] = {};
    const uint16_t text[] = {u'j', u'a'};
    PacketManager::BuildUnicodePromptResponse(packet, 0x11, 0x22, 1,
                                              reinterpret_cast<const uint8_t*>(LanguageTranslationServer::userLanguageCode),
                                              text, 2);
    EXPECT_EQ(std::vector<uint8_t>(packet + 15, packet + 19), (std::vector<uint8_t>{'d', 'e', 'u', 0}));
    const std::vector<std::string> argv =
        BuildMessengerArguments("ktx.exe", 7, "pw", 5300, LanguageTranslationServer::userLanguageCode, true);
    EXPECT_NE(std::find(argv.begin(), argv.end(), "-D:8871"), argv.end());

    // Every routed id has its handler; the profile's opens its window.
    for (int id : {0xAE, 0xB2, 0xB3, 0xB5, 0xB8, 0x97, 0x1C, 0x72, 0x71, 0x8C, 0xC2})
        EXPECT_NE(PacketDispatch::Get(uint8_t(id)), nullptr) << std::hex << id;
    std::vector<std::string> warnings;
    NVReport::setSink([&](NVReportLevel l, const std::string& t) {
        if (l == NVREPORT_WARNING && t.rfind("Handle", 0) == 0) warnings.push_back(t);
    });
    uint8_t profile[] = {0xB8, 0, 12, 0, 0, 1, 0x23, 0, 0, 0, 0, 0};
    PacketDispatch::Route(profile, int(sizeof profile));
    NVReport::setSink(nullptr);
    EXPECT_TRUE(warnings.empty());
    bool opened = false;
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) opened = opened || g->IsProfileGump();
    EXPECT_TRUE(opened);
    EXPECT_EQ(program.Stop(), 0);
}

} // namespace
