// The chat family's parts in the running program, each in a test window of its own and driven
// only by mouse and key events through the platform event queue: a text box of 300 wrapped
// lines scrolled by its bar (a held arrow repeating, the thumb dragged, the track held), a
// pop-up menu of 20 items, and a two-field question dialog typed into, answered and cancelled.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "comms/ChatDialog.h"
#include "comms/ChatListPanel.h"
#include "comms/ChatScrollBar.h"
#include "comms/ChatTextBox.h"
#include "core/CApp.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CThumbGump.h"
#include "gump/GumpArt.h"
#include "support/ChatRecorder.h"
#include "support/TestWindow.h"
#include "support/WorldByKeys.h"
#include "tools/testshard/lib/TestShard.h"
#include "support/Utf16Text.h"

namespace {

using nvtest::FromU16;
using nvtest::U16;

constexpr uint16_t kYellow = 0x7FE0;

// A chat-family window for the parts under test: it joins a text box to its scroll bar as the
// chat windows do, and keeps what its parts told it.
struct Pane : nvtest::ChatRecorder {
    Pane(int x, int y, int w, int h) : ChatRecorder(x, y, w, h) {}
    void OnScrollChanged(int position, int range, int) override {
        if (!bar) return;
        if (range <= 0) bar->SetPosition(0, 1);
        else bar->SetPosition(std::clamp(position, 0, range), range);
    }
    int OnScrollStep(int down, ChatControl*) override {
        ++steps;
        if (box) box->ScrollStep(down);
        return 0;
    }
    void OnScrollTrack(int position, int range, ChatControl*) override {
        if (box) box->ScrollToFraction(position, range);
    }
    ChatTextBox* box = nullptr;
    ChatScrollBar* bar = nullptr;
    int steps = 0;
};

TEST(ChatPartsE2E, ATextBoxOf300WrappedLinesScrolledByItsBar) {
    nvtest::TestWindow window;
    ASSERT_TRUE(window.Start());
    auto* pane = window.Place(new Pane(10, 10, 300, 320));
    pane->box = new ChatTextBox(pane, 1, 0, 2048, 3, 0);
    pane->box->SetRect(0, 0, 284, 320);
    pane->bar = new ChatScrollBar(pane);
    pane->bar->Place(284, 0, 320);
    ChatTextBox* box = pane->box;
    ChatScrollBar* bar = pane->bar;
    for (int i = 1; i <= 300; ++i) {
        const std::string s = "Line " + std::to_string(i) + ": the quick brown fox jumps over the lazy dog, twice";
        box->AddLine(U16(std::u16string(s.begin(), s.end())).data(), kYellow, kYellow, -1, -1, nullptr);
    }
    // Every line is wider than 280 pixels in the chat font: each takes two rows or more.
    int total = 0;
    for (const TextBoxLine* l = box->oldest; l; l = l->newer) {
        EXPECT_EQ(l->height % 18, 0);
        EXPECT_GE(l->height, 36);
        total += l->height;
    }
    EXPECT_EQ(box->lineCount, 300);
    EXPECT_EQ(box->scrollRange, total - 320);
    const int range = box->scrollRange;
    EXPECT_EQ(box->scrollPos, range);  // the newest line at the bottom
    EXPECT_EQ(bar->thumb->y, bar->thumb->maxY);
    ASSERT_TRUE(window.SaveFrame("bottom"));
    EXPECT_GT(window.Count(box, 2, 284, 282, 320, kYellow), 50);  // the newest line's rows are inked
    EXPECT_EQ(window.Pixel(bar->thumb, 7, 7), GetGumpArtPixel(254, 7, 7));

    // The up arrow held for 12 ticks: one step at the press and more after its delay.
    window.MoveTo(bar, 8, 8);
    window.Press();
    window.Wait(12);
    ASSERT_TRUE(window.SaveFrame("arrow-held"));
    window.Release();
    const int moved = range - box->scrollPos;
    EXPECT_EQ(moved % 18, 0);
    EXPECT_GE(moved / 18, 3);
    EXPECT_EQ(moved / 18, pane->steps);
    window.Wait(10);  // released: it stops
    EXPECT_EQ(box->scrollPos, range - moved);
    EXPECT_LT(bar->thumb->y, bar->thumb->maxY);

    // The thumb dragged far above the bar: the oldest line at the top.
    window.Drag(bar, 8, bar->thumb->y + 4, 8, -200, 3);
    EXPECT_EQ(box->scrollPos, 0);
    EXPECT_EQ(bar->thumb->y, bar->thumb->minY);
    ASSERT_TRUE(window.SaveFrame("top"));
    EXPECT_GT(window.Count(box, 2, 0, 282, 18, kYellow), 50);
    // The thumb dragged to the middle of its track: the position in proportion.
    const int mid = bar->thumb->minY + bar->thumb->Range() / 2;
    window.Drag(bar, 8, bar->thumb->y + 4, 8, mid + 4, 4);
    EXPECT_EQ(bar->thumb->y, mid);
    EXPECT_EQ(box->scrollPos, (mid - bar->thumb->minY) * range / bar->thumb->Range());
    ASSERT_TRUE(window.SaveFrame("middle"));
    const auto middle = window.Area(box, 0, 0, 284, 320);

    // The track held under the thumb steps down like the down arrow.
    const int before = box->scrollPos;
    window.MoveTo(bar, 8, bar->thumb->y + bar->thumb->height + 10);
    window.Press();
    window.Wait(3);
    window.Release();
    EXPECT_GT(box->scrollPos, before);
    EXPECT_EQ((box->scrollPos - before) % 18, 0);
    ASSERT_TRUE(window.ReadFrame());
    EXPECT_NE(window.Area(box, 0, 0, 284, 320), middle);
    EXPECT_EQ(window.Stop(), 0);
}

TEST(ChatPartsE2E, APopUpMenuOfTwentyItems) {
    nvtest::TestWindow window;
    ASSERT_TRUE(window.Start());
    auto* pane = window.Place(new Pane(10, 10, 400, 360));
    std::vector<std::vector<uint16_t>> labels;
    for (int i = 1; i <= 20; ++i) {
        const std::string s = "Conference " + std::to_string(i);
        labels.push_back(U16(std::u16string(s.begin(), s.end())));
    }
    std::vector<ChatListItem> items;
    for (int i = 0; i < 20; ++i) items.push_back({labels[size_t(i)].data(), i + 1});
    const uint16_t background = 0x1084;
    auto* menu = new ChatListPanel(pane, items.data(), 20, background);
    menu->x = 30;
    menu->y = 20;
    // As high as a menu of 11: 2 x (the border's height + 9 x 11).
    const int edge = GumpArtHeight(2700);
    EXPECT_EQ(menu->height, 2 * (edge + 99));
    ASSERT_TRUE(window.SaveFrame("open"));
    ChatTextBox* box = menu->textBox;
    EXPECT_EQ(window.Pixel(menu, 40, 0), GetGumpArtPixel(2700, 40 % GumpArtWidth(2700), 0));
    EXPECT_GT(window.Count(box, 2, 0, box->width - 2, 18, CApp::chatColorMenuOption), 20);  // "Conference 1"

    // The pointer on the third row inverts it; a click there chooses it.
    window.MoveTo(box, 20, 2 * 18 + 9);
    ASSERT_TRUE(window.SaveFrame("hover"));
    const uint16_t inverted = uint16_t(~background & 0x7FFF);
    EXPECT_GT(window.Count(box, 2, 36, box->width - 2, 54, inverted), 100);
    EXPECT_EQ(window.Count(box, 2, 18, box->width - 2, 36, inverted), 0);
    window.Click(box, 20, 2 * 18 + 9);
    ASSERT_EQ(pane->clicked.size(), 1u);
    EXPECT_EQ(pane->clicked[0], u"Conference 3");
    EXPECT_EQ(pane->clickSender, menu);
    EXPECT_EQ(menu->ValueOf(U16(pane->clicked[0]).data()), 3);

    // Its down arrow scrolls the rows; the next click reports the row then under it.
    window.Click(menu->scrollBar, 8, menu->scrollBar->height - 8);
    EXPECT_EQ(box->scrollPos, 18);
    window.Click(box, 20, 9);
    EXPECT_EQ(pane->clicked.back(), u"Conference 2");
    ASSERT_TRUE(window.SaveFrame("scrolled"));
    // A right click closes it and tells the window.
    window.Click(box, 20, 9, 2);
    EXPECT_EQ(pane->closed, menu);
    EXPECT_EQ(pane->firstChild, nullptr);
    ASSERT_TRUE(window.ReadFrame());
    EXPECT_EQ(window.Pixel(pane, 60, 60), window.Background());
    EXPECT_EQ(window.Stop(), 0);
}

TEST(ChatPartsE2E, ATwoFieldDialogTypedIntoAnsweredAndCancelled) {
    nvtest::TestWindow window;
    ASSERT_TRUE(window.Start());
    auto* pane = window.Place(new Pane(10, 10, 400, 300));
    auto* d = new ChatDialog(pane, 5, U16(u"Join which conference?").data(), U16(u"Name:").data(),
                             U16(u"Password:").data());
    // Keys typed as the dialog opens go to its first field.
    window.Type("ab");
    EXPECT_EQ(FromU16(d->firstInput->GetInputText()), u"ab");
    ASSERT_TRUE(window.SaveFrame("opened"));
    EXPECT_GT(window.Count(d->promptBox, 0, 0, d->promptBox->width, d->promptBox->height, 0x7C1F), 20);
    EXPECT_GT(window.Count(d->firstLabelBox, 0, 0, d->firstLabelBox->width, 18, 0x7FE0), 10);
    EXPECT_EQ(window.Pixel(d->okButton, 3, 10), GetGumpArtPixel(2714, 3, 10));

    // The caret follows the last click: the second field, then the first again.
    window.Click(d->secondInput, 30, 9);
    EXPECT_EQ(d->secondInput->caret, 0);
    EXPECT_EQ(d->firstInput->caret, -1);
    window.Type("xy");
    window.Click(d->firstInput, 60, 9);
    EXPECT_EQ(d->firstInput->caret, 2);
    window.Type("c");
    ASSERT_TRUE(window.SaveFrame("typed"));
    EXPECT_EQ(FromU16(d->secondInput->GetInputText()), u"xy");
    EXPECT_GT(window.Count(d->firstInput, 0, 0, d->firstInput->width, 18, 0x7FFF), 10);
    window.Key(nvtest::usage::Enter);
    EXPECT_EQ(pane->answered, d);
    EXPECT_EQ(pane->first, u"abc");
    EXPECT_EQ(pane->second, u"xy");
    EXPECT_EQ(pane->cancelled, nullptr);
    EXPECT_EQ(pane->firstChild, nullptr);

    // Escape gives up the keyboard without answering; cancel closes the dialog unanswered.
    pane->answered = nullptr;
    auto* e = new ChatDialog(pane, 6, U16(u"Leave the conference?").data(), U16(u"Why:").data(), nullptr);
    window.Type("q");
    window.Key(nvtest::usage::Escape);
    EXPECT_EQ(CGumpManager::focusGump, nullptr);
    EXPECT_EQ(e->firstInput->caret, -1);
    window.Type("r");  // no longer reaches the field
    EXPECT_EQ(FromU16(e->firstInput->GetInputText()), u"q");
    ASSERT_TRUE(window.SaveFrame("escaped"));
    // Its border dragged: the dialog follows the pointer.
    const int x0 = e->x, y0 = e->y;
    window.Drag(e, 100, 2, 140, 22, 2);
    EXPECT_EQ(e->x, x0 + 40);
    EXPECT_EQ(e->y, y0 + 20);
    window.Click(e->cancelButton, 5, 5);
    EXPECT_EQ(pane->cancelled, e);
    EXPECT_EQ(pane->answered, nullptr);
    EXPECT_EQ(pane->firstChild, nullptr);
    EXPECT_EQ(window.Stop(), 0);
}

// The chat name question as chat asks it: no parent, id -1. In the world, its answer goes to
// the shard as the open-chat request with the typed name.
TEST(ChatPartsE2E, TheChatNameDialogSendsTheOpenChatRequest) {
    nvtest::ProgramDriver::Options o;
    o.shard = testshard::DemoShardOptions();
    o.config = {{"Music", "off"}, {"Sound", "off"}};
    nvtest::ProgramDriver program(o);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(nvtest::EnterWorldByKeys(program));
    program.WaitTicks(3);
    auto openChats = [&program] {
        int n = 0;
        for (const auto& p : program.ShardSeen().gamePackets) n += !p.empty() && p[0] == 0xB5;
        return n;
    };
    const int before = openChats();
    auto* d = new ChatDialog(nullptr, -1, U16(u"Your chat name?").data(), U16(u"Name:").data(), nullptr);
    EXPECT_EQ(d->parent, nullptr);
    EXPECT_EQ(d->x, 320 - 100);
    program.Run({nvtest::InputStep::Text("Ann"), nvtest::InputStep::Wait(1)});
    ASSERT_TRUE(program.SaveFrame("asked"));
    program.Run({nvtest::InputStep::Key(nvtest::usage::Enter), nvtest::InputStep::Wait(1)});
    ASSERT_TRUE(program.WaitUntil([&] { return openChats() > before; }, 100));
    std::vector<uint8_t> want(64, 0);
    want[0] = 0xB5;
    want[3] = 'A';
    want[5] = 'n';
    want[7] = 'n';
    for (const auto& p : program.ShardSeen().gamePackets) {
        if (!p.empty() && p[0] == 0xB5) {
            EXPECT_EQ(p, want);
        }
    }
    EXPECT_EQ(program.Stop(), 0);
}

}  // namespace
