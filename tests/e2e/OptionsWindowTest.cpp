// The options window, its tooltips and popup help in the real program against the test shard,
// by input only: the paperdoll opened by a double click on the player, a tooltip over its
// Options button after the hover delay and not before, the options window from that button.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/CApp.h"
#include "core/Globals.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "support/ProgramDriver.h"
#include "support/WorldEntry.h"
#include "support/WorldPoints.h"
#include "tools/testshard/lib/TestShard.h"
#include "tools/testshard/lib/WorldScript.h"
#include "windows/CPaperdollGump.h"
#include "windows/OptionsGump.h"
#include "world/CMobile.h"

namespace {
using nvtest::InputStep;

constexpr uint32_t kPlayer = 0x00001000u;
// The tooltip frame's fill (Rgb 3, 3, 6 of the data writer) and the default text colour.
constexpr uint16_t kTooltipFill = uint16_t(3 << 10 | 3 << 5 | 6);

template <class T> T* FindGump(const std::function<bool(T*)>& match = [](T*) { return true; }) {
    for (CGump* g = CGumpManager::firstGump; g; g = g->next)
        if (auto* t = dynamic_cast<T*>(g); t && match(t)) return t;
    return nullptr;
}

nvtest::ProgramDriver::Options DemoOptions() {
    nvtest::ProgramDriver::Options o;
    o.shard = testshard::DemoShardOptions();
    return o;
}

void EnterWorld(nvtest::ProgramDriver& program) {
    nvtest::EnterWorldByKeys(program);
    ASSERT_TRUE(program.WaitUntil([] { return pPlayerObject && pPlayerObject->layers[4] != nullptr; }, 200));
    program.WaitTicks(2);
    CGumpManager::KillFocus();
}

// A double click on the player: the shard answers with the paperdoll.
CPaperdollGump* OpenPaperdollByClicks(nvtest::ProgramDriver& program) {
    int px = 0, py = 0;
    if (!nvtest::ScreenPointOf(kPlayer, &px, &py)) return nullptr;
    program.Run({InputStep::Move(px, py), InputStep::Wait(1), InputStep::Press(), InputStep::Release(),
                 InputStep::Press(), InputStep::Release(), InputStep::Wait(2)});
    program.WaitUntil([] { return FindGump<CPaperdollGump>() != nullptr; }, 100);
    program.WaitTicks(2);
    return FindGump<CPaperdollGump>();
}

CButtonGump* ButtonWithArt(CGump* owner, int art) {
    for (CGump* c = owner->firstChild; c; c = c->next)
        if (auto* b = dynamic_cast<CButtonGump*>(c); b && b->artId == art) return b;
    return nullptr;
}

int CountColour(nvtest::ProgramDriver& program, int x0, int y0, int x1, int y1, uint16_t colour) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += program.Pixel(x, y) == colour;
    return n;
}

TEST(OptionsWindowE2E, ATooltipShowsOverThePaperdollsOptionsButtonAfterTheDelayOnly) {
    nvtest::ProgramDriver program(DemoOptions());
    ASSERT_TRUE(program.Start());
    EnterWorld(program);
    CPaperdollGump* doll = OpenPaperdollByClicks(program);
    ASSERT_NE(doll, nullptr);
    CButtonGump* options = ButtonWithArt(doll, 2006);
    ASSERT_NE(options, nullptr);
    const ClipRect r = options->ScreenRect();
    const int px = (r.left + r.right) / 2, py = (r.top + r.bottom) / 2;
    ASSERT_GT(px, 320);  // the box goes to the left of the pointer
    // A far jump onto the button; the hovering starts with the first frame drawn after it.
    program.Run({InputStep::Move(5, 470), InputStep::Wait(2), InputStep::Move(px, py), InputStep::Wait(1)});
    const uint32_t start = program.ClockNow();
    int shownAt = -1;
    for (int i = 0; i < 40 && shownAt < 0; ++i) {
        program.WaitTicks(1);
        ASSERT_TRUE(program.ReadFrame());
        const int fill = CountColour(program, std::max(px - 300, 0), py, px, std::min(py + 60, 480), kTooltipFill);
        const uint32_t waited = program.ClockNow() - start;
        if (fill > 200) {
            shownAt = int(waited);
            ASSERT_TRUE(program.SaveFrame("tooltip"));
        } else if (waited + 200 < uint32_t(CApp::toolTipPreDelay)) {
            EXPECT_LT(fill, 20) << waited;
        }
    }
    EXPECT_GT(shownAt, CApp::toolTipPreDelay - 100) << "shown before the delay";
    EXPECT_LT(shownAt, CApp::toolTipPreDelay + 400) << "not shown soon after the delay";
    // Drawn in one frame and gone from the lists: only the frame shows it.
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) EXPECT_FALSE(g->IsTooltipGump());
    // Moving off the button ends it.
    program.Run({InputStep::Move(px - 250, 400), InputStep::Wait(2)});
    ASSERT_TRUE(program.ReadFrame());
    EXPECT_LT(CountColour(program, std::max(px - 300, 0), py, px, std::min(py + 60, 480), kTooltipFill), 20);
    EXPECT_EQ(program.Stop(), 0);
}

void ClickAt(nvtest::ProgramDriver& program, int x, int y) {
    program.Run({InputStep::Move(x, y), InputStep::Wait(1), InputStep::Press(), InputStep::Wait(1),
                 InputStep::Release(), InputStep::Wait(1)});
}

OptionsGump* Options() { return FindGump<OptionsGump>(); }

// Into the world, the paperdoll by a double click, its Options button.
OptionsGump* OpenOptions(nvtest::ProgramDriver& program) {
    CPaperdollGump* doll = OpenPaperdollByClicks(program);
    if (!doll) return nullptr;
    const ClipRect r = ButtonWithArt(doll, 2006)->ScreenRect();
    ClickAt(program, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    program.WaitUntil([] { return Options() != nullptr; }, 20);
    program.WaitTicks(1);
    return Options();
}

// The screen point of tab k's art.
void TabPoint(const OptionsGump* g, int k, int* sx, int* sy) {
    int tx = 0, ty = 0;
    g->TabPlace(k, &tx, &ty);
    *sx = g->x + tx + 20;
    *sy = g->y + ty + 30;
}

TEST(OptionsWindowE2E, EveryTabShowsByAClickOnItsArt) {
    nvtest::ProgramDriver program(DemoOptions());
    ASSERT_TRUE(program.Start());
    EnterWorld(program);
    OptionsGump* g = OpenOptions(program);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->currentTab, 0);
    EXPECT_EQ(CGumpManager::optionsGump, g);
    for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}) {
        int sx = 0, sy = 0;
        TabPoint(g, k, &sx, &sy);
        ClickAt(program, sx, sy);
        EXPECT_EQ(g->currentTab, k);
        ASSERT_TRUE(program.SaveFrame("tab" + std::to_string(k)));
    }
    EXPECT_EQ(program.Stop(), 0);
}

}  // namespace
