// The HTML window family in the running program, by input: the dialogs' buttons where their
// placement codes put them, answers that close a dialog or keep it, a dialog without a resize
// button that stays put, the page window's smallest size, its back button walking the visited
// history and greying, the minimised mail icon restored by a double click, and the description
// editor handing its text over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comms/EditDescriptionGump.h"
#include "comms/HTMLBox.h"
#include "comms/HTMLDocument.h"
#include "comms/HTMLOkGump.h"
#include "comms/HTMLPageGump.h"
#include "comms/HTMLYesNoGump.h"
#include "core/CApp.h"
#include "core/MemoryManager.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "net/CGMSSock.h"
#include "support/TestWindow.h"

namespace {

std::vector<uint16_t> W(const std::u16string& s) {
    std::vector<uint16_t> v(s.begin(), s.end());
    v.push_back(0);
    return v;
}

bool Alive(const CGump* g) { return MemoryManager::isLive(g); }

// An owner window that answers its dialogs as told and keeps what they said.
class Owner : public HTMLGump {
public:
    explicit Owner(bool agree) : agree_(agree) { Finish(nullptr, 20, 20, 400, 300); }
    bool OnDialogAnswer(int id, const uint16_t* value, int) override {
        answers.push_back(id);
        values.emplace_back();
        for (; value && *value; ++value) values.back().push_back(char16_t(*value));
        return agree_;
    }
    std::vector<int> answers;
    std::vector<std::u16string> values;

private:
    bool agree_;
};

// The queued messenger lines, as text.
std::u16string Queued() {
    std::u16string out;
    for (int i = 0; pGMSSock && i + 1 < pGMSSock->SendCount(); i += 2)
        out.push_back(char16_t(pGMSSock->SendQueue()[i] | pGMSSock->SendQueue()[i + 1] << 8));
    return out;
}

class HTMLWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.Start());
        tw = GumpArtWidth(2602);
        th = GumpArtHeight(2602);
        ASSERT_GT(tw, 0);
        ASSERT_GT(th, 0);
    }
    void TearDown() override {
        delete pGMSSock;
        pGMSSock = nullptr;
        HTMLHistory::Reset();
        EXPECT_EQ(window.Stop(), 0);
    }
    void ClickButton(const CGump* b) { window.Click(b, b->width / 2, b->height / 2); }
    nvtest::TestWindow window;
    int tw = 0, th = 0;
};

TEST_F(HTMLWindows, DialogButtonsStandByTheirCodesAndAnswersCloseOrKeepTheDialog) {
    // A yes/no box asked smaller than its least size: 150 x 100, yes at code 1, no at code 5.
    auto* owner = new Owner(false);
    auto* q = new HTMLYesNoGump(owner, 10, 10, 100, 60, 7, W(u"Delete it?").data());
    EXPECT_EQ(q->width, 150);
    EXPECT_EQ(q->height, 100);
    ASSERT_NE(q->buttons[3], nullptr);
    ASSERT_NE(q->buttons[4], nullptr);
    EXPECT_EQ(q->buttons[3]->x, tw + 5);
    EXPECT_EQ(q->buttons[3]->y, 100 - th);
    EXPECT_EQ(q->buttons[4]->x, 150 - tw - 5 - q->buttons[4]->width);
    EXPECT_EQ(q->parent, owner);
    ASSERT_TRUE(window.SaveFrame("yes-no"));
    // Without a resize button a dialog does not move when dragged.
    window.Drag(q, 20, 30, 80, 70);
    EXPECT_EQ(q->x, 10);
    EXPECT_EQ(q->y, 10);
    // An owner that says no keeps the dialog open.
    ClickButton(q->buttons[3]);
    ASSERT_TRUE(Alive(q));
    EXPECT_EQ(owner->answers, std::vector<int>{7});
    // No closes it without asking the owner.
    ClickButton(q->buttons[4]);
    EXPECT_FALSE(Alive(q));
    EXPECT_EQ(owner->answers.size(), 1u);

    // An OK box at code 2 (centred) closes when its owner agrees.
    auto* agreeing = new Owner(true);
    auto* ok = new HTMLOkGump(agreeing, 30, 30, 200, 120, 9, W(u"Sent.").data());
    ASSERT_NE(ok->buttons[3], nullptr);
    EXPECT_EQ(ok->buttons[3]->x, (200 - ok->buttons[3]->width) / 2);
    ClickButton(ok->buttons[3]);
    EXPECT_FALSE(Alive(ok));
    EXPECT_EQ(agreeing->answers, std::vector<int>{9});

    // A right click closes any window of the family.
    auto* lone = new HTMLOkGump(nullptr, 300, 200, 150, 100, 0, W(u"Hello").data());
    window.Click(lone, 40, 40, 2);
    EXPECT_FALSE(Alive(lone));
    delete owner;
    delete agreeing;
}

TEST_F(HTMLWindows, TheDescriptionEditorHandsItsTextToTheOwner) {
    auto* owner = new Owner(true);
    auto* edit = new EditDescriptionGump(owner, 20, 20, 100, 50, 4, W(u"Describe it:").data(), W(u"A rune").data());
    EXPECT_EQ(edit->width, 150);
    EXPECT_EQ(edit->height, 75);
    // At this size the frame leaves the one-line box no room; a larger window places it.
    edit->Relayout(300, 160);
    ASSERT_NE(edit->bodyBox, nullptr);
    EXPECT_EQ(edit->bodyBox->x, tw / 2);
    EXPECT_EQ(edit->bodyBox->y, th + 5 + 31);
    EXPECT_EQ(edit->bodyBox->width, 300 - tw);
    EXPECT_EQ(edit->bodyBox->clearOnFirstClick, 0);
    ASSERT_NE(edit->buttons[3], nullptr);
    // A click at the end of the text, then typed letters go into the box.
    window.Click(edit->bodyBox, edit->bodyBox->width - 6, edit->bodyBox->height / 2);
    window.Type(" stone");
    window.Wait(2);
    ASSERT_TRUE(window.SaveFrame("edit"));
    ClickButton(edit->buttons[3]);
    EXPECT_FALSE(Alive(edit));
    ASSERT_EQ(owner->answers, std::vector<int>{4});
    EXPECT_EQ(owner->values[0], u"A rune stone");
    delete owner;
}

