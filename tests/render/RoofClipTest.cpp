// Roof and level clipping: the roof flood from the front cell, ceilings, the strict height
// tests, the level without a roof, and the cover test that hides mobiles under roofs.
#include <gtest/gtest.h>

#include <vector>

#include "core/CApp.h"
#include "render/DrawManager.h"
#include "render/DrawTestSupport.h"
#include "render/RoofClip.h"
#include "world/CMobile.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"

namespace {

constexpr int kRoofG = 300, kSurfaceG = 301, kPlainG = 302, kRoofSurfaceG = 303;

class RoofClipTest : public ::testing::Test {
protected:
    nvtest::TestBackBuffer buffer{64, 64};
    StaticTileData* saved = nullptr;
    std::vector<CObj*> objs;
    void SetUp() override {
        nvtest::ResetRenderer();
        saved = CObjectManager::itemTileData;
        CObjectManager::itemTileData = new StaticTileData[CObjectManager::kTileRecords]();
        CObjectManager::itemTileData[kRoofG].flags = 0x10000000;
        CObjectManager::itemTileData[kSurfaceG].flags = 0x200;
        CObjectManager::itemTileData[kRoofSurfaceG].flags = 0x10000200;
        savedPlayer = pPlayerObject;
        pPlayerObject = new CPlayerMobile(1, 400, 0);
        pPlayerObject->locX = 10;
        pPlayerObject->locY = 10;
        pPlayerObject->inDrawList = 1; // listed, without entering the table
    }
    void TearDown() override {
        for (CObj* o : objs) {
            o->UnlinkFromCell(o->locX, o->locY, "");
            o->inDrawList = 0;
            delete o;
        }
        pPlayerObject->inDrawList = 0;
        delete pPlayerObject;
        pPlayerObject = savedPlayer;
        delete[] CObjectManager::itemTileData;
        CObjectManager::itemTileData = saved;
        DrawManager::roofClipLevel = DrawManager::roofFloodLevel = 0;
        nvtest::ResetRenderer();
    }
    CObj* Put(int graphic, int x, int y, int z) {
        auto* o = new CObj();
        o->graphic = uint16_t(graphic);
        o->locX = int16_t(x);
        o->locY = int16_t(y);
        o->z = int16_t(z);
        o->ListInCellAt(x, y, z);
        objs.push_back(o);
        return o;
    }
    CPlayerMobile* savedPlayer = nullptr;
};

TEST_F(RoofClipTest, FlatRoofFloodsFromTheFrontCell) {
    Put(kRoofG, 11, 11, 20);
    Put(kRoofG, 12, 11, 18); // connected, lower
    Put(kRoofG, 12, 12, 22);
    Put(kRoofG, 13, 11, 30); // 12 above its neighbour: not part of this roof
    CObj* wall = Put(kPlainG, 9, 9, 18);
    CObj* chair = Put(kPlainG, 9, 9, 5);
    UpdateRoofClipLevel();
    EXPECT_EQ(DrawManager::roofFloodLevel, 18);
    EXPECT_EQ(DrawManager::roofClipLevel, 18);
    EXPECT_TRUE(ObjectHidden(objs[0])); // roof flag with a roof clip in effect
    EXPECT_TRUE(ObjectHidden(wall));    // at the clip level
    EXPECT_FALSE(ObjectHidden(chair));
    // The player steps out from under it: no roof clip.
    pPlayerObject->locX = 30;
    UpdateRoofClipLevel();
    EXPECT_EQ(DrawManager::roofClipLevel, 127);
    EXPECT_FALSE(ObjectHidden(wall));
    EXPECT_FALSE(ObjectHidden(objs[3]));
}

TEST_F(RoofClipTest, CeilingsAndStrictHeights) {
    struct Case {
        int graphic, x, y, z, pz;
        int level, flood;
    } cases[] = {
        {kSurfaceG, 10, 10, 15, 0, 16, 15},   // a surface over the player: the ceiling
        {kSurfaceG, 11, 11, 15, 0, 127, 127}, // the same in front starts no flood
        {kRoofG, 11, 11, 14, 0, 127, 127},    // exactly 14 above: ignored
        {kRoofG, 11, 11, 15, 0, 16, 15},      // 15 above: the flood from itself
        {kRoofSurfaceG, 10, 10, 40, 0, 40, 40},
        {kRoofG, 10, 10, 40, 0, 127, 127},    // a roof without surface is no ceiling
        {kPlainG, 30, 30, 0, 115, 131, 127},  // no roof, high up: pz + 16
    };
    for (const Case& c : cases) {
        CObj* o = Put(c.graphic, c.x, c.y, c.z);
        pPlayerObject->z = int16_t(c.pz);
        UpdateRoofClipLevel();
        EXPECT_EQ(DrawManager::roofClipLevel, c.level) << c.graphic << " z " << c.z;
        EXPECT_EQ(DrawManager::roofFloodLevel, c.flood) << c.graphic << " z " << c.z;
        o->UnlinkFromCell(o->locX, o->locY, "");
        o->inDrawList = 0;
        objs.pop_back();
        delete o;
    }
    // A player who is not listed: both stay 127.
    pPlayerObject->inDrawList = 0;
    UpdateRoofClipLevel();
    EXPECT_EQ(DrawManager::roofClipLevel, 127);
    pPlayerObject->inDrawList = 1;
}

TEST_F(RoofClipTest, MobileUnderARoofIsHiddenUntilTheRoofIs) {
    for (auto [dx, dy] : {std::pair{0, 0}, {1, 1}, {1, 0}, {0, 1}, {2, 2}}) Put(kRoofG, 20 + dx, 20 + dy, 20);
    CMobile m(0x50, 400, 0);
    m.locX = 20;
    m.locY = 20;
    m.inDrawList = 1;
    DrawManager::roofClipLevel = 127;
    EXPECT_TRUE(MobileHidden(&m));
    // Roofs hidden (the player is under one): nothing covers the mobile any more.
    DrawManager::roofClipLevel = 60;
    EXPECT_FALSE(MobileHidden(&m));
    DrawManager::roofClipLevel = 127;
    m.z = 1; // the cover must reach z + 20
    EXPECT_FALSE(MobileHidden(&m));
    m.z = 0;
    CObj* last = objs.back();
    last->UnlinkFromCell(last->locX, last->locY, "");
    last->inDrawList = 0;
    objs.pop_back();
    delete last;
    EXPECT_FALSE(MobileHidden(&m)); // one open cell is enough
    m.inDrawList = 0;
    EXPECT_TRUE(MobileHidden(&m));
}

TEST_F(RoofClipTest, LevelClipCutsLandAboveAndObjectsAtIt) {
    CObj* o = Put(kPlainG, 5, 5, 16);
    DrawManager::roofClipLevel = 127;
    DrawManager::clipRoofs = 1;
    DrawManager::roofClipZ = 16;
    EXPECT_TRUE(ObjectHidden(o)); // objects already at the level
    nvtest::PlainItem land(5, 6, 16, true);
    land.inDrawList = 1;
    land.z = 16;
    EXPECT_FALSE(LandTileHidden(&land)); // land only above it
    land.z = 17;
    EXPECT_TRUE(LandTileHidden(&land));
    land.inDrawList = 0;
    DrawManager::clipRoofs = 0;
    EXPECT_FALSE(ObjectHidden(o));
    // Without a player mobile every object is hidden.
    CPlayerMobile* p = pPlayerObject;
    pPlayerObject = nullptr;
    EXPECT_TRUE(ObjectHidden(o));
    pPlayerObject = p;
}

} // namespace
