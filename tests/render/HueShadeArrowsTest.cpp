// The hue picker's shade arrows: each press moves the hue and its shade one step within the
// group of five, holding repeats after the delay until the end of the group, and at the end
// nothing changes (no repaint); the thumb follows the shade. Its close button hands the hue on.
#include <gtest/gtest.h>

#include <vector>

#include "core/BackBuffer.h"
#include "core/Globals.h"
#include "gump/CButtonGump.h"
#include "gump/CThumbGump.h"
#include "render/CHueGump.h"
#include "support/WindowFixture.h"
#include "windows/ColorOption.h"

namespace {

class HueShadeArrows : public testsupport::WindowFixture {};

TEST_F(HueShadeArrows, PressesAndHoldsStepTheShadeWithinItsGroupOfFive) {
    auto* g = new CHueGump(0, 0, -1, 1, "", 5);  // shade (5 - 2) mod 5 = 3
    CGumpManager::AddGump(g, nullptr);
    ASSERT_EQ(g->shade, 3);
    auto* next = static_cast<CButtonGump*>(g->nextShadeButton);
    auto* prev = static_cast<CButtonGump*>(g->prevShadeButton);
    ASSERT_NE(next, nullptr);
    ASSERT_NE(prev, nullptr);
    EXPECT_EQ(next->mode, 2);
    const int thumbAt3 = g->shadeSlider->x;
    next->OnLButtonDown(2, 2);
    EXPECT_EQ(g->shade, 4);
    EXPECT_EQ(g->hue, 6);
    EXPECT_GT(g->shadeSlider->x, thumbAt3);
    // Held on shade 4: nothing more.
    for (int i = 0; i < 20; ++i) next->OnMouseTick();
    EXPECT_EQ(g->shade, 4);
    EXPECT_EQ(g->hue, 6);
    next->OnLButtonUp(2, 2);
    // Held on the other arrow: one step at once, then after five ticks one a tick, down to 0.
    prev->OnLButtonDown(2, 2);
    EXPECT_EQ(g->shade, 3);
    for (int i = 0; i < 5; ++i) prev->OnMouseTick();
    EXPECT_EQ(g->shade, 3);
    prev->OnMouseTick();
    EXPECT_EQ(g->shade, 2);
    for (int i = 0; i < 10; ++i) prev->OnMouseTick();
    EXPECT_EQ(g->shade, 0);
    EXPECT_EQ(g->hue, 2);
    prev->OnLButtonUp(2, 2);
    delete g;
}

TEST_F(HueShadeArrows, TheCloseButtonHandsTheChosenHueToTheColourOption) {
    auto* g = new CHueGump(0, 0, 120, 0, "", 3);
    g->toColorOption = 1;
    CGumpManager::AddGump(g, nullptr);
    g->OnLButtonDown(34 + 8 * 4 + 1, 34 + 8 * 2 + 1);  // row 2, column 4 at shade 1: 223
    g->OnLButtonUp(0, 0);
    CButtonGump* close = nullptr;
    for (CGump* c = g->firstChild; c; c = c->next)
        if (auto* b = dynamic_cast<CButtonGump*>(c); b && b->tooltipId == 2313) close = b;
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->x, 208);
    EXPECT_EQ(close->y, 138);
    const int calls = colorOptionCalls;
    close->OnLButtonDown(1, 1);
    close->OnLButtonUp(1, 1);  // the picker goes
    EXPECT_EQ(colorOptionCalls, calls + 1);
    EXPECT_EQ(colorOptionLastHue, 223);
    for (CGump* c = CGumpManager::firstGump; c; c = c->next) EXPECT_FALSE(c->IsHueGump());
}

// The picker shows its panel (art 2310): it had a picture but no frame count, so nothing drew.
TEST_F(HueShadeArrows, ThePickerDrawsItsPanelAndGrid) {
    art.Solid(2310, 264, 170, 0x4210);
    std::vector<uint16_t> back(640 * 480, 0x1234);
    backBufferBits = back.data();
    auto* g = new CHueGump(100, 100, -1, 1, "", 3);
    CGumpManager::AddGump(g, nullptr);
    g->Draw(ClipRect{0, 0, 640, 480});
    EXPECT_EQ(back[size_t(100 + 5) * 640 + 100 + 5], 0x4210);      // the panel
    EXPECT_EQ(back[size_t(100 + 5) * 640 + 100 + 300], 0x1234);    // beside it: untouched
    delete g;
    backBufferBits = nullptr;
}

}  // namespace
