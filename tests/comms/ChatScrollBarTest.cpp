// The chat family's base and its scroll bars: the defaults of the eight operations, the focus
// notice, the track built from its art, arrows that repeat while the track is held, the thumb's
// reports and placing; the options bar's track of head, middle and foot.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "comms/ChatControl.h"
#include "comms/ChatScrollBar.h"
#include "core/Globals.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CThumbGump.h"
#include "gump/MouseManager.h"
#include "gump/OptScrollBar.h"
#include "support/GumpInputFixture.h"

namespace {

struct Window : ChatControl {
    Window() : ChatControl(100, 50, nullptr, nullptr, 1, 200, 200) {}
    int OnScrollStep(int down, ChatControl* sender) override {
        steps.push_back(down);
        stepSender = sender;
        return 0;
    }
    void OnScrollTrack(int position, int range, ChatControl* sender) override {
        tracks.push_back({position, range});
        trackSender = sender;
    }
    void OnLineClicked(const uint16_t* text, ChatControl* sender) override {
        clicked = text;
        clickSender = sender;
    }
    void OnFocusLost() override { ++focusLost; }
    std::vector<int> steps;
    std::vector<std::pair<int, int>> tracks;
    ChatControl* stepSender = nullptr;
    ChatControl* trackSender = nullptr;
    const uint16_t* clicked = nullptr;
    ChatControl* clickSender = nullptr;
    int focusLost = 0;
};

struct Part : ChatControl {
    Part() : ChatControl(0, 0, nullptr, nullptr, 1, 10, 10) {}
};

class ChatScrollBars : public nvtest::GumpInputTest {
protected:
    void SetUp() override {
        GumpInputTest::SetUp();
        for (int a = 250; a <= 253; ++a) art.Solid(a, 16, 16, uint16_t(0x0100 + a));
        art.Solid(254, 14, 14, 0x0200);
        // Track rows 0x0300 + row, so each bitmap row tells which row of the piece it holds.
        std::vector<uint16_t> track;
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 16; ++c) track.push_back(uint16_t(0x0300 + r));
        art.Put(256, 16, 10, track);
        window = new Window;
        CGumpManager::AddGump(window, nullptr);
    }
    Window* window = nullptr;
};

TEST_F(ChatScrollBars, TheFamilyDefaults) {
    auto* part = new Part;
    CGumpManager::AddGump(part, window);
    EXPECT_TRUE(part->IsChatFamilyGump());
    EXPECT_FALSE(part->UsesColorKey());
    EXPECT_TRUE(part->IsClosedByCloseAll());
    const uint16_t entered[] = {'x', 0};
    EXPECT_TRUE(part->OnLineEntered(entered, part));
    EXPECT_EQ(part->OnScrollStep(1, part), 0);
    // A clicked line goes up to the parent, the child named as the sender.
    const uint16_t line[] = {'h', 'i', 0};
    part->OnLineClicked(line, nullptr);
    EXPECT_EQ(window->clicked, line);
    EXPECT_EQ(window->clickSender, part);
    // Losing the keyboard focus is told to the part that had it.
    CGumpManager::SetFocus(window);
    CGumpManager::KillFocus();
    EXPECT_EQ(window->focusLost, 1);
}

