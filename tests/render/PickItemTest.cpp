// The item under the pointer: rectangles with exclusive right and bottom edges, the land
// diamond, the front cell first, skipping land, and the nearest land centre.
#include <gtest/gtest.h>

#include "core/CApp.h"
#include "core/DataFilesFixture.h"

#include "render/DrawManager.h"
#include "render/DrawTestSupport.h"
#include "render/PickItem.h"
#include "support/PlayerWithoutRoof.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "tools/datagen/lib/ArtWriter.h"
#include "tools/datagen/lib/InstallWriter.h"

namespace {

class PickItemTest : public ::testing::Test {
protected:
    nvtest::TestBackBuffer buffer{64, 64};
    // Objects answer the pointer only when shown, which needs a player.
    nvtest::PlayerWithoutRoof player;
    void SetUp() override { nvtest::ResetRenderer(); }
    void TearDown() override { nvtest::ResetRenderer(); }
    // Map cell of draw-order position n (the table base is 0).
    static std::pair<int, int> CellAt(int n) {
        const int off = DrawManager::drawOrder[n];
        return {off & 63, off >> 6};
    }
};

TEST(LandDiamondTest, CornersMissCentreHits) {
    EXPECT_TRUE(LandDiamondHit(22, 22));
    EXPECT_FALSE(LandDiamondHit(0, 0));
    EXPECT_FALSE(LandDiamondHit(43, 0));
    EXPECT_FALSE(LandDiamondHit(0, 43));
    EXPECT_FALSE(LandDiamondHit(43, 43));
    EXPECT_TRUE(LandDiamondHit(0, 22));  // the left point
    EXPECT_TRUE(LandDiamondHit(43, 22)); // the right point, inside the rect
    EXPECT_TRUE(LandDiamondHit(22, 0));   // the top point
    EXPECT_FALSE(LandDiamondHit(10, 0));
    EXPECT_FALSE(LandDiamondHit(-1, 22)); // negative offsets wrap to large unsigned values
}

TEST_F(PickItemTest, RightEdgeExclusiveAndSkipLand) {
    ASSERT_GT(DrawManager::drawOrderCount, 1100);
    const auto [cx, cy] = CellAt(1000);
    nvtest::PlainItem land(cx, cy, 0, true);
    land.picture = ClipRect{100, 100, 144, 144};
    land.AddToDrawList();
    viewScreenOffsetX = 90;
    viewScreenOffsetY = 90;
    EXPECT_EQ(FindDrawItemAt(10, 32, false), &land);   // left point (100, 122)
    EXPECT_EQ(FindDrawItemAt(53, 32, false), &land);   // (143, 122)
    EXPECT_EQ(FindDrawItemAt(54, 32, false), nullptr); // right edge (144)
    EXPECT_EQ(FindDrawItemAt(10, 10, false), nullptr); // corner
    EXPECT_EQ(FindDrawItemAt(32, 32, true), nullptr);  // bare ground with land skipped
    land.hidden = true;
    EXPECT_EQ(FindDrawItemAt(32, 32, false), nullptr);
    EXPECT_EQ(FindLandTileAt(32, 32), &land); // hidden land still counts here
    land.RemoveFromDrawList();
}

TEST_F(PickItemTest, FrontCellAnswersFirstAndNearestLandCentreWins) {
    StaticTileData* saved = CObjectManager::itemTileData;
    CObjectManager::itemTileData = new StaticTileData[CObjectManager::kTileRecords]();
    const auto [bx, by] = CellAt(1000);
    const auto [fx, fy] = CellAt(1100);
    // Two objects without art (the diamond decides), the taller one behind.
    auto* back = new CObj();
    back->graphic = 400;
    back->locX = int16_t(bx);
    back->locY = int16_t(by);
    back->ListInCellAt(bx, by, 0);
    auto* front = new CObj();
    front->graphic = 400;
    front->locX = int16_t(fx);
    front->locY = int16_t(fy);
    front->ListInCellAt(fx, fy, 0);
    back->screenRect = ClipRect{0, -20, 44, 44};
    front->screenRect = ClipRect{0, 0, 44, 44};
    EXPECT_EQ(FindDrawItemAt(22, 22, false), front);
    EXPECT_EQ(FindDrawItemAt(22, -5, false), back); // only the back one reaches here
    front->graphic = 1;                            // never hit
    EXPECT_EQ(FindDrawItemAt(22, 22, false), back);

    // Land: the nearer centre wins; at equal distance the front-most cell.
    nvtest::PlainItem l1(bx, by, 0, true), l2(fx, fy, 0, true);
    l1.picture = ClipRect{0, 0, 44, 44};  // centre (22, 22)
    l2.picture = ClipRect{10, 0, 54, 44}; // centre (32, 22)
    l1.AddToDrawList();
    l2.AddToDrawList();
    EXPECT_EQ(FindLandTileAt(20, 22), &l1);
    EXPECT_EQ(FindLandTileAt(30, 22), &l2);
    EXPECT_EQ(FindLandTileAt(27, 22), &l2); // distance 5 to both
    EXPECT_EQ(FindLandTileAt(100, 100), nullptr);
    l1.RemoveFromDrawList();
    l2.RemoveFromDrawList();
    for (CObj* o : {back, front}) {
        o->UnlinkFromCell(o->locX, o->locY, "");
        o->inDrawList = 0;
        delete o;
    }
    delete[] CObjectManager::itemTileData;
    CObjectManager::itemTileData = saved;
}

// Censored flesh answers the pointer through the run-length art it is drawn with, never through
// the land tile of the same number (whose raw pixels are no run-length art).
class CensoredPickTest : public DataFilesTest {
protected:
    nvtest::PlayerWithoutRoof player;
    void TearDown() override {
        CApp::censorFlesh = false;
        nvtest::ResetRenderer();
        DataFilesTest::TearDown();
    }
};

TEST_F(CensoredPickTest, CensoredFleshIsHitThroughItsDrawnArt) {
    nvtest::ResetRenderer();
    const std::string install = path("install");
    ASSERT_TRUE(datagen::WriteCacheDataFiles(install));
    datagen::IndexedFileWriter art;
    datagen::Picture land(44, 44);
    for (auto& p : land.pixels) p = 0x7FFF;
    art.setItem(kCensoredFleshArt - 0x4000, datagen::EncodeLandArt(land));
    datagen::Picture cover(6, 6);
    cover.at(4, 4) = 0x1234; // the one opaque pixel of the censored art
    art.setItem(kCensoredFleshArt, datagen::EncodeRunLengthArt(cover));
    ASSERT_TRUE(art.write(install + "/artidx.mul", install + "/art.mul"));
    ASSERT_TRUE(datagen::WriteInstallSettings(path("settings.ini"), install));
    nvplatform::Settings::setPathForTests(path("settings.ini"));
    CApp::hdConfig = 1;
    FileManager::startup();
    CDHDCache::startup();
    CDHDCache::Init();

    StaticTileData* saved = CObjectManager::itemTileData;
    CObjectManager::itemTileData = new StaticTileData[CObjectManager::kTileRecords]();
    const int off = DrawManager::drawOrder[1000];
    const int cx = off & 63, cy = off >> 6;
    auto* flesh = new CObj();
    flesh->graphic = 6941;
    flesh->locX = int16_t(cx);
    flesh->locY = int16_t(cy);
    flesh->ListInCellAt(cx, cy, 0);
    flesh->screenRect = ClipRect{0, 0, 6, 6};
    CApp::censorFlesh = true;
    EXPECT_EQ(FindDrawItemAt(4, 4, false), flesh);
    EXPECT_EQ(FindDrawItemAt(1, 1, false), nullptr); // transparent in the censored art
    flesh->UnlinkFromCell(flesh->locX, flesh->locY, "");
    flesh->inDrawList = 0;
    delete flesh;
    delete[] CObjectManager::itemTileData;
    CObjectManager::itemTileData = saved;
}

} // namespace