TEST_F(HTMLWindows, ThePageWindowsBackButtonWalksTheHistoryAndItsIconRestores) {
    delete pGMSSock;  // the program's own, replaced by one whose queue the test reads
    pGMSSock = new CGMSSock;  // not connected: the lines wait in its queue
    HTMLHistory::Reset();
    auto* page = new HTMLPageGump(10, 10, 100, 100);
    EXPECT_EQ(page->width, 320);
    EXPECT_EQ(page->height, 160);
    page->Resize(100, 100, 0);
    EXPECT_EQ(page->width, 320);
    EXPECT_EQ(page->height, 160);
    EXPECT_EQ(CGumpManager::htmlPageGump, page);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(page->title)), u"LOADING");
    ASSERT_NE(page->buttons[5], nullptr);
    EXPECT_EQ(page->buttons[5]->x, 320 - tw - 5 - page->buttons[5]->width);
    ASSERT_NE(page->buttons[HTMLGump::kClose], nullptr);
    ASSERT_NE(page->buttons[HTMLGump::kResize], nullptr);
    EXPECT_EQ(page->buttons[HTMLGump::kResize]->x, 320 - page->buttons[HTMLGump::kResize]->width);

    // The fresh window's one entry: the start page asked for, then the button greys.
    ClickButton(page->buttons[5]);
    EXPECT_EQ(Queued(), u"/g start\r\n" + std::u16string(1, u'\0'));
    window.Wait(2);
    EXPECT_EQ(page->buttons[5]->disabled, 1);
    // After a followed link it asks for the first and the second entry in turn.
    HTMLHistory::Push(u"help/rules");
    window.Wait(2);
    EXPECT_EQ(page->buttons[5]->disabled, 0);
    pGMSSock->sendCount = 0;
    for (int i = 0; i < 3; ++i) ClickButton(page->buttons[5]);
    const std::u16string z(1, u'\0');
    EXPECT_EQ(Queued(), u"/g start\r\n" + z + u"/g help/rules\r\n" + z + u"/g start\r\n" + z);

    // Minimised it is the mail icon; a double click brings it back.
    page->Minimize();
    window.Wait(2);
    EXPECT_EQ(page->width, 320);
    window.DoubleClick(page, page->minWidth / 2, page->minHeight / 2);
    EXPECT_EQ(page->minimized, 0);

    // Closed (by a right click) while not in the world: nothing goes to the messenger.
    CApp::inGame = 0;
    pGMSSock->sendCount = 0;
    window.Click(page, 160, 80, 2);
    EXPECT_FALSE(Alive(page));
    EXPECT_EQ(CGumpManager::htmlPageGump, nullptr);
    EXPECT_EQ(pGMSSock->SendCount(), 0);
}

// Links of the page window's body followed by a click as a mouse gives it: the press reaches the
// box and its window (which raises itself and takes the mouse for a drag), and the release must
// still reach the box.
std::vector<std::string> gOpened;
int RecordOpened(const char* address) {
    gOpened.emplace_back(address);
    return 1;
}

TEST_F(HTMLWindows, ThePageWindowsLinksAreFollowedByAClick) {
    delete pGMSSock;
    pGMSSock = new CGMSSock;  // not connected: the lines wait in its queue
    HTMLHistory::Reset();
    gOpened.clear();
    HTMLBox::openWebPage = RecordOpened;
    auto* page = new HTMLPageGump(10, 10, 400, 300);
    page->SetPage(W(u"<TITLE>News</TITLE><BODY><A INT HREF=\"help/rules\">the rules</A><BR>"
                    u"<A HREF=\"https://www.norvane.invalid/news\">the news</A></BODY>").data());
    window.Wait(2);
    HTMLDocument* doc = page->bodyBox->document;
    ASSERT_EQ(doc->anchorCount, 2);
    ASSERT_GE(doc->anchors[0].rectCount, 1);
    ASSERT_GE(doc->anchors[1].rectCount, 1);
    pGMSSock->sendCount = 0;
    const HTMLRect rules = doc->anchors[0].rects[0];
    window.Click(page->bodyBox, (rules.left + rules.right) / 2, (rules.top + rules.bottom) / 2);
    EXPECT_EQ(Queued(), u"/g help/rules\r\n" + std::u16string(1, u'\0'));
    const HTMLRect news = doc->anchors[1].rects[0];
    window.Click(page->bodyBox, (news.left + news.right) / 2, (news.top + news.bottom) / 2);
    EXPECT_EQ(gOpened, std::vector<std::string>{"https://www.norvane.invalid/news"});
    // The window did not move with the clicks, and the mouse is free again.
    EXPECT_EQ(page->x, 10);
    EXPECT_EQ(page->y, 10);
    EXPECT_EQ(MouseManager::pCapture, nullptr);
    HTMLBox::openWebPage = nullptr;
    delete page;
}

} // namespace
