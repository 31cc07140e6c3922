#pragma once
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clipboard.h"
#include "platform/Display.h"
#include "platform/Events.h"
#include "platform/FrameShadow.h"
#include "platform/Timer.h"

// The headless backends: everything happens in memory, and tests reach in to read the frame,
// inject events, move the clock and fire the timer.
namespace nvplatform {

class NullDisplay : public Display {
public:
    struct Box {
        std::string text, caption;
        MessageBoxKind kind;
    };

    bool createWindow(const std::string& title, int w, int h) override;
    void destroyWindow() override { open_ = false; }
    bool hasWindow() const override { return open_; }
    void show() override { shown_ = true; }
    void setTitle(const std::string& t) override { title_ = t; }
    std::string title() const override { return title_; }
    void setPosition(int x, int y) override { x_ = x, y_ = y; }
    void getPosition(int& x, int& y) const override { x = x_, y = y_; }
    void setClientSize(int w, int h) override { w_ = w, h_ = h; }
    void getClientSize(int& w, int& h) const override { w = w_, h = h_; }
    void frameMetrics(int& fw, int& fh, int& ch) const override { fw = 4, fh = 4, ch = 20; }
    void screenSize(int& w, int& h) const override { w = screenW, h = screenH; }
    int desktopBitsPerPixel() const override { return bitsPerPixel; }
    bool setFullScreen(bool on, int w, int h) override;
    bool isFullScreen() const override { return fullScreen_; }
    bool isMinimized() const override { return minimized || !shown_; }
    void maximize() override { maximized = !fullScreen_; }
    bool isMaximized() const override { return maximized; }
    void present(const uint16_t* pixels, int w, int h, int pitch, PixelFormat f) override;
    void presentRing(const uint16_t* buffer, int w, int h, int ringOffset, PixelFormat f) override;
    // Takes the whole frame as presentRing does, and counts the pixels that changed outside the
    // rectangles the caller named: a window that looks only inside them would miss those.
    void presentRingChanged(const uint16_t* buffer, int w, int h, int ringOffset, PixelFormat f, const Rect* changed,
                            size_t count) override;
    bool presentRects(const uint16_t* pixels, int w, int h, int pitch, PixelFormat f, const Rect* rects,
                      size_t count) override;
    bool presentedFrame(int& w, int& h, PixelFormat& f) const override;
    bool readBack(std::vector<uint16_t>& px, int& w, int& h) const override;
    bool readBackRect(const Rect& r, uint16_t* out, int outPitch) const override;
    void showSystemCursor(bool s) override {
        cursorShown = s;
        ++cursorCalls;
    }
    void setWaitCursor(bool w) override { waitCursor = w; }
    bool hasKeyboardFocus() const override { return focus; }
    void takeKeyboardFocus() override { focus = true; }
    void pointerPosition(int& x, int& y) const override { x = pointerX, y = pointerY; }
    void captureMouse(bool on) override { captured = on; }
    void messageBox(const std::string& text, const std::string& caption, MessageBoxKind kind) override;

    // What tests set and read.
    int screenW = 1024, screenH = 768, bitsPerPixel = 32;
    bool cursorShown = true, waitCursor = false, focus = true, captured = false;
    bool minimized = false, maximized = false;
    int cursorCalls = 0;  // showSystemCursor calls, shown or hidden
    int pointerX = 0, pointerY = 0;
    int presentCount = 0;
    // What reached the window, as a window system would be sent it: the pixels that changed
    // (all presents together) and the rectangles of the last present (none when nothing changed).
    size_t pixelsShown = 0;
    std::vector<Rect> lastRects;
    // Frames presented with their changed rectangles named, and the pixels of those frames
    // that changed outside them (a fault of whoever named them).
    int namedChangePresents = 0;
    size_t pixelsChangedOutsideNamed = 0;
    bool boxesToStderr = true;
    std::vector<Box> boxes;

private:
    bool open_ = false, shown_ = false, fullScreen_ = false;
    std::string title_;
    int x_ = 0, y_ = 0, w_ = 0, h_ = 0;
    void recordShown();
    FrameShadow frame_;
};

class NullEvents : public Events {
public:
    bool poll(Event& out) override;
    bool pending() override;
    uint32_t modifierState() const override { return mods; }
    // Injected events come out in order, after anything posted from other threads.
    void inject(const Event& e);
    // Sleeps on the clock: the whole time, or at most idleStepMs of it when that is set (a
    // script written against a loop that woke every millisecond keeps its timing).
    bool waitFor(uint32_t ms, Clock& clock) override;
    bool waitForAny(uint32_t ms, Clock& clock, const WaitSocket* sockets, int count) override;
    uint32_t idleStepMs = 0;
    // The waits begun so far: each one is a sleep of the main thread and the wake-up after it.
    long waits = 0;
    uint32_t mods = 0;
    // The window whose pointer follows the mouse events taken from the queue, as the system's
    // pointer would (null: none).
    NullDisplay* pointerOf = nullptr;

private:
    std::mutex lock_;
    std::deque<Event> queue_;
};

// A timer that fires only when a test calls fire().
class NullTimer : public Timer {
public:
    unsigned start(uint32_t periodMs, Callback cb, uintptr_t user) override;
    void kill(unsigned id) override;
    void setPeriod(unsigned id, uint32_t periodMs) override;
    // Runs every live timer's callback once.
    void fire();
    size_t liveCount() const { return timers_.size(); }
    // The period of a live timer (0: no such timer).
    uint32_t periodOf(unsigned id) const;

private:
    struct Entry {
        Callback cb;
        uintptr_t user;
        uint32_t period;
    };
    std::map<unsigned, Entry> timers_;
    unsigned next_ = 1;
};

class NullClipboard : public Clipboard {
public:
    std::optional<std::string> getText() override { return text; }
    bool setText(const std::string& t) override {
        text = t;
        return true;
    }
    std::optional<std::string> text;
};

} // namespace nvplatform
