// The guide arrow in the real program: the shard's pointer packet puts the arrow at the target's
// place in the view, pointing from the player toward it; a far target keeps it at the view's
// edge; the next packet with the flag off hides it.
#include <gtest/gtest.h>

#include "core/CApp.h"
#include "core/Globals.h"
#include "gump/CGumpManager.h"
#include "render/GraphicManager.h"
#include "support/ProgramDriver.h"
#include "tools/testshard/lib/TestShard.h"
#include "windows/CPointerGump.h"
#include "world/CMobile.h"

namespace {
using nvtest::InputStep;
namespace usage = nvtest::usage;

std::vector<uint8_t> Pointer(int on, int x, int y) {
    return {0xBA, uint8_t(on), uint8_t(x >> 8), uint8_t(x), uint8_t(y >> 8), uint8_t(y)};
}

CPointerGump* Arrow() { return static_cast<CPointerGump*>(CGumpManager::pointerGump); }

// Pixels of the arrow's rectangle that are the arrow's gold (red and green high, blue low).
int Gold(const nvtest::ProgramDriver& program, const CGump* g) {
    int n = 0;
    for (int y = g->y; y < g->y + g->height; ++y)
        for (int x = g->x; x < g->x + g->width; ++x) {
            const uint16_t p = program.Pixel(x, y);
            n += (p >> 10 & 31) >= 28 && (p >> 5 & 31) >= 24 && (p & 31) <= 9;
        }
    return n;
}

TEST(PointerArrowE2E, TheShardsPointerShowsTheArrowTowardItsPlace) {
    nvtest::ProgramDriver::Options o;
    o.shard = testshard::DemoShardOptions();
    nvtest::ProgramDriver program(o);
    ASSERT_TRUE(program.Start());
    program.Run({InputStep::Key(usage::Tab), InputStep::Text("alice"), InputStep::Key(usage::Tab),
                 InputStep::Text("secret"), InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([] { return CGumpManager::caldMapGump != nullptr; }));
    program.Run({InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([] { return CGumpManager::playCharGump != nullptr; }));
    program.Run({InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([] { return CApp::inGame == 1; }, 200));
    program.WaitTicks(3);
    ASSERT_NE(pPlayerObject, nullptr);
    const int px = pPlayerObject->locX, py = pPlayerObject->locY;

    // Three cells east on the map: art 4503, drawn where the cell is in the view.
    const int tx = px + 3, ty = py;
    program.Shard()->SendToGame(Pointer(1, tx, ty));
    ASSERT_TRUE(program.WaitUntil([] { return Arrow() != nullptr && Arrow()->visible; }));
    program.WaitTicks(2);
    EXPECT_EQ(Arrow()->artId, 4503);
    int vx = 0, vy = 0;
    GraphicManager::worldToScreen(tx, ty, &vx, &vy);
    EXPECT_EQ(Arrow()->x, gumpOffsetX + vx);
    EXPECT_EQ(Arrow()->y, gumpOffsetY + vy);
    ASSERT_TRUE(program.SaveFrame("east"));
    EXPECT_GT(Gold(program, Arrow()), 60) << "the arrow is drawn there";

    // Far to the north: the arrow stays at the top edge of the view, pointing north.
    program.Shard()->SendToGame(Pointer(1, px, py - 400));
    program.WaitTicks(3);
    EXPECT_EQ(Arrow()->artId, 4501);
    EXPECT_EQ(Arrow()->y, gumpOffsetY) << "kept inside the game view";
    EXPECT_GE(Arrow()->x, gumpOffsetX);
    EXPECT_LE(Arrow()->x + Arrow()->width, gumpOffsetX + GraphicManager::getGameplayWindowPixelWidth());
    ASSERT_TRUE(program.SaveFrame("north-edge"));
    EXPECT_GT(Gold(program, Arrow()), 60);

    CPointerGump* arrow = Arrow();
    program.Shard()->SendToGame(Pointer(0, 0, 0));
    program.WaitTicks(3);
    EXPECT_EQ(Arrow(), arrow) << "one arrow, moved and hidden, never a second";
    EXPECT_FALSE(arrow->visible);
    program.ReadFrame();
    EXPECT_EQ(Gold(program, arrow), 0) << "hidden";
    EXPECT_EQ(program.Stop(), 0);
}

}  // namespace
