// The guide arrow: the arrow art for each map direction from the player, and the flash on every
// eleventh tick.
#include <gtest/gtest.h>

#include <cstring>

#include "gump/CGumpManager.h"
#include "net/PacketManager.h"
#include "support/MemoryGumpArt.h"
#include "tools/datagen/lib/RadarWriter.h"
#include "windows/CPointerGump.h"

namespace {

TEST(PointerGump, EachMapDirectionTakesItsArrow) {
    // a = the direction from the player in 256ths of a turn (0 north, 64 east); the art is
    // 4500 + a / 32 + 1, and 4500 for the last eighth.
    struct Case {
        int dx, dy, art;
    };
    const Case cases[] = {
        {0, -5, 4501},   // north: a = 0
        {5, -5, 4502},   // north-east: 32
        {5, 0, 4503},    // east: 64
        {5, 5, 4504},    // south-east: 96
        {0, 5, 4505},    // south: 128
        {-5, 5, 4506},   // south-west: 160
        {-5, 0, 4507},   // west: 192
        {-5, -5, 4500},  // north-west: 224
        {-1, -9, 4500},  // just west of north: 251
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPointerGump::ArtForAngle(AngleBetweenPoints(100, 100, 100 + c.dx, 100 + c.dy)), c.art)
            << c.dx << "," << c.dy;
}

TEST(PointerGump, FlashesInItsHueOnEveryEleventhTick) {
    testsupport::MemoryGumpArt art;
    for (int id = 4500; id <= 4507; ++id) art.Put(id, 24, 24, datagen::PointerArrowPixels(id, 24));
    CPointerGump arrow(10, 10, 1);
    ASSERT_EQ(arrow.width, 24);
    ASSERT_NE(arrow.frames[0].pBMP, nullptr);
    const std::vector<uint16_t> plain = datagen::PointerArrowPixels(4500, 24);
    for (int tick = 1; tick <= 22; ++tick) {
        arrow.Update();
        const bool flash = tick % 11 == 0;
        EXPECT_EQ(arrow.hued, flash) << "tick " << tick;
        const bool same = std::memcmp(arrow.frames[0].pBMP->pixels(), plain.data(), plain.size() * 2) == 0;
        EXPECT_EQ(same, !flash) << "tick " << tick << ": the plain arrow, or the hued one";
    }
    CGumpManager::pointerGump = nullptr;
}

}  // namespace
