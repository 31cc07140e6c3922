// The SDL window's pointer on a real X display: after each far jump of the pointer (one motion,
// as a remote desktop or a tablet's driver moves it through the X test extension), the position
// the window reports is where the motion put it. Skipped without an X display and xdotool.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/Process.h"
#include "platform/sdl/SdlBackend.h"

// The session bus library keeps one buffer for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {
using namespace nvplatform;

// Moves the X pointer to a point of the screen; true when xdotool did it.
bool MovePointer(int x, int y) {
    const int pid = Process::start({"/usr/bin/xdotool", "mousemove", std::to_string(x), std::to_string(y)}, "");
    const auto code = pid > 0 ? Process::wait(pid, 30000) : std::nullopt;
    return code && *code == 0;
}

// Runs the window's events until a motion to x, y has come (or many waits passed without it).
bool MotionArrives(SdlEvents& events, Clock& clock, int x, int y) {
    for (int wait = 0; wait < 200; ++wait) {
        Event e;
        while (events.poll(e))
            if (e.type == EventType::MouseMove && e.x == x && e.y == y) return true;
        events.waitFor(50, clock);
    }
    return false;
}

TEST(SdlPointer, AfterEachFarJumpTheWindowReportsThePointerWhereTheMotionPutIt) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display || !std::filesystem::exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "needs an X display and xdotool";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (!SdlAcquireVideo() || SdlHeadlessVideoDriver()) GTEST_SKIP() << "SDL's X11 driver does not start here";
    {
        SdlDisplay d;
        SdlEvents events;
        SystemClock clock;
        ASSERT_TRUE(d.createWindow("pointer jumps", 640, 480));
        d.show();
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(d.window(), &wx, &wy);
        // Across the window and back in single jumps, each one far from the last.
        const int points[][2] = {{20, 30}, {600, 450}, {320, 10}, {5, 470}, {630, 5}, {321, 241}};
        for (const auto& p : points) {
            SCOPED_TRACE(std::to_string(p[0]) + "," + std::to_string(p[1]));
            ASSERT_TRUE(MovePointer(wx + p[0], wy + p[1]));
            ASSERT_TRUE(MotionArrives(events, clock, p[0], p[1]));
            int x = -1, y = -1;
            d.pointerPosition(x, y);
            EXPECT_EQ(x, p[0]);
            EXPECT_EQ(y, p[1]);
        }
        d.destroyWindow();
    }
    SdlReleaseVideo();
}

} // namespace
