#pragma once
// A host window for one control under test, inside the whole program: ProgramDriver starts the
// program the production way on the null backend, and a plain window of a solid colour opens on
// top of whatever it shows (the login screen). The test places its control in the host, then
// clicks, drags and types at it through the platform event queue, and reads the presented frame
// back, in the coordinates of the host or of any gump in it. What the controls placed directly
// in the host report to their owner (a change, a click, a list request, Enter, ...) is recorded
// as a notice, and a test can answer it (open a list on a list request, say).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/ProgramDriver.h"

class CGump;

namespace nvtest {

class TestWindow {
public:
    struct Options {
        int x = 40, y = 40, width = 560, height = 400;
        uint16_t background = 0x0C63;  // a dark grey (5-5-5) that no control art uses
        ProgramDriver::Options program;
        Options() { program.withShard = false; }
    };
    TestWindow();
    explicit TestWindow(Options options);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    // Starts the program and opens the host on top; false (with a test failure) when either fails.
    bool Start();
    // Closes the program the way the player does; its exit code.
    int Stop();

    ProgramDriver& Program() { return program_; }
    // The host window: controls placed in it take its coordinates.
    CGump* Host() const { return host_; }
    // Links a control into the host (or into parent, a gump inside it) and returns it.
    template <class T>
    T* Place(T* control, CGump* parent = nullptr) {
        place(control, parent);
        return control;
    }

    // ---- what the host's own controls told it, in order
    struct Notice {
        std::string what;  // "Changed", "Click", "DoubleClick", "ListRequest", "ChoiceClosed", "Tab", "Enter", "Escape"
        CGump* child;      // the control (null for Tab, Enter and Escape)
    };
    const std::vector<Notice>& Notices() const { return notices_; }
    int CountNotices(const std::string& what, const CGump* child = nullptr) const;
    void ClearNotices() { notices_.clear(); }
    // Runs after each notice is recorded.
    std::function<void(const Notice&)> onNotice;
    void Notify(const std::string& what, CGump* child);

    // ---- input, at a point of gump g (the host when null); every step is handled before the next.
    // The pointer goes there and rests a tick, as a hand does before it presses.
    void MoveTo(const CGump* g, int x, int y);
    void Press(int button = 1);
    void Release(int button = 1);
    void Click(const CGump* g, int x, int y, int button = 1);
    // Two clicks without a tick between them (within any double-click time).
    void DoubleClick(const CGump* g, int x, int y);
    // Press at one point, move in steps (each one resting a tick) to the other, release there.
    void Drag(const CGump* g, int x0, int y0, int x1, int y1, int steps = 4);
    void Type(const std::string& utf8);
    void Key(int usage, uint32_t mods = 0);
    void Wheel(const CGump* g, int x, int y, int notches);
    void Wait(int ticks = 1);

    // ---- the frame, after a tick has drawn it
    // Reads the frame (one tick run first so that the last input shows) and saves it as
    // frames/<suite>.<test>[-label].png in the build folder.
    bool SaveFrame(const std::string& label = "");
    // Reads the frame without saving it.
    bool ReadFrame();
    // The pixel (5-5-5) at a point of gump g in the frame last read; 0 off the screen.
    uint16_t Pixel(const CGump* g, int x, int y) const;
    // How many pixels of the rectangle [x0, x1) x [y0, y1) of gump g have the colour; and how
    // many differ from it.
    int Count(const CGump* g, int x0, int y0, int x1, int y1, uint16_t colour) const;
    int CountOther(const CGump* g, int x0, int y0, int x1, int y1, uint16_t colour) const;
    // The pixels of a rectangle of gump g, row by row: two frames compared show a change.
    std::vector<uint16_t> Area(const CGump* g, int x0, int y0, int x1, int y1) const;
    uint16_t Background() const { return options_.background; }

    // Screen point of a point of gump g (the host when null).
    void ToScreen(const CGump* g, int* x, int* y) const;

private:
    void place(CGump* control, CGump* parent);
    Options options_;
    ProgramDriver program_;
    CGump* host_ = nullptr;
    std::vector<Notice> notices_;
};

} // namespace nvtest