TEST_F(ChatScrollBars, PlaceBuildsTheTrackAndPutsArrowsAndThumb) {
    auto* bar = new ChatScrollBar(window);
    EXPECT_EQ(bar->parent, window);
    EXPECT_EQ(bar->width, 16);  // the width of the track's art
    bar->Place(184, 0, 95);
    EXPECT_EQ(bar->height, 95);
    ASSERT_NE(bar->frames[0].pBMP, nullptr);
    const BMP* bmp = bar->frames[0].pBMP;
    EXPECT_EQ(bmp->width, 16);
    EXPECT_EQ(bmp->height, 95);
    // Ten pieces of 10 rows: the tenth holds only rows 0..4 of the piece.
    for (int y : {0, 9, 10, 37, 90, 94}) EXPECT_EQ(bmp->pixels()[size_t(y) * 16 + 3], 0x0300 + y % 10) << y;
    EXPECT_EQ(bar->upArrow->y, 0);
    EXPECT_EQ(bar->downArrow->y, 95 - 16);
    ASSERT_NE(bar->thumb, nullptr);
    EXPECT_EQ(bar->thumb->minY, 16);
    EXPECT_EQ(bar->thumb->maxY, 79 - 14);
    // Placed again: one thumb, over the new track.
    bar->Place(184, 0, 120);
    int thumbs = 0;
    for (CGump* c = bar->firstChild; c; c = c->next) thumbs += c->IsThumbGump() ? 1 : 0;
    EXPECT_EQ(thumbs, 1);
    EXPECT_EQ(bar->thumb->maxY, 120 - 16 - 14);
    // The parent places the thumb: 5 of 10 is half way along its 75 + 1 places.
    bar->SetPosition(5, 10);
    EXPECT_EQ(bar->thumb->y, 16 + 5 * 75 / 10);
    bar->SetPosition(3, 0);  // no range: taken as 1, the thumb held at its end
    EXPECT_EQ(bar->thumb->y, 16 + 74);
    bar->SetPosition(0, 0);
    EXPECT_EQ(bar->thumb->y, 16);
}

TEST_F(ChatScrollBars, AHeldTrackRepeatsTheArrowOnTheThumbsSide) {
    auto* bar = new ChatScrollBar(window);
    bar->Place(184, 0, 120);
    bar->SetPosition(5, 10);  // thumb at 53 .. 66
    const int sx = 100 + 184 + 8;
    // Below the thumb: the down arrow, at once, then at every mouse tick after a delay of five.
    Tick(sx, 50 + 90);
    MouseManager::OnLButtonDown(sx, 50 + 90);
    EXPECT_EQ(MouseManager::pCapture, bar);
    EXPECT_EQ(window->steps, (std::vector<int>{1}));
    EXPECT_EQ(window->stepSender, bar);
    EXPECT_EQ(bar->downArrow->curFrame, 1);
    for (int t = 0; t < 7; ++t) bar->OnMouseTick();
    EXPECT_EQ(window->steps, (std::vector<int>{1, 1, 1}));
    // The mouse manager's ticks reach it while the pointer rests on the track.
    for (int t = 0; t < 3; ++t) Tick(sx, 50 + 90);
    EXPECT_GE(window->steps.size(), 6u);
    MouseManager::OnLButtonUp(sx, 50 + 90);
    EXPECT_EQ(MouseManager::pCapture, nullptr);
    EXPECT_EQ(bar->downArrow->curFrame, 0);
    window->steps.assign(3, 1);
    for (int t = 0; t < 7; ++t) Tick(sx, 50 + 90);
    EXPECT_EQ(window->steps.size(), 3u);
    // Above the thumb: the up arrow; pressed and released in one tick, one step.
    MouseManager::OnMouseMove(sx, 50 + 30);
    MouseManager::OnLButtonDown(sx, 50 + 30);
    MouseManager::OnLButtonUp(sx, 50 + 30);
    EXPECT_EQ(window->steps, (std::vector<int>{1, 1, 1, 0}));
    // The arrow itself, held: it repeats too.
    Tick(sx, 50 + 5);
    MouseManager::OnLButtonDown(sx, 50 + 5);
    EXPECT_EQ(MouseManager::pCapture, bar->upArrow);
    for (int t = 0; t < 6; ++t) bar->upArrow->OnMouseTick();
    MouseManager::OnLButtonUp(sx, 50 + 5);
    EXPECT_EQ(window->steps, (std::vector<int>{1, 1, 1, 0, 0, 0}));
}

