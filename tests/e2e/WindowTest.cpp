// The SDL backend on a real (or virtual) X display: the window opens with its title and size,
// and a presented 16-bit frame reads back with the pixels that were drawn.
#include "platform/Platform.h"
#include "platform/sdl/SdlBackend.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <thread>

// The session bus library keeps one buffer for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {
using namespace nvplatform;

TEST(SdlWindow, OpensAndPresentsAFrame) {
    const char* xd = std::getenv("DISPLAY");
    const char* wd = std::getenv("WAYLAND_DISPLAY");
    if (!(xd && *xd) && !(wd && *wd)) GTEST_SKIP() << "no display";
    // Video stays up to the end of the program: shutting SDL down unloads the system's display
    // libraries, whose own allocations would then show up as leaks under LeakSanitizer.
    if (!SdlAcquireVideo()) GTEST_SKIP() << "the display cannot be opened";
    SdlDisplay d;
    ASSERT_TRUE(d.createWindow("Norvane Online", 640, 480));
    d.show();
    EXPECT_EQ(d.title(), "Norvane Online");
    int w = 0, h = 0;
    d.getClientSize(w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_GE(d.desktopBitsPerPixel(), 16);

    for (PixelFormat f : {PixelFormat::RGB555, PixelFormat::RGB565}) {
        std::vector<uint16_t> frame(640 * 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                // Pure channel values survive any conversion to 8 bits and back.
                const int band = (x / 160 + y / 120) % 4;
                uint16_t px = 0;
                if (f == PixelFormat::RGB555) px = band == 0 ? 0x7C00 : band == 1 ? 0x03E0 : band == 2 ? 0x001F : 0x7FFF;
                else px = band == 0 ? 0xF800 : band == 1 ? 0x07E0 : band == 2 ? 0x001F : 0xFFFF;
                frame[y * 640 + x] = px;
            }
        d.present(frame.data(), 640, 480, 640, f);
        std::vector<uint16_t> back;
        int bw = 0, bh = 0;
        ASSERT_TRUE(d.readBack(back, bw, bh));
        ASSERT_EQ(bw, 640);
        ASSERT_EQ(bh, 480);
        int wrong = 0;
        for (size_t i = 0; i < back.size(); ++i) wrong += back[i] != frame[i];
        EXPECT_EQ(wrong, 0);
    }

    SdlEvents events; // the queue takes posted events beside SDL's own
    Event e;
    e.type = EventType::User;
    e.code = 0x3B9;
    events.post(e);
    Event got;
    bool sawPosted = false;
    while (events.poll(got))
        if (got.type == EventType::User && got.code == 0x3B9) sawPosted = true;
    EXPECT_TRUE(sawPosted);
    d.destroyWindow();
}

// The main loop's idle wait on SDL: with nothing to take it lasts its time and finds nothing;
// a post from another thread leaves an event in SDL's own queue, which ends SDL's wait.
TEST(SdlWindow, APostFromAnotherThreadEndsTheWait) {
    const char* xd = std::getenv("DISPLAY");
    const char* wd = std::getenv("WAYLAND_DISPLAY");
    if (!(xd && *xd) && !(wd && *wd)) GTEST_SKIP() << "no display";
    if (!SdlAcquireVideo()) GTEST_SKIP() << "the display cannot be opened";
    SdlEvents events;
    SystemClock clock;
    Event drained;
    while (events.poll(drained)) {
    }
    EXPECT_FALSE(events.waitFor(20, clock));
    std::thread poster([&] {
        Event e;
        e.type = EventType::User;
        e.code = 0x3BA;
        events.post(e);
    });
    poster.join();
    EXPECT_TRUE(SDL_HasEvents(SDL_USEREVENT, SDL_LASTEVENT));
    EXPECT_TRUE(events.waitFor(900, clock));
    Event got;
    bool sawPosted = false;
    while (events.poll(got))
        if (got.type == EventType::User && got.code == 0x3BA) sawPosted = true;
    EXPECT_TRUE(sawPosted);
    EXPECT_FALSE(SDL_HasEvents(SDL_USEREVENT, SDL_LASTEVENT)) << "the wake-up is taken, not handed on";
}
} // namespace
