// The roof and level clips as the objects themselves answer them (the virtual IsHidden that the
// draw pass, the pointer search and the height queries ask), and the places that recompute the
// roof clip: the player's placement at login and the position resync.
#include "support/WorldFixture.h"

#include "render/CLandTile.h"
#include "render/DrawManager.h"
#include "render/RoofClip.h"
#include "world/CMobile.h"
#include "world/ObjectPools.h"
#include "world/PlayerWalk.h"

using namespace nvtest;

namespace {

constexpr uint16_t kRoofG = 0x0300, kPlainG = 0x0301;

class RoofHook : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        SetItem(kRoofG, 0x10000000, "roof");
        SetItem(kPlainG, 0, "wall");
        // The values the client starts with: nothing computed yet.
        DrawManager::roofClipLevel = DrawManager::roofFloodLevel = 0;
        DrawManager::clipRoofs = 0;
    }
    void TearDown() override {
        DrawManager::roofClipLevel = DrawManager::roofFloodLevel = 0;
        DrawManager::clipRoofs = 0;
        DrawManager::roofClipZ = 0;
        WorldFixture::TearDown();
    }
    static CDynamicObj* Item(uint32_t serial, int graphic, int x, int y, int z) {
        CDynamicObj* o = NewDynamicObj(serial, graphic, 0);
        o->AddToWorld(x, y, z);
        return o;
    }
    static bool Hidden(const CDrawItem* item) { return item->IsHidden(); } // through the virtual
    static std::vector<uint8_t> Login() {
        return Bytes().u8(0x1B).u32(kPlayerSerial).u32(0).u16(400).u16(kCenterX).u16(kCenterY).u16(0).u8(2).u8(0)
            .u32(0).u16(4096).u16(6144).u16(0).u16(0).u32(0).u16(0).b;
    }
};

TEST_F(RoofHook, ObjectsShowOnlyOnceThePlayerIsPlaced) {
    // Before the first roof clip every object and mobile at z 0 or above stays hidden; the
    // player's own mobile is never cut.
    CDynamicObj* early = Item(0x40000001, kPlainG, kCenterX + 1, kCenterY, 0);
    auto* other = new CMobile(0x00000201, 400, 0);
    other->AddToWorld(kCenterX + 3, kCenterY, 0);
    EXPECT_TRUE(Hidden(early));
    EXPECT_TRUE(Hidden(other));
    EXPECT_FALSE(Hidden(pPlayerObject));
    CDynamicObj* below = Item(0x40000002, kPlainG, kCenterX + 2, kCenterY, -5);
    EXPECT_FALSE(Hidden(below)); // under the start value

    // The placement at login computes the roof clip: open sky, nothing hidden.
    Route(Login());
    ASSERT_EQ(CApp::loginConfirmed, 1);
    EXPECT_EQ(DrawManager::roofClipLevel, 127);
    EXPECT_EQ(DrawManager::roofFloodLevel, 127);
    CDynamicObj* item = Item(0x40000003, kPlainG, kCenterX + 1, kCenterY, 0);
    auto* mobile = new CMobile(0x00000202, 400, 0);
    mobile->AddToWorld(kCenterX + 3, kCenterY, 0);
    EXPECT_FALSE(Hidden(item));
    EXPECT_FALSE(Hidden(mobile));
    EXPECT_FALSE(Hidden(pPlayerObject));

    // Without a player mobile every object answers hidden; mobiles follow their own rule.
    CPlayerMobile* player = pPlayerObject;
    pPlayerObject = nullptr;
    EXPECT_TRUE(Hidden(item));
    EXPECT_FALSE(Hidden(mobile));
    pPlayerObject = player;
    // Taken out of the draw list, everything is hidden.
    item->RemoveFromDrawList();
    EXPECT_TRUE(Hidden(item));
}

