// Opening windows by gump type id: the table's windows, raising an open one, the cascade of
// container windows, the radar's kind switch, and ids or objects the server got wrong.
#include "support/WorldFixture.h"

#include "core/CApp.h"
#include "core/Globals.h"
#include "gump/CGumpManager.h"
#include "gump/ContainerTables.h"
#include "support/MemoryGumpArt.h"
#include "windows/CContainerGump.h"
#include "windows/CRadarGump.h"

namespace {

using nvtest::Bytes;
using nvtest::kContainerGraphic;
using nvtest::kPlayerSerial;

class OpenGump : public nvtest::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        NVReport::setSink([this](NVReportLevel, const std::string& t) { reports.push_back(t); });
        screenWidth = 640;
        screenHeight = 480;
        CGumpManager::cascadeX = CGumpManager::cascadeY = 16;
        CApp::offsetGumps = 1;
        art.Solid(60, 200, 150, 0x1111);
        art.Solid(10, 260, 300, 0x2222);
    }
    void TearDown() override {
        CApp::offsetGumps = 1;
        WorldFixture::TearDown();
    }
    CObj* Box(uint32_t serial) {
        Route(Bytes().u8(0x1A).u16(0).u32(serial).u16(kContainerGraphic).u16(1041).u16(1057).u8(0).var());
        return Find(serial);
    }
    bool Reported(const std::string& s) const {
        for (const std::string& r : reports)
            if (r.find(s) != std::string::npos) return true;
        return false;
    }
    testsupport::MemoryGumpArt art;
    std::vector<std::string> reports;
};

TEST_F(OpenGump, ContainersCascadeAndWrapAtTheMargins) {
    std::vector<std::pair<int, int>> at;
    for (int i = 0; i < 20; ++i) {
        CGump* g = CGumpManager::OpenGump(Box(0x40000100 + i), 60, nullptr, 1);
        ASSERT_NE(g, nullptr);
        at.push_back({g->x, g->y});
    }
    EXPECT_EQ(at[0], std::make_pair(32, 32));
    EXPECT_EQ(at[1], std::make_pair(48, 48));
    // y wraps when y + 150 would reach 480 - 16: after 304 comes 16.
    EXPECT_EQ(at[17], std::make_pair(304, 304));
    EXPECT_EQ(at[18], std::make_pair(320, 16));
    CApp::offsetGumps = 0;
    CGump* g = CGumpManager::OpenGump(Box(0x40000200), 60, nullptr, 1);
    EXPECT_EQ(g->x, 640 - 200 - 10);
    EXPECT_EQ(g->y, 10);
}

TEST_F(OpenGump, AnOpenPaperdollIsRaisedAndRestored) {
    CObj* player = Find(kPlayerSerial);
    CGump* doll = CGumpManager::OpenGump(player, 10, nullptr, 0);
    ASSERT_NE(doll, nullptr);
    EXPECT_EQ(doll->x, 640 - 260);
    EXPECT_EQ(doll->width, 260);
    doll->Minimize();
    CGump* other = CGumpManager::OpenGump(Box(0x40000300), 60, nullptr, 1);
    EXPECT_EQ(CGumpManager::firstGump, other);
    EXPECT_EQ(CGumpManager::OpenGump(player, 10, nullptr, 0), doll);
    EXPECT_EQ(CGumpManager::firstGump, doll);
    EXPECT_EQ(doll->minimized, 0);
    // The status window of the same mobile is another window.
    CGump* status = CGumpManager::OpenGump(player, 8, nullptr, 0);
    EXPECT_NE(status, doll);
    EXPECT_TRUE(status->IsStatusGump());
}

TEST_F(OpenGump, ARadarRequestWhileOneIsOpenShowsTheOtherKind) {
    CGump* first = CGumpManager::OpenGump(nullptr, 5010, nullptr, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CGumpManager::radarGump, first);
    CGump* second = CGumpManager::OpenGump(nullptr, 5010, nullptr, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(CGumpManager::radarGump, second);
    EXPECT_EQ(CGumpManager::lastOpenedType, 5011);
    int radars = 0;
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) radars += dynamic_cast<CRadarGump*>(g) != nullptr;
    EXPECT_EQ(radars, 1);
}

// What the server may send wrongly: a shop or a paperdoll without an object, art that does not
// exist, a window type that has no class yet. Nothing crashes; each leaves a report line.
TEST_F(OpenGump, BadRequestsOpenNothingOrAnEmptyWindowWithAReport) {
    EXPECT_EQ(CGumpManager::OpenGump(nullptr, 48, nullptr, 0), nullptr);
    EXPECT_TRUE(Reported("case '48'"));
    EXPECT_EQ(CGumpManager::OpenGump(nullptr, 10, nullptr, 0), nullptr);
    EXPECT_TRUE(Reported("a paperdoll needs a mobile"));
    EXPECT_EQ(CGumpManager::OpenGump(nullptr, 49, nullptr, 0), nullptr);
    EXPECT_TRUE(Reported("gump type 49"));
    EXPECT_EQ(CGumpManager::OpenGump(nullptr, 5000, nullptr, 0), nullptr);  // no options art
    EXPECT_EQ(CGumpManager::optionsGump, nullptr);

    reports.clear();
    // Type 0xFFFE names no window and no art: a window of no size, never hit, drawn as nothing.
    CGump* odd = CGumpManager::OpenGump(nullptr, 0xFFFE, nullptr, 0);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->width, 0);
    EXPECT_TRUE(Reported("gump art 65534 is missing"));
    EXPECT_EQ(CGumpManager::GetGumpAt(639, 0, nullptr, 0), nullptr);
    // Through the packet: an unknown container art on a real container.
    Box(0x40000400);
    Route(Bytes().u8(0x24).u32(0x40000400).u16(0x7777).b);
    auto* c = static_cast<CContainerObj*>(Find(0x40000400));
    ASSERT_NE(c->containerGump, nullptr);
    EXPECT_EQ(c->containerGump->width, 0);
    // A truncated packet is refused before anything opens.
    const int before = CGumpManager::lastOpenedType;
    Route({0x24, 0x40, 0x00});
    EXPECT_EQ(CGumpManager::lastOpenedType, before);
}

TEST_F(OpenGump, ContainerTablesGiveArtAndItemAreas) {
    EXPECT_EQ(GetContainerGumpId(3701), 60);
    EXPECT_EQ(GetContainerGumpId(3645), 68);
    EXPECT_EQ(GetContainerGumpId(2625), 81);
    EXPECT_EQ(GetContainerGumpId(4013), 2350);
    EXPECT_EQ(GetContainerGumpId(1), 9);
    ClipRect r;
    GetContainerItemArea(74, &r);
    EXPECT_EQ(r.left, 18);
    EXPECT_EQ(r.bottom, 178);
    GetContainerItemArea(12345, &r);
    EXPECT_EQ(r.right, 200);
    EXPECT_EQ(r.top, 0);
}

}  // namespace
