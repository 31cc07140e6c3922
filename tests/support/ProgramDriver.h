#pragma once
// The whole program for end-to-end tests: WinMain's start-up on the null backend (with a manual
// clock and a timer that fires only when told), a settings file pointing at a synthetic install
// written by norvane-mkdata into a temporary folder, login.cfg pointing at a test shard on an
// ephemeral port. A script of input events goes in through the platform's event queue; between
// steps the test reads the presented frame, the gumps and what the shard received. Nothing of
// the program's own wiring is replaced.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Events.h"
#include "tools/testshard/lib/TestShard.h"

namespace nvplatform {
class NullDisplay;
class NullEvents;
class NullTimer;
class NullClipboard;
class ManualClock;
struct Platform;
} // namespace nvplatform

namespace nvtest {

// One step of an input script.
struct InputStep {
    enum class Kind { Move, Press, Release, Key, Text, Wheel, Wait, FireTimer };
    Kind kind = Kind::Wait;
    int x = 0, y = 0;
    int button = 1;       // 1 left, 2 right
    int usage = 0;        // keyboard usage (SDL scancode numbering)
    uint32_t mods = 0;    // nvplatform::kMod* held during the key
    std::string text;     // UTF-8
    int amount = 0;       // ticks to wait, wheel notches, timer firings

    static InputStep Of(Kind k) { InputStep s; s.kind = k; return s; }
    static InputStep Move(int x, int y) { InputStep s = Of(Kind::Move); s.x = x; s.y = y; return s; }
    static InputStep Press(int button = 1) { InputStep s = Of(Kind::Press); s.button = button; return s; }
    static InputStep Release(int button = 1) { InputStep s = Of(Kind::Release); s.button = button; return s; }
    static InputStep Key(int usage, uint32_t mods = 0) { InputStep s = Of(Kind::Key); s.usage = usage; s.mods = mods; return s; }
    static InputStep Text(std::string t) { InputStep s = Of(Kind::Text); s.text = std::move(t); return s; }
    static InputStep Wheel(int notches) { InputStep s = Of(Kind::Wheel); s.amount = notches; return s; }
    static InputStep Wait(int ticks) { InputStep s = Of(Kind::Wait); s.amount = ticks; return s; }
    static InputStep FireTimer(int times = 1) { InputStep s = Of(Kind::FireTimer); s.amount = times; return s; }
};

// Keyboard usages the scripts name most.
namespace usage {
constexpr int A = 4, Enter = 40, Escape = 41, Backspace = 42, Tab = 43, Space = 44, Right = 79, Left = 80,
              Down = 81, Up = 82, Home = 74, End = 77, Delete = 76, F1 = 58;
}

class ProgramDriver {
public:
    struct Options {
        bool withShard = true;
        testshard::ShardOptions shard;
        // Extra nv.cfg lines (name, value), written over the install's own.
        std::vector<std::pair<std::string, std::string>> config;
        // The main loop's idle waits as the program has them (to the next tick); otherwise an
        // idle pass moves the clock by 1 ms, the timing the scripts were written against.
        bool wholeIdleWaits = false;
        // Changes to the written install before the program starts (files added or removed).
        std::function<void(const std::string& installDir)> prepareInstall;
        // The null window and event queue before the program starts: events waiting as if
        // typed before the first frame, a window the player keeps minimised.
        std::function<void(nvplatform::NullDisplay&, nvplatform::NullEvents&)> preparePlatform;
        // A folder of the test's own: the run's files go there and stay after it. An install
        // already in it (from an earlier run) is used again, as a player starts the program a
        // second time.
        std::string folder;
    };
    ProgramDriver();
    explicit ProgramDriver(Options options);
    ~ProgramDriver();
    ProgramDriver(const ProgramDriver&) = delete;
    ProgramDriver& operator=(const ProgramDriver&) = delete;

    // Writes the install, starts the shard and the program, and runs until the first frame is
    // presented. False (with a test failure) when any of it fails.
    bool Start();
    // Closes the window the way the player does, runs the loop to its end, WinMain's clean-up
    // and the exit handlers; returns the exit code (-1 when the program was not running).
    int Stop();
    bool Running() const { return running_; }

    // Runs a script; each input step is handled by the program before the next one starts.
    void Run(const std::vector<InputStep>& script);
    void Do(const InputStep& step) { Run({step}); }
    // Runs main loop passes until n frame ticks have run.
    void WaitTicks(int n);
    // Runs main loop passes until done() holds or n ticks have run; whether it held.
    template <class Done>
    bool WaitUntil(Done done, int maxTicks = 100) {
        for (int i = 0; i < maxTicks; ++i) {
            if (done()) return true;
            WaitTicks(1);
        }
        return done();
    }

    // The last presented frame (read back from the window).
    bool ReadFrame();
    const std::vector<uint16_t>& Frame() const { return frame_; }
    int FrameWidth() const { return frameW_; }
    int FrameHeight() const { return frameH_; }
    // The pixel at (x, y) of the last frame read, as 5-5-5; 0 outside it.
    uint16_t Pixel(int x, int y) const;
    // Reads the frame and saves it as frames/<suite>.<test>[-label].png in the build folder.
    bool SaveFrame(const std::string& label = "");
    int PresentCount() const;

    testshard::TestShard* Shard() { return shard_.get(); }
    testshard::ShardRecord ShardSeen() const;
    nvplatform::NullDisplay& Display() { return *display_; }
    nvplatform::NullClipboard& Clipboard() { return *clipboard_; }
    nvplatform::NullTimer& Timer() { return *timer_; }
    const std::string& InstallDir() const { return installDir_; }
    long TicksRun() const { return ticks_; }
    // Main loop passes run so far (each one wakes the program once), and the program's clock.
    long PassesRun() const { return passes_; }
    // Waits of the main thread begun so far (each one a sleep and the wake-up after it).
    long WaitsRun() const;
    uint32_t ClockNow() const;

private:
    void pass();
    void inject(const nvplatform::Event& e);
    void handleInputs();

    Options options_;
    std::string dir_, installDir_, oldCwd_;
    std::unique_ptr<testshard::TestShard> shard_;
    std::unique_ptr<nvplatform::Platform> oldPlatform_;
    nvplatform::NullDisplay* display_ = nullptr;
    nvplatform::NullEvents* events_ = nullptr;
    nvplatform::NullTimer* timer_ = nullptr;
    nvplatform::NullClipboard* clipboard_ = nullptr;
    nvplatform::ManualClock* clock_ = nullptr;
    struct Loop;
    std::unique_ptr<Loop> loop_;
    bool running_ = false;
    bool exited_ = false;
    long passes_ = 0;
    int exitCode_ = -1;
    long ticks_ = 0;
    int pointerX_ = 0, pointerY_ = 0;
    std::vector<uint16_t> frame_;
    int frameW_ = 0, frameH_ = 0;
    bool frame565_ = false;
};

} // namespace nvtest
