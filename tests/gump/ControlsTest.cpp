// Buttons, thumbs and toggles: the three button modes and their callbacks, auto-repeat timing,
// blinking, the art each state draws, hot-spot sizes, thumb placing and dragging.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "core/BackBuffer.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CThumbGump.h"
#include "gump/CToggleControlGump.h"
#include "gump/GumpArt.h"
#include "support/MemoryGumpArt.h"

namespace {

// Stands in for a window and logs what its controls report: a click as 100 plus the button's id, a
// changed child as -1, so one list shows both and their order. Thumb reports go to lists of their
// own.
struct Owner : CGump {
    Owner() : CGump(0, 0, nullptr, nullptr, 1, 200, 200) {}
    // Reads pressedButtonId, so the button has to store its id in the owner before it calls back:
    // id 7 is logged as 107.
    void Clicked() { events.push_back(100 + pressedButtonId); }
    // Frees the owner from inside a child's callback, so an owner closed this way must live on the
    // heap and the fixture's pointer to it dangles afterwards.
    void Close() { delete this; }
    void OnChildChanged(CGump* c) override { events.push_back(-1); }
    void OnThumbMove(int p, int r, CGump*) override { moves.push_back({p, r}); }
    void OnThumbRelease(int p, int r, CGump*) override { releases.push_back({p, r}); }
    std::vector<int> events;
    std::vector<std::pair<int, int>> moves, releases;
};

class Controls : public ::testing::Test {
protected:
    testsupport::MemoryGumpArt art;
    void SetUp() override {
        screenWidth = 640;
        screenHeight = 480;
        CGumpManager::startup();
        // The four arts share one size but differ in colour, so a single drawn pixel tells which
        // of them was used.
        art.Solid(10, 20, 10, 0x0010);  // normal
        art.Solid(11, 20, 10, 0x0011);  // pressed
        art.Solid(12, 20, 10, 0x0012);  // hover
        art.Solid(13, 20, 10, 0x0013);  // blink
        owner = new Owner;
        CGumpManager::AddGump(owner, nullptr);
    }
    void TearDown() override {
        CGumpManager::shutdown();
        backBufferBits = nullptr;
    }
    // The callback is a member of Owner cast to the base type, which is valid only while the gump
    // it is called on really is an Owner; hence the button is added under owner.
    CButtonGump* Add(int mode) {
        auto* b = new CButtonGump(5, 5, nullptr, mode, 0, static_cast<GumpButtonCallback>(&Owner::Clicked), 10, 11, 0);
        b->reportsId = 1;
        b->buttonId = 7;
        CGumpManager::AddGump(b, owner);
        return b;
    }
    // The colour the button leaves at its top-left pixel in a drawn frame.
    uint16_t DrawnColour(CButtonGump* b) {
        // The frame lives in this local buffer, so the pixel is read before the restore pass
        // overwrites it, and backBufferBits is cleared before the buffer goes. Indexing by the
        // button's own x and y works because the owner sits at 0, 0.
        std::vector<uint16_t> screen(size_t(640) * 480, 0);
        backBufferBits = screen.data();
        CGumpManager::DrawAllGumps(ClipRect{0, 0, 640, 480}, 0);
        const uint16_t c = screen[size_t(b->y) * 640 + b->x];
        CGumpManager::RestoreSavedUnder();
        backBufferBits = nullptr;
        return c;
    }
    Owner* owner = nullptr;
};

TEST_F(Controls, ClickButtonCallsBackOnReleaseEvenOutsideItself) {
    CButtonGump* b = Add(0);
    EXPECT_EQ(b->width, 20);
    EXPECT_EQ(b->height, 10);
    b->OnLButtonDown(3, 3);
    EXPECT_EQ(b->curFrame, 1);
    EXPECT_TRUE(owner->events.empty());
    b->OnLButtonUp(500, 500);
    EXPECT_EQ(b->curFrame, 0);
    EXPECT_EQ(owner->events, (std::vector<int>{107}));
    EXPECT_EQ(owner->pressedButtonId, 7);

    // A disabled button ignores the whole press and release: the log keeps its one entry.
    b->disabled = 1;
    b->OnLButtonDown(3, 3);
    b->OnLButtonUp(3, 3);
    EXPECT_EQ(owner->events.size(), 1u);
}

TEST_F(Controls, ToggleButtonFlipsThenTellsTheOwnerAfterItsCallback) {
    CButtonGump* b = Add(1);
    b->OnLButtonDown(1, 1);
    EXPECT_EQ(b->curFrame, 0);
    b->OnLButtonUp(1, 1);
    EXPECT_EQ(b->curFrame, 1);
    EXPECT_EQ(owner->events, (std::vector<int>{107, -1}));
    b->OnLButtonDown(1, 1);
    b->OnLButtonUp(1, 1);
    EXPECT_EQ(b->curFrame, 0);
}

TEST_F(Controls, ACallbackThatClosesTheOwnerEndsTheRelease) {
    // Mode 1 is used because its release still has a step after the callback, telling the owner,
    // and that step must be skipped once the owner is deleted.
    auto* b = new CButtonGump(5, 5, nullptr, 1, 0, static_cast<GumpButtonCallback>(&Owner::Close), 10, 11, 0);
    CGumpManager::AddGump(b, owner);
    b->OnLButtonDown(1, 1);
    b->OnLButtonUp(1, 1);  // owner and button are gone; no OnChildChanged on freed memory
    EXPECT_EQ(CGumpManager::firstGump, nullptr);
}

// Held with the pointer off the button (one tick call each frame): the press calls back at
// once, then every tick from the sixth on.
TEST_F(Controls, AutoRepeatStartsOnTheSixthTick) {
    CButtonGump* b = Add(2);
    b->OnLButtonDown(1, 1);
    EXPECT_EQ(owner->events.size(), 1u);
    std::vector<size_t> counts;
    for (int tick = 1; tick <= 8; ++tick) {
        b->OnMouseTick();
        counts.push_back(owner->events.size());
    }
    // The first 1 is the press itself; ticks 1 to 5 add nothing, then ticks 6, 7 and 8 add one
    // call each.
    EXPECT_EQ(counts, (std::vector<size_t>{1, 1, 1, 1, 1, 2, 3, 4}));
    // In this mode the release makes no call of its own and stops the repeat, so the count stays
    // at 4.
    b->OnLButtonUp(1, 1);
    b->OnMouseTick();
    EXPECT_EQ(owner->events.size(), 4u);
    EXPECT_EQ(b->curFrame, 0);
}

TEST_F(Controls, BlinkShowsTheBlinkArtOnTwoCallsOfEveryTwelve) {
    CButtonGump* b = Add(0);
    b->blinkArt = 13;
    std::vector<int> on;
    for (int i = 0; i < 24; ++i) {
        b->Update();
        on.push_back(b->blinkOn);
    }
    std::vector<int> want(24, 0);
    // Counting from 0, calls 10 and 11 close the first dozen and 22 and 23 the second, so the art
    // is off for ten calls, then on for two.
    want[10] = want[11] = want[22] = want[23] = 1;
    EXPECT_EQ(on, want);
}

TEST_F(Controls, EachStateDrawsItsArt) {
    CButtonGump* b = Add(0);
    b->hoverArt = 12;
    b->blinkArt = 13;
    EXPECT_EQ(DrawnColour(b), 0x0010);
    b->hovered = 1;
    EXPECT_EQ(DrawnColour(b), 0x0012);
    // hovered is still set here, so this also checks that the pressed art wins over the hover art.
    b->curFrame = 1;
    EXPECT_EQ(DrawnColour(b), 0x0011);
    b->curFrame = 0;
    b->hovered = 0;
    b->blinkOn = 1;
    EXPECT_EQ(DrawnColour(b), 0x0013);
    b->blinkOn = 0;
    b->disabled = 1;
    b->hovered = 1;  // a disabled button keeps its hover art off and is hued
    const uint16_t disabled = DrawnColour(b);
    EXPECT_NE(disabled, 0x0012);
    EXPECT_NE(disabled, 0x0010);
}

TEST_F(Controls, HotSpotsRoundTheirWidthUpToEvenAndHitEverywhere) {
    // The corners are inclusive: 10 to 20 is 11 pixels, rounded up to 12, and 10 to 15 is 6 high.
    // Column 11 therefore still hits and column 12 does not.
    CButtonGump spot(10, 10, 20, 15, nullptr, 0, 0, nullptr, 0);
    EXPECT_EQ(spot.width, 12);
    EXPECT_EQ(spot.height, 6);
    EXPECT_TRUE(spot.HitTest(0, 0));
    EXPECT_TRUE(spot.HitTest(11, 5));
    EXPECT_FALSE(spot.HitTest(12, 0));
    // With art, pixel value 0 is transparent and does not hit; only the second column does.
    art.Put(20, 2, 1, {0, 9});
    CButtonGump shaped(0, 0, nullptr, 0, 0, nullptr, 20, 0, 0);
    EXPECT_FALSE(shaped.HitTest(0, 0));
    EXPECT_TRUE(shaped.HitTest(1, 0));
    shaped.visible = 0;
    EXPECT_FALSE(shaped.HitTest(1, 0));
}

TEST_F(Controls, ThumbsArePlacedInProportionAndReportWhileDragged) {
    art.Solid(30, 10, 20, 0x0100);
    auto* t = new CThumbGump(5, 20, 1, 140, 30);  // vertical: y from 20 to 140 - 20
    CGumpManager::AddGump(t, owner);
    EXPECT_EQ(t->minY, 20);
    EXPECT_EQ(t->maxY, 120);
    t->SetPosition(3, 10);
    // The travel from 20 to 120 counts 101 places, so 3 of 10 gives 20 + 303 / 10 = 50. At 10 of
    // 10 the sum would be 121, which is held to maxY.
    EXPECT_EQ(t->y, 20 + 3 * 101 / 10);
    t->SetPosition(10, 10);
    EXPECT_EQ(t->y, 120);
    t->SetPosition(0, 10);
    t->OnLButtonDown(2, 2);
    t->OnDrag(2, 32);  // 30 down
    EXPECT_EQ(t->y, 50);
    EXPECT_EQ(t->x, 5);
    t->OnDrag(2, 500);
    EXPECT_EQ(t->y, 120);
    t->OnLButtonUp(2, 2);
    // Each report is the distance from minY and the full travel: y 50 gives 30 of 100. SetPosition
    // reports nothing, so only the two drags are listed.
    EXPECT_EQ(owner->moves, (std::vector<std::pair<int, int>>{{30, 100}, {100, 100}}));
    EXPECT_EQ(owner->releases, (std::vector<std::pair<int, int>>{{100, 100}}));
}

TEST_F(Controls, ToggleFlipsOnReleaseUnlessDisabled) {
    art.Solid(40, 12, 12, 0x0040);
    art.Solid(41, 12, 12, 0x0041);
    auto* box = new CToggleControlGump(0, 0, nullptr, 40, 41, 0, 1, nullptr, 0, 40, 41);
    CGumpManager::AddGump(box, owner);
    EXPECT_EQ(box->width, 16);  // 12 + 0 + 4
    // The bitmap is checked as well as the flag, since the control must swap its picture from art
    // 40 to art 41 when it flips.
    EXPECT_EQ(box->frames[0].pBMP->pixels()[0], 0x0040);
    box->OnLButtonDown(1, 1);
    box->OnLButtonUp(1, 1);
    EXPECT_EQ(box->isChecked, 1);
    EXPECT_EQ(box->frames[0].pBMP->pixels()[0], 0x0041);
    EXPECT_EQ(owner->events, (std::vector<int>{-1}));
    box->disabled = 1;
    box->OnLButtonUp(1, 1);
    EXPECT_EQ(box->isChecked, 1);
}

}  // namespace
