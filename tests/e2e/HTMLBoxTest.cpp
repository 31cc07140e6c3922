// The HTML box in the running program: a page with headings, colours, an indented list and a
// link, scrolled by its bar and followed to the browser; and an editable box typed into, its
// placeholder cleared by the first click, a selection cut and pasted back with the keys. Only
// mouse and key events through the platform queue drive it; frames are read back and saved.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "comms/ChatScrollBar.h"
#include "comms/HTMLBox.h"
#include "gump/CGumpManager.h"
#include "gump/CThumbGump.h"
#include "platform/Events.h"
#include "support/BrowserStandIn.h"
#include "support/FrameContrast.h"
#include "support/TestWindow.h"

namespace {

namespace fs = std::filesystem;

const uint16_t* U(const std::u16string& s) { return reinterpret_cast<const uint16_t*>(s.c_str()); }

std::u16string Page() {
    std::u16string page =
        u"<TITLE>Harbour</TITLE><BODY TEXT=NAVY><H1>Harbour news</H1><BR>The tide is <B>high</B> tonight."
        u"<BQ>- cloth<BR>- spices<BR>- rope</BQ>Read the <A HREF=\"https://norvane.invalid/isles\">isles page</A>"
        u" for more.<BR>";
    for (int i = 1; i <= 12; ++i) page += u"Harbour log, entry " + std::u16string(1, char16_t(u'a' + i)) + u"<BR>";
    return page + u"<BASEFONT COLOR=RED>The end of the log.</BODY>";
}

TEST(HTMLBoxE2E, APageScrolledAndFollowedAndABoxTypedInto) {
    nvtest::TestWindow window;
    ASSERT_TRUE(window.Start());
    const fs::path dir = fs::path(NV_BINARY_DIR) / "frames" / ("html-box-browser-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string browser = nvtest::InstallBrowserStandIn(dir);

    auto* page = new HTMLBox(window.Host(), 1, HBF_READ_ONLY, 0);
    page->SetRect(10, 10, 320, 200);
    page->SetText(U(Page()));
    auto* edit = new HTMLBox(window.Host(), 2, 0, 0);
    edit->SetRect(10, 230, 320, 120);
    edit->SetText(U(u"[Enter message here.]"));
    ASSERT_NE(page->scrollBar, nullptr);
    ASSERT_TRUE(window.SaveFrame("page"));

    // The page: navy text, the heading, the green indented list and the blue link are on screen.
    const HTMLRect& r = page->textRect;
    const uint16_t navy = uint16_t(page->document->textColour);
    EXPECT_GT(window.Count(page, r.left, r.top, r.right, r.bottom, navy), 100);
    EXPECT_GT(window.Count(page, r.left + 20, r.top, r.right, r.bottom, 0x01E0), 20);  // the list
    ASSERT_EQ(page->document->anchorCount, 1);
    ASSERT_GE(page->document->anchors[0].rectCount, 1);
    const HTMLRect link = page->document->anchors[0].rects[0];
    EXPECT_GT(window.Count(page, link.left, link.top, link.right, link.bottom, 0x001F), 20);
    EXPECT_EQ(window.Count(page, r.left, r.top, r.right, r.bottom, 0x7C00), 0);  // the red end is below

    // A press and release on the down arrow in one tick steps one line.
    const ChatScrollBar* bar = page->scrollBar;
    const auto before = window.Area(page, r.left, r.top, r.right, r.bottom);
    window.Click(bar, bar->width / 2, bar->height - 4);
    EXPECT_EQ(page->scrollPos, 18);
    ASSERT_TRUE(window.SaveFrame("stepped"));
    EXPECT_NE(window.Area(page, r.left, r.top, r.right, r.bottom), before);
    // The thumb dragged far down in one jump scrolls to the end: the red last line shows.
    const CThumbGump* thumb = bar->thumb;
    window.Drag(thumb, 2, 2, 2, 2 + 400, 1);
    EXPECT_EQ(page->scrollPos, page->scrollRange);
    ASSERT_TRUE(window.SaveFrame("scrolled"));
    EXPECT_GT(window.Count(page, r.left, r.top, r.right, r.bottom, 0x7C00), 20);
    // Back to the top by the thumb, then the link followed.
    int thumbX = 0, thumbY = 0;
    window.ToScreen(bar->thumb, &thumbX, &thumbY);
    window.Drag(bar->thumb, 2, 2, 2, 2 - thumbY, 1);  // to the top of the screen
    EXPECT_EQ(page->scrollPos, 0);
    const HTMLRect shown = page->document->anchors[0].rects[0];
    window.Click(page, (shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2);
    EXPECT_EQ(nvtest::BrowserOpened(dir), browser + "\nhttps://norvane.invalid/isles\n");
    ASSERT_TRUE(window.SaveFrame("visited"));
    EXPECT_EQ(window.Count(page, shown.left, shown.top, shown.right, shown.bottom, 0x001F), 0);
    EXPECT_GT(window.Count(page, shown.left, shown.top, shown.right, shown.bottom, 0x7C00), 20);

    // The editable box: the first click clears the placeholder and takes the keyboard.
    const HTMLRect& e = edit->textRect;
    window.Click(edit, e.left + 40, e.top + 5);
    EXPECT_EQ(CGumpManager::focusGump, edit);
    EXPECT_EQ(edit->EditableText(), u"");
    window.Type("Hello harbour");
    window.Key(nvtest::usage::Enter);
    window.Type("second line");
    EXPECT_EQ(edit->EditableText(), u"Hello harbour\nsecond line");
    ASSERT_TRUE(window.SaveFrame("typed"));
    EXPECT_GT(window.Count(edit, e.left, e.top, e.right, e.top + 18, 1), 40);       // black text, line 1
    EXPECT_GT(window.Count(edit, e.left, e.top + 18, e.right, e.top + 36, 1), 40);  // and line 2
    // Shift+Left four times selects "line"; Shift+Delete cuts it; Home, Shift+Insert pastes it.
    for (int i = 0; i < 4; ++i) window.Key(nvtest::usage::Left, nvplatform::kModShift);
    EXPECT_EQ(edit->caret, 25);
    EXPECT_EQ(edit->selectionEnd, 21);
    ASSERT_TRUE(window.SaveFrame("selected"));
    window.Key(nvtest::usage::Delete, nvplatform::kModShift);
    EXPECT_EQ(edit->EditableText(), u"Hello harbour\nsecond ");
    EXPECT_EQ(HTMLBox::clipboard, u"line");
    window.Key(nvtest::usage::Home);
    window.Key(73 /* Insert */, nvplatform::kModShift);
    EXPECT_EQ(edit->EditableText(), u"lineHello harbour\nsecond ");
    // A second click keeps the text and moves the caret; Escape lets the keyboard go.
    window.Click(edit, e.left + 1, e.top + 18 + 5);
    EXPECT_EQ(edit->EditableText(), u"lineHello harbour\nsecond ");
    EXPECT_EQ(edit->caret, 18);
    window.Key(nvtest::usage::Escape);
    EXPECT_EQ(CGumpManager::focusGump, nullptr);
    EXPECT_EQ(edit->caret, -1);
    ASSERT_TRUE(window.SaveFrame("done"));
    EXPECT_EQ(window.Stop(), 0);
    fs::remove_all(dir);
}

// A one-line box stands on the frame 3000 (shared with the tooltips, the framed fields and the
// drop-down lists) and has no colour of its own: its black text reads on that frame.
TEST(HTMLBoxE2E, AOneLineBoxsTextReadsOnItsFrame) {
    nvtest::TestWindow window;
    ASSERT_TRUE(window.Start());
    auto* line = new HTMLBox(window.Host(), 3, HBF_SINGLE_LINE | HBF_READ_ONLY | HBF_NO_SCROLLBAR, 0);
    line->SetRect(10, 10, 260, 30);
    line->SetText(U(u"A rune stone by the door"));
    ASSERT_EQ(line->frameArt[0], 3000);
    ASSERT_TRUE(window.SaveFrame("one-line"));
    const ClipRect r = line->ScreenRect();
    EXPECT_GE(nvtest::InkContrast(window.Program(), r.left + 5, r.top + 5, r.right - 5, r.bottom - 5), 4.5);
    EXPECT_EQ(window.Stop(), 0);
}

} // namespace
