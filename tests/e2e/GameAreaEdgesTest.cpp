// The strips around the game area through the whole program: with the main window made larger
// than the game area, the right and bottom strips show their art repeated along them; dragging
// a strip by the mouse moves the whole game area, which stops at the screen's corners.
#include <gtest/gtest.h>

#include "core/Globals.h"
#include "render/GraphicManager.h"
#include "support/MainWindowResize.h"
#include "support/ProgramDriver.h"
#include "support/WorldByKeys.h"
#include "tools/datagen/lib/GameAreaEdgeArt.h"
#include "tools/testshard/lib/TestShard.h"
#include "windows/GameAreaEdgeGumps.h"

namespace {
using nvtest::InputStep;
namespace edges = datagen::edges;

// The colour of a strip at `along` pixels from its start: dark in the first half of each copy.
uint16_t EdgeColour(int along) { return along % edges::kLength < edges::kLength / 2 ? edges::kDark : edges::kLight; }

// A press on (x, y), held and moved to (x + dx, y + dy) in two steps, released.
void DragBy(nvtest::ProgramDriver& program, int x, int y, int dx, int dy) {
    program.Run({InputStep::Move(x, y), InputStep::Wait(1), InputStep::Press(), InputStep::Wait(1),
                 InputStep::Move(x + dx / 2, y + dy / 2), InputStep::Wait(1), InputStep::Move(x + dx, y + dy),
                 InputStep::Wait(2), InputStep::Release(), InputStep::Wait(2)});
}

TEST(GameAreaEdgesE2E, StripsShowTheirArtAndDraggingOneMovesTheGameArea) {
    nvtest::ProgramDriver::Options o;
    o.shard = testshard::DemoShardOptions();
    o.config = {{"Music", "off"}, {"Sound", "off"}};
    nvtest::ProgramDriver program(o);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(nvtest::EnterWorldByKeys(program));
    const int W = GraphicManager::getGameplayWindowPixelWidth(), H = GraphicManager::getGameplayWindowPixelHeight();
    nvtest::ResizeMainWindow(program, 0, 0, W + 160, H + 120);
    ASSERT_EQ(screenWidth, W + 160);
    ASSERT_EQ(gumpOffsetX, 0);

    // The four strips, laid out around the game area by the sizes of their art.
    const int t = edges::kThickness;
    struct Expected {
        int x, y, w, h;
    } const places[4] = {{-t, -t, W + 2 * t, t}, {-t, H, W + 2 * t, t}, {-t, 0, t, H}, {W, 0, t, H}};
    for (int which = 0; which < 4; ++which) {
        SCOPED_TRACE(which);
        CGump* g = gameAreaEdgeGumps[which];
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->x, places[which].x);
        EXPECT_EQ(g->y, places[which].y);
        EXPECT_EQ(g->width, places[which].w);
        EXPECT_EQ(g->height, places[which].h);
    }
    ASSERT_TRUE(program.SaveFrame("strips"));
    // Right strip: art 2701 copied down from the top; bottom strip: 2700 copied along from the
    // left strip's outer edge (t pixels left of the game area).
    for (int along : {0, 19, 20, 39, 40, 59, 61, H - 1}) {
        EXPECT_EQ(program.Pixel(W + 2, along), EdgeColour(along)) << "right strip at " << along;
        EXPECT_EQ(program.Pixel(W + t - 1, along), EdgeColour(along)) << "right strip's last column at " << along;
    }
    for (int x : {0, 13, 14, 33, 34, W - 1, W + t - 1})
        EXPECT_EQ(program.Pixel(x, H + 3), EdgeColour(x + t)) << "bottom strip at " << x;

    // The right strip dragged 50 right and 30 down: the game area follows the pointer.
    DragBy(program, W + 3, 100, 50, 30);
    EXPECT_EQ(gumpOffsetX, 50);
    EXPECT_EQ(gumpOffsetY, 30);
    ASSERT_TRUE(program.SaveFrame("moved"));
    // Now the left and top strips show too, and the right one has come along.
    EXPECT_EQ(program.Pixel(50 - 1, 30 + 5), EdgeColour(5)) << "left strip";
    EXPECT_EQ(program.Pixel(50 + 25, 30 - 1), EdgeColour(25 + t)) << "top strip";
    EXPECT_EQ(program.Pixel(50 + W + 2, 30 + 45), EdgeColour(45)) << "right strip";

    // Too far right and down: the game area stops at the screen's bottom-right corner.
    DragBy(program, 50 + W + 3, 130, 400, 300);
    EXPECT_EQ(gumpOffsetX, 160);
    EXPECT_EQ(gumpOffsetY, 120);
    // Far up and left, by the bottom strip: it stops at the top-left corner, never below 0.
    DragBy(program, 160 + 100, 120 + H + 3, -500, -400);
    EXPECT_EQ(gumpOffsetX, 0);
    EXPECT_EQ(gumpOffsetY, 0);
    ASSERT_TRUE(program.SaveFrame("back"));
    EXPECT_EQ(program.Pixel(W + 2, 5), EdgeColour(5));
    EXPECT_EQ(program.Stop(), 0);
}
} // namespace
