/*
 * Puts a solid-colour host gump over the running program, feeds input through ProgramDriver's
 * steps and reads pixels back from the last frame read. Start must succeed before controls are
 * placed, because until then there is no host to hold them. Points are given relative to a gump
 * and pass through ToScreen, both for input and for pixel reads. Callbacks from the host's
 * controls arrive in HostGump, which forwards each one to Notify, where it is stored and then
 * handed to the test's own callback.
 */
#include "support/TestWindow.h"

#include <gtest/gtest.h>

#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "gump/MouseManager.h"
#include "render/Bmp.h"

namespace nvtest {
namespace {
// A plain panel: one frame of the background colour, no colour key, and a press on its own
// background lets the mouse go again on release.
class HostGump : public CGump {
public:
    // The host keeps a reference to its TestWindow, so the window has to outlive the gump.
    HostGump(TestWindow& window, int x, int y, int w, int h, uint16_t colour)
        : CGump(x, y, nullptr, nullptr, 1, w, h), window(window) {
        name = "test window";
        frames[0].pBMP = CreateBMP(w, h);
        // The far corner is inclusive: a 560 x 400 panel is filled from 0, 0 to 559, 399.
        BmpFillRect(0, 0, w - 1, h - 1, colour, frames[0].pBMP);
    }
    bool UsesColorKey() const override { return false; }
    // Code under test may close all windows; the host stays out of that, so host_ and the controls
    // in it remain usable.
    bool IsClosedByCloseAll() const override { return false; }
    void OnLButtonUp(int, int) override { MouseManager::SetCapture(nullptr); }
    void OnRButtonUp(int, int) override { MouseManager::SetCapture(nullptr); }
    void OnChildChanged(CGump* c) override { window.Notify("Changed", c); }
    void OnFieldClick(CGump* c) override { window.Notify("Click", c); }
    void OnFieldDoubleClick(CGump* c) override { window.Notify("DoubleClick", c); }
    void OnFieldListRequest(CGump* c) override { window.Notify("ListRequest", c); }
    void OnChoiceClosed(CGump* c) override { window.Notify("ChoiceClosed", c); }
    // Tab, Enter and Escape name no control, so a CountNotices call that asks for a particular
    // child does not count them.
    void OnTab() override { window.Notify("Tab", nullptr); }
    void OnEnter() override { window.Notify("Enter", nullptr); }
    void OnEscape() override { window.Notify("Escape", nullptr); }
    TestWindow& window;
};
} // namespace

TestWindow::TestWindow() : TestWindow(Options{}) {}
// options_ is declared before program_ and so is built first; program_ therefore reads the stored
// copy, not the argument that was just moved from.
TestWindow::TestWindow(Options options) : options_(std::move(options)), program_(options_.program) {}
TestWindow::~TestWindow() = default;

bool TestWindow::Start() {
    if (!program_.Start()) return false;
    host_ = new HostGump(*this, options_.x, options_.y, options_.width, options_.height, options_.background);
    CGumpManager::AddGump(host_, nullptr);
    // One tick runs with the host linked in before the test gets control.
    program_.WaitTicks(1);
    return true;
}

int TestWindow::Stop() {
    // The pointer is dropped before the program shuts down, so Host() gives null afterwards
    // instead of a gump from the ended run.
    host_ = nullptr;
    return program_.Stop();
}

// The notice is stored before the callback runs, so a callback that looks at Notices() already
// finds it there.
void TestWindow::Notify(const std::string& what, CGump* child) {
    notices_.push_back({what, child});
    if (onNotice) onNotice(notices_.back());
}

// A null child matches every sender. After Changed(a), Changed(b) and Click(a), counting "Changed"
// gives 2, and counting it for a gives 1. Only the pointers are compared; the child is not read.
int TestWindow::CountNotices(const std::string& what, const CGump* child) const {
    int n = 0;
    for (const Notice& e : notices_) n += e.what == what && (!child || e.child == child);
    return n;
}

void TestWindow::place(CGump* control, CGump* parent) {
    CGumpManager::AddGump(control, parent ? parent : host_);
}

// Converts in place: x and y go in as gump coordinates and come out as screen coordinates.
void TestWindow::ToScreen(const CGump* g, int* x, int* y) const {
    CGump::GumpToScreenCoords(g ? g : host_, x, y);
}

void TestWindow::MoveTo(const CGump* g, int x, int y) {
    ToScreen(g, &x, &y);
    program_.Run({InputStep::Move(x, y), InputStep::Wait(1)});
}
void TestWindow::Press(int button) { program_.Do(InputStep::Press(button)); }
void TestWindow::Release(int button) { program_.Do(InputStep::Release(button)); }

// Press and release go in one run with no tick between them; the closing tick lets the program act
// on the click before the test checks its result.
void TestWindow::Click(const CGump* g, int x, int y, int button) {
    MoveTo(g, x, y);
    program_.Run({InputStep::Press(button), InputStep::Release(button), InputStep::Wait(1)});
}

void TestWindow::DoubleClick(const CGump* g, int x, int y) {
    MoveTo(g, x, y);
    program_.Run({InputStep::Press(), InputStep::Release(), InputStep::Press(), InputStep::Release(),
                  InputStep::Wait(1)});
}

void TestWindow::Drag(const CGump* g, int x0, int y0, int x1, int y1, int steps) {
    if (steps < 1) steps = 1;
    // Both ends are converted before the press, so the path stays fixed on the screen even when
    // the drag moves g itself.
    int sx0 = x0, sy0 = y0, sx1 = x1, sy1 = y1;
    ToScreen(g, &sx0, &sy0);
    ToScreen(g, &sx1, &sy1);
    program_.Run({InputStep::Move(sx0, sy0), InputStep::Wait(1), InputStep::Press(), InputStep::Wait(1)});
    // Multiplying before dividing makes the last step land exactly on the end point. From 10 to 31
    // in 4 steps, x takes 15, 20, 25 and 31.
    for (int i = 1; i <= steps; ++i)
        program_.Run({InputStep::Move(sx0 + (sx1 - sx0) * i / steps, sy0 + (sy1 - sy0) * i / steps),
                      InputStep::Wait(1)});
    program_.Run({InputStep::Release(), InputStep::Wait(1)});
}

void TestWindow::Type(const std::string& utf8) { program_.Run({InputStep::Text(utf8), InputStep::Wait(1)}); }
void TestWindow::Key(int usage, uint32_t mods) { program_.Run({InputStep::Key(usage, mods), InputStep::Wait(1)}); }

void TestWindow::Wheel(const CGump* g, int x, int y, int notches) {
    MoveTo(g, x, y);
    program_.Run({InputStep::Wheel(notches), InputStep::Wait(1)});
}

void TestWindow::Wait(int ticks) { program_.WaitTicks(ticks); }

bool TestWindow::SaveFrame(const std::string& label) {
    program_.WaitTicks(1);
    return program_.SaveFrame(label);
}

bool TestWindow::ReadFrame() {
    program_.WaitTicks(1);
    return program_.ReadFrame();
}

// The pixel comes from the frame last read, but the point is converted with the gump's present
// position; after a gump moves, read a new frame first.
uint16_t TestWindow::Pixel(const CGump* g, int x, int y) const {
    ToScreen(g, &x, &y);
    return program_.Pixel(x, y);
}

// The right and bottom edges are excluded, so the result holds (x1 - x0) * (y1 - y0) pixels, and
// the one at x, y is at index (y - y0) * (x1 - x0) + x - x0.
std::vector<uint16_t> TestWindow::Area(const CGump* g, int x0, int y0, int x1, int y1) const {
    std::vector<uint16_t> v;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) v.push_back(Pixel(g, x, y));
    return v;
}

int TestWindow::Count(const CGump* g, int x0, int y0, int x1, int y1, uint16_t colour) const {
    int n = 0;
    for (uint16_t p : Area(g, x0, y0, x1, y1)) n += p == colour;
    return n;
}

// Takes the matches from the area: in a 10 x 10 rectangle with 37 matching pixels the answer is
// 63. Points off the screen read as 0 and count as that colour.
int TestWindow::CountOther(const CGump* g, int x0, int y0, int x1, int y1, uint16_t colour) const {
    return (x1 - x0) * (y1 - y0) - Count(g, x0, y0, x1, y1, colour);
}

} // namespace nvtest
