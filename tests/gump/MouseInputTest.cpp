// Mouse input to the gumps through MouseManager: capture on press, release by the gump, hover
// and leave once per tick, drag and tick events, speech gumps passed over by right clicks, the
// popup help window's rules, gumps deleting themselves or others during the walk, and stale
// capture pointers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CApp.h"
#include "core/Globals.h"
#include "core/NVReport.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "gump/MouseManager.h"
#include "support/GumpInputFixture.h"

namespace {

// Shared by all Rec gumps and kept outside them, so what a gump wrote can still be read after it
// has been deleted. The order of entries is the order of the calls, and the tests compare it
// exactly. SetUp empties it, since it outlives each test.
std::vector<std::string> gLog;

// A rectangle that is hit everywhere inside and writes each event with its point.
struct Rec : CGump {
    Rec(const char* n, int bx, int by, int w, int h) : CGump(bx, by, nullptr, nullptr, 1, w, h), tag(n) {}
    bool UsesColorKey() const override { return false; }
    void note(const char* what, int px, int py) { gLog.push_back(tag + "." + what + "(" + std::to_string(px) + "," + std::to_string(py) + ")"); }
    void note(const char* what) { gLog.push_back(tag + "." + what); }
    void OnLButtonDown(int px, int py) override { note("LDown", px, py); }
    void OnLButtonUp(int px, int py) override {
        note("LUp", px, py);
        // Off by default, so a Rec normally keeps the capture after the release and a test can see
        // whether MouseManager or the gump itself let go of it.
        if (releaseOnUp) MouseManager::SetCapture(nullptr);
    }
    void OnRButtonDown(int px, int py) override { note("RDown", px, py); }
    void OnRButtonUp(int px, int py) override { note("RUp", px, py); }
    void OnMouseOver(int px, int py) override { note("Over", px, py); }
    void OnMouseLeave() override {
        note("Leave");
        // Deletes another gump in the middle of MouseManager's own tick. The pointer is cleared
        // afterwards so that a second leave does not delete the same gump again.
        if (victim) {
            delete victim;
            victim = nullptr;
        }
    }
    void OnDrag(int px, int py) override { note("Drag", px, py); }
    void OnMouseTick() override { note("Tick"); }
    // The wheel's delta becomes part of the event name: -120 at (30,40) on gump a is written as
    // "a.Wheel-120(30,40)".
    void OnWheel(int px, int py, int d) override { note(("Wheel" + std::to_string(d)).c_str(), px, py); }
    bool IsBarkGump() const override { return bark; }
    std::string tag;
    bool releaseOnUp = false;
    bool bark = false;
    CGump* victim = nullptr;
};

class MouseInputTest : public nvtest::GumpInputTest {
protected:
    void SetUp() override {
        GumpInputTest::SetUp();
        // The sink holds this fixture's address, so TearDown has to remove it before the fixture
        // goes. It is removed after the base TearDown, so reports made while the gumps are cleaned
        // up still have a place to go.
        NVReport::setSink([this](NVReportLevel, const std::string& t) { reports.push_back(t); });
        gLog.clear();
    }
    void TearDown() override {
        GumpInputTest::TearDown();
        NVReport::setSink(nullptr);
    }
    // The position is relative to the parent if there is one. Among gumps without a parent, the
    // one added later lies in front where they overlap.
    Rec* add(const char* n, int x, int y, int w, int h, CGump* parent = nullptr) {
        auto* g = new Rec(n, x, y, w, h);
        CGumpManager::AddGump(g, parent);
        return g;
    }
    // Empties the log as it returns it, so each expectation covers only the events since the
    // previous call.
    std::vector<std::string> take() {
        auto v = gLog;
        gLog.clear();
        return v;
    }
    void moveTo(int x, int y) { MouseManager::OnMouseMove(x, y); }
    std::vector<std::string> reports;
};

using V = std::vector<std::string>;

TEST_F(MouseInputTest, PressCapturesTheGumpUnderThePointerUntilItReleases) {
    // Event points are the screen point less the gump's corner: the press gives 110 - 100, 120 -
    // 100 = (10,20), the release 300 - 100, 90 - 100 = (200,-10). Negative values are therefore
    // normal for a captured gump.
    Rec* a = add("a", 100, 100, 50, 40);
    MouseManager::OnLButtonDown(110, 120);
    EXPECT_EQ(MouseManager::pCapture, a);
    // Away from the gump, the release still goes to it, in its coordinates.
    MouseManager::OnLButtonUp(300, 90);
    EXPECT_EQ(take(), (V{"a.LDown(10,20)", "a.LUp(200,-10)"}));
    EXPECT_EQ(MouseManager::pCapture, a) << "the gump releases the capture itself";
    a->releaseOnUp = true;
    MouseManager::OnLButtonDown(0, 0); // the capture takes every press
    MouseManager::OnLButtonUp(0, 0);
    EXPECT_EQ(take(), (V{"a.LDown(-100,-100)", "a.LUp(-100,-100)"}));
    EXPECT_EQ(MouseManager::pCapture, nullptr);

    MouseManager::OnLButtonDown(5, 5); // nothing there
    MouseManager::OnLButtonUp(5, 5);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(MouseManager::pCapture, nullptr);
}

// The press at (25,35) is inside both back and its child, and the child gets it at (5,5). The
// point (160,160) is inside both back and front, and front gets it.
TEST_F(MouseInputTest, ChildrenAndTheFrontGumpTakeThePress) {
    Rec* back = add("back", 0, 0, 200, 200);
    Rec* child = add("child", 20, 30, 40, 40, back);
    add("front", 150, 150, 100, 100);
    MouseManager::OnLButtonDown(25, 35);
    EXPECT_EQ(MouseManager::pCapture, child);
    // Child would otherwise still hold the capture, as no release was sent, and would take the
    // second press as well.
    MouseManager::SetCapture(nullptr);
    MouseManager::OnLButtonDown(160, 160);
    EXPECT_EQ(take(), (V{"child.LDown(5,5)", "front.LDown(10,10)"}));
}

TEST_F(MouseInputTest, RightClicksPassOverSpeechGumps) {
    add("under", 0, 0, 200, 200);
    Rec* bark = add("bark", 10, 10, 50, 20);
    bark->bark = true;
    MouseManager::OnRButtonDown(20, 15);
    MouseManager::OnRButtonUp(20, 15);
    EXPECT_EQ(take(), (V{"under.RDown(20,15)", "under.RUp(20,15)"}));
}

TEST_F(MouseInputTest, TicksHoverLeaveAndDrag) {
    Rec* a = add("a", 0, 0, 100, 100);
    add("b", 200, 0, 100, 100);
    moveTo(10, 20);
    MouseManager::Update();
    EXPECT_EQ(take(), (V{"a.Over(10,20)", "a.Tick"}));
    EXPECT_EQ(CGumpManager::mouseonGump, a);
    moveTo(210, 30);
    MouseManager::Update();
    EXPECT_EQ(take(), (V{"a.Leave", "b.Over(10,30)", "b.Tick"}));

    // A captured gump under the pointer gets the drag and one tick, as it does off the pointer.
    MouseManager::OnLButtonDown(210, 30);
    // Drops the press's own entry, b.LDown(10,30), so that the next comparison starts at the tick.
    take();
    moveTo(220, 40);
    MouseManager::Update();
    EXPECT_EQ(take(), (V{"b.Drag(20,40)", "b.Over(20,40)", "b.Tick"}));
    moveTo(500, 400); // off every gump
    MouseManager::Update();
    // The drag goes on in b's coordinates, 500 - 200 = 300, even though the pointer has left it.
    // Leaving is told once and the captured gump still gets its tick, but mouseonGump no longer
    // names it.
    EXPECT_EQ(take(), (V{"b.Drag(300,400)", "b.Leave", "b.Tick"}));
    EXPECT_EQ(CGumpManager::mouseonGump, nullptr);
}

TEST_F(MouseInputTest, LeaveHandlerDeletingTheNextGumpIsSafe) {
    Rec* a = add("a", 0, 0, 100, 100);
    Rec* b = add("b", 200, 0, 100, 100);
    moveTo(10, 10);
    MouseManager::Update();
    // So b dies inside Update, after a's leave and before its own turn. The log must then hold
    // neither b.Over nor b.Tick, and mouseonGump must not keep the deleted address.
    a->victim = b; // leaving a closes b, the gump now under the pointer
    moveTo(210, 10);
    take();
    MouseManager::Update();
    EXPECT_EQ(take(), (V{"a.Leave"}));
    EXPECT_EQ(CGumpManager::mouseonGump, nullptr);
}

TEST_F(MouseInputTest, StaleCaptureIsDroppedWithAReport) {
    add("a", 0, 0, 100, 100);
    // Real memory that stays readable but was never added to the manager, so the pointer can only
    // be rejected by looking it up among the known gumps. It is static so that its address stays
    // good for the whole test.
    static int notAGump[64];
    // Written directly into the field, because SetCapture refuses such a pointer, as the second
    // half of the test shows.
    MouseManager::pCapture = reinterpret_cast<CGump*>(notAGump);
    MouseManager::OnLButtonUp(10, 10);
    EXPECT_EQ(MouseManager::pCapture, nullptr);
    ASSERT_FALSE(reports.empty());
    EXPECT_NE(reports.back().find("MouseManager::OnLButtonUp: either pointer 'pCapture' is not valid"), std::string::npos);
    MouseManager::SetCapture(reinterpret_cast<CGump*>(notAGump));
    EXPECT_EQ(MouseManager::pCapture, nullptr);
    EXPECT_NE(reports.back().find("MouseManager::SetCapture"), std::string::npos);
    // A deleted capture gump released itself.
    Rec* b = add("b", 0, 0, 10, 10);
    MouseManager::OnLButtonDown(1, 1);
    EXPECT_EQ(MouseManager::pCapture, b);
    // No release and no SetCapture come before the delete, so the capture can only be cleared by
    // the deletion itself.
    delete b;
    EXPECT_EQ(MouseManager::pCapture, nullptr);
}

TEST_F(MouseInputTest, HelpWindowClosesOnARightClickAndReleasesItsChildren) {
    Rec* help = add("help", 100, 100, 80, 60);
    CGumpManager::helpTextGump = help;
    Rec* child = add("child", 10, 10, 20, 20, help);
    MouseManager::OnLButtonDown(115, 115);
    EXPECT_EQ(MouseManager::pCapture, child);
    // The child's corner on the screen is (110,110), so an ordinary captured gump would be told
    // (30,40) here. Below the help window the release passes the raw screen point instead, and
    // MouseManager then drops the capture, as this Rec does not do it.
    MouseManager::OnLButtonUp(140, 150);
    EXPECT_EQ(take(), (V{"child.LDown(5,5)", "child.LUp(140,150)"})) << "the screen point, then released";
    EXPECT_EQ(MouseManager::pCapture, nullptr);

    // The pointer stays inside: the window stays at the tick; a right click inside closes it.
    moveTo(150, 150);
    MouseManager::Update();
    EXPECT_EQ(CGumpManager::helpTextGump, help);
    // The window covers 100..179 by 100..159 and its child 110..129 each way, so (150,150) hits
    // the window itself. Closing it must also clear helpTextGump, and as it was the only gump
    // without a parent, firstGump ends up null.
    MouseManager::OnRButtonDown(150, 150);
    MouseManager::OnRButtonUp(150, 150);
    EXPECT_EQ(CGumpManager::helpTextGump, nullptr);
    EXPECT_EQ(CGumpManager::firstGump, nullptr);
}

TEST_F(MouseInputTest, HelpWindowGoesWhenThePointerLeavesIt) {
    Rec* help = add("help", 100, 100, 80, 60);
    CGumpManager::helpTextGump = help;
    // Set here so that the test does not depend on a value left from elsewhere.
    CApp::popupHelpSticky = 0;
    // The point equals the window's left and top, and that already counts as having left it, while
    // (150,150) in the test before counts as inside.
    moveTo(100, 100); // on its edge: not strictly inside
    MouseManager::Update();
    EXPECT_EQ(CGumpManager::helpTextGump, nullptr);
}

TEST_F(MouseInputTest, ModalGumpTakesEveryPress) {
    add("other", 0, 0, 640, 480);
    Rec* modal = add("modal", 300, 200, 50, 50);
    CGumpManager::modalGump = modal;
    // This point lies on other, yet nobody is captured and nothing is logged: a press beside the
    // modal gump is swallowed, not passed to what is below. Only the press at (310,210), inside
    // modal, arrives, as (10,10).
    MouseManager::OnLButtonDown(10, 10);
    EXPECT_EQ(MouseManager::pCapture, nullptr);
    MouseManager::OnLButtonDown(310, 210);
    EXPECT_EQ(take(), (V{"modal.LDown(10,10)"}));
    // Set by hand above, so it is put back by hand before the fixture's TearDown runs.
    CGumpManager::modalGump = nullptr;
}

TEST_F(MouseInputTest, WheelGoesToTheGumpUnderThePointer) {
    add("a", 0, 0, 100, 100);
    MouseManager::OnWheel(30, 40, -120);
    // Right of a, which ends at x = 99, so no gump is hit and the turn leaves no entry.
    MouseManager::OnWheel(300, 40, 120);
    EXPECT_EQ(take(), (V{"a.Wheel-120(30,40)"}));
}
} // namespace