TEST_F(RoofHook, RoofOverThePlayerHidesTheRoofAndWhatIsAbove) {
    Route(Login());
    const int x = kCenterX, y = kCenterY;
    // A flat roof 20 above the player, starting in the cell in front, one piece a little lower.
    CDynamicObj* roofs[] = {Item(0x40000010, kRoofG, x + 1, y + 1, 20), Item(0x40000011, kRoofG, x + 2, y + 1, 19),
                            Item(0x40000012, kRoofG, x + 1, y + 2, 22)};
    CDynamicObj* wallTop = Item(0x40000013, kPlainG, x - 1, y, 19); // at the lowest roof piece
    CDynamicObj* upper = Item(0x40000014, kPlainG, x + 4, y + 4, 40);
    CDynamicObj* chair = Item(0x40000015, kPlainG, x + 1, y, 5);
    // Someone inside, covered by the roof in all five cells around them.
    for (auto [dx, dy] : {std::pair{0, 0}, {1, 1}, {1, 0}, {0, 1}, {2, 2}})
        Item(0x40000020 + uint32_t(dx * 4 + dy), kRoofG, x + 10 + dx, y + 10 + dy, 20);
    auto* guest = new CMobile(0x00000203, 400, 0);
    guest->AddToWorld(x + 10, y + 10, 0);
    EXPECT_TRUE(Hidden(guest)); // seen from outside the house: under cover
    for (CDynamicObj* r : roofs) EXPECT_FALSE(Hidden(r));
    EXPECT_EQ(GetTopZAt(x + 1, y + 1), 20 + CObjectManager::ItemTile(kRoofG).height);

    // The resync of the player's position recomputes the roof clip.
    ResyncPlayerPosition(-1, x, y, 0);
    EXPECT_EQ(DrawManager::roofFloodLevel, 19);
    EXPECT_EQ(DrawManager::roofClipLevel, 19);
    for (CDynamicObj* r : roofs) EXPECT_TRUE(Hidden(r)) << r->locX << "," << r->locY;
    EXPECT_TRUE(Hidden(wallTop));
    EXPECT_TRUE(Hidden(upper));
    EXPECT_FALSE(Hidden(chair));
    EXPECT_FALSE(Hidden(pPlayerObject));
    EXPECT_FALSE(Hidden(guest)); // the roofs that covered them are gone
    // Hidden objects do not count for the height of a cell either.
    EXPECT_EQ(GetTopZAt(x + 1, y + 1), GetTopZAt(x + 30, y + 30));

    // The player stands on the roof: it is below them now, nothing is clipped away.
    pPlayerObject->z = 20;
    UpdateRoofClipLevel();
    EXPECT_EQ(DrawManager::roofClipLevel, 127);
    for (CDynamicObj* r : roofs) EXPECT_FALSE(Hidden(r));
    EXPECT_FALSE(Hidden(upper));
    EXPECT_TRUE(Hidden(guest));
}

TEST_F(RoofHook, LevelClipCutsLandTilesAboveIt) {
    DrawManager::clipRoofs = 1;
    DrawManager::roofClipZ = 16;
    CLandTile flat;
    flat.inDrawList = 1;
    for (auto [z, hidden] : {std::pair{16, false}, {17, true}, {-3, false}}) {
        flat.z = int16_t(z);
        EXPECT_EQ(Hidden(&flat), hidden) << z;
    }
    // A stretched tile goes only when the highest corner of each triangle rises above the clip.
    CStretchedLandTile slope;
    slope.inDrawList = 1;
    slope.triangleTop[0] = 0;
    slope.triangleTop[1] = 2;
    struct {
        int8_t c0, c2;
        bool hidden;
    } cases[] = {{17, 17, true}, {17, 16, false}, {16, 30, false}, {40, 20, true}};
    for (auto c : cases) {
        slope.cornerZ[0] = c.c0;
        slope.cornerZ[2] = c.c2;
        EXPECT_EQ(Hidden(&slope), c.hidden) << int(c.c0) << " " << int(c.c2);
    }
    DrawManager::clipRoofs = 0;
    EXPECT_FALSE(Hidden(&slope));
    flat.inDrawList = 0;
    slope.inDrawList = 0;
    EXPECT_TRUE(Hidden(&flat));
    EXPECT_TRUE(Hidden(&slope));
}

} // namespace