TEST_F(ChatScrollBars, DraggingTheThumbReportsItsPlaceOnTheTrack) {
    auto* bar = new ChatScrollBar(window);
    bar->Place(184, 0, 120);  // thumb 16 .. 90
    const int sx = 100 + 184 + 8;
    Tick(sx, 50 + 20);
    MouseManager::OnLButtonDown(sx, 50 + 20);
    EXPECT_EQ(MouseManager::pCapture, bar->thumb);
    Tick(sx, 50 + 50);
    Tick(sx + 200, 50 + 400);  // a far jump: held at the end
    MouseManager::OnLButtonUp(sx + 200, 50 + 400);
    ASSERT_EQ(window->tracks.size(), 2u);
    EXPECT_EQ(window->tracks[0], std::make_pair(30, 74));
    EXPECT_EQ(window->tracks[1], std::make_pair(74, 74));
    EXPECT_EQ(window->trackSender, bar);
    EXPECT_TRUE(window->steps.empty());
}

struct Options : CGump, OptScrollBarOwner {
    Options() : CGump(0, 0, nullptr, nullptr, 1, 300, 300) {}
    bool HitTest(int, int) override { return true; }
    void ScrollByLine(int down) override { lines.push_back(down); }
    void ScrollToThumb(int position, int range) override { thumbs.push_back({position, range}); }
    std::vector<int> lines;
    std::vector<std::pair<int, int>> thumbs;
};

TEST_F(ChatScrollBars, TheOptionsBarHasHeadMiddleAndFootAndTellsItsOwner) {
    art.Solid(257, 16, 6, 0x0401);
    art.Solid(255, 16, 4, 0x0402);
    auto* options = new Options;
    CGumpManager::AddGump(options, nullptr);
    auto* bar = new OptScrollBar(options);
    EXPECT_EQ(bar->parent, options);
    bar->SetBounds(40, 10, 50);
    EXPECT_EQ(bar->x, 40);
    EXPECT_EQ(bar->width, 16);
    const BMP* bmp = bar->frames[0].pBMP;
    ASSERT_NE(bmp, nullptr);
    auto at = [&](int y) { return bmp->pixels()[size_t(y) * 16 + 2]; };
    EXPECT_EQ(at(0), 0x0401);
    EXPECT_EQ(at(5), 0x0401);
    EXPECT_EQ(at(6), 0x0300);  // the middle from under the head
    EXPECT_EQ(at(16), 0x0300);
    EXPECT_EQ(at(45), 0x0300 + 9);  // the last middle piece is cut above the foot
    EXPECT_EQ(at(46), 0x0402);
    EXPECT_EQ(at(49), 0x0402);
    EXPECT_EQ(bar->downButton->y, 50 - 16);
    EXPECT_EQ(bar->thumb->minY, 16);
    EXPECT_EQ(bar->thumb->maxY, 34 - 14);
    bar->SetPosition(1, 0);
    EXPECT_EQ(bar->thumb->y, 20);
    // A press on the track under the thumb repeats the down arrow while held.
    bar->SetPosition(0, 1);
    Tick(40 + 8, 10 + 32);
    MouseManager::OnLButtonDown(40 + 8, 10 + 32);
    EXPECT_EQ(bar->repeating, 1);
    for (int t = 0; t < 6; ++t) bar->OnMouseTick();
    MouseManager::OnLButtonUp(40 + 8, 10 + 32);
    EXPECT_EQ(bar->repeating, 0);
    EXPECT_EQ(options->lines, (std::vector<int>{1, 1}));
    Tick(40 + 8, 10 + 20);
    MouseManager::OnLButtonDown(40 + 8, 10 + 20);
    Tick(40 + 8, 10 + 24);
    MouseManager::OnLButtonUp(40 + 8, 10 + 24);
    ASSERT_EQ(options->thumbs.size(), 1u);
    EXPECT_EQ(options->thumbs[0], std::make_pair(4, 4));
}

}  // namespace
