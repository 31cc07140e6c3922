// The main window on a real (virtual) X display: Alt+Enter through the event queue switches to
// full screen and the frame fills the screen, scaled; a resize makes a new back buffer of the
// window's size (or keeps the game play size, scaled, with resizing off) and the window is never
// left unpainted. The pixels are taken from the X server itself, as a screenshot would.
#include "core/BackBuffer.h"
#include "core/CApp.h"
#include "core/MainWindow.h"
#include "core/MainWindowFixture.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "platform/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include "render/ViewRing.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

// The session bus library keeps one buffer for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\nleak:libX11.so\n"; }

namespace {

// Xlib taken at run time, so the test needs no link line of its own.
struct X11 {
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    decltype(&XGetImage) getImage = lib ? reinterpret_cast<decltype(&XGetImage)>(dlsym(lib, "XGetImage")) : nullptr;
    decltype(&XGetWindowAttributes) attributes =
        lib ? reinterpret_cast<decltype(&XGetWindowAttributes)>(dlsym(lib, "XGetWindowAttributes")) : nullptr;
    bool ok() const { return getImage && attributes; }
};

// A virtual X server of this test's own: other tests open windows on the shared display at
// the same time, and a screenshot must see this test's window alone. Started once, before
// SDL's video, and stopped at exit; without Xvfb the shared display is used.
pid_t gXvfb = 0;
void StopOwnXvfb() {
    if (gXvfb <= 0) return;
    kill(gXvfb, SIGTERM);
    waitpid(gXvfb, nullptr, 0);
    gXvfb = 0;
}
void StartOwnXvfb() {
    static bool tried = false;
    if (tried) return;
    tried = true;
    int fds[2];
    if (pipe(fds) != 0) return;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return;
    }
    // The server writes its display number once it is ready.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        std::fprintf(stderr, "no X server of its own; the shared display is used\n");
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return;
    }
    gXvfb = pid;
    std::atexit(StopOwnXvfb);
    const std::string name = ":" + number;
    // Bounded wait until the server takes a client, so SDL finds it and does not fall back
    // to another video driver.
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    auto open = lib ? reinterpret_cast<decltype(&XOpenDisplay)>(dlsym(lib, "XOpenDisplay")) : nullptr;
    auto close = lib ? reinterpret_cast<decltype(&XCloseDisplay)>(dlsym(lib, "XCloseDisplay")) : nullptr;
    for (int i = 0; open && close && i < 200; ++i) {
        if (Display* d = open(name.c_str())) {
            close(d);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::fprintf(stderr, "own X server on %s\n", name.c_str());
    setenv("DISPLAY", name.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
}

// The screen as the X server holds it: 0xRRGGBB per pixel.
struct Screenshot {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    uint32_t at(int x, int y) const { return px[size_t(y) * w + x]; }
};

// Colours equal within the rounding of 5 or 6 bits to 8 (a few steps per channel).
bool Near(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 8) return false;
    return true;
}

// The window's client area as the X server holds it, read on SDL's own connection (the
// server that shows the window, whatever else runs).
Screenshot TakeScreenshot(const X11& x, SDL_Window* window) {
    Screenshot s;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return s;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    XWindowAttributes attr;
    if (w <= 0 || h <= 0 || !x.attributes(info.info.x11.display, info.info.x11.window, &attr)) return s;
    // The server's own size of the window: an image beyond it is an error.
    w = std::min(w, attr.width);
    h = std::min(h, attr.height);
    XImage* img = x.getImage(info.info.x11.display, info.info.x11.window, 0, 0, unsigned(w), unsigned(h), AllPlanes,
                             ZPixmap);
    if (img) {
        s.w = w, s.h = h;
        s.px.resize(size_t(w) * h);
        for (int yy = 0; yy < h; ++yy)
            for (int xx = 0; xx < w; ++xx) s.px[size_t(yy) * w + xx] = uint32_t(XGetPixel(img, xx, yy)) & 0xFFFFFF;
        XDestroyImage(img);
    }
    return s;
}

// Four quadrants of pure colours: red, green, blue, white (5-5-5), shown through the ring.
constexpr uint16_t kQuadrant[4] = {0x7C00, 0x03E0, 0x001F, 0x7FFF};
constexpr uint32_t kQuadrantRgb[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

void DrawQuadrants() {
    const int w = screenWidth, h = screenHeight;
    std::vector<uint16_t> pic(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pic[size_t(y) * w + x] = kQuadrant[(y >= h / 2) * 2 + (x >= w / 2)];
    WriteScreenRectToRing(pic.data(), w, 0, 0, w, h);
}

class FullScreenWindowTest : public nvtest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Switching the display saves the options into the install (an empty one will do).
        nvplatform::Settings::set("ExePath", dir.string() + "/");
        StartOwnXvfb();
        if (!nvplatform::SdlVideoAvailable()) GTEST_SKIP() << "no display or SDL video backend";
        // Video stays up to the end of the program (see the other window tests).
        if (!nvplatform::SdlAcquireVideo()) GTEST_SKIP() << "the display cannot be opened";
        if (!x11.ok()) GTEST_SKIP() << "no Xlib";
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11") << "screenshots are taken from X";
        nullPlatform = nvplatform::Install(nvplatform::CreatePlatform(nvplatform::BackendKind::Sdl));
        sdl = dynamic_cast<nvplatform::SdlDisplay*>(nvplatform::Current().display.get());
        ASSERT_NE(sdl, nullptr);
        viewRingOffset = 640 * 13 + 7; // every frame goes through the ring
        ASSERT_NE(CreateMainWindow(0), 0);
        sdl->screenSize(deskW, deskH);
    }
    void TearDown() override {
        if (sdl) {
            if (fullScreenActive) LeaveFullScreen();
            DestroyMainWindow();
            DeleteBackBuffer();
            viewRingOffset = 0;
            nvplatform::Install(std::move(nullPlatform));
        }
        ShellTest::TearDown();
    }
    // Runs the message loop's dispatch (as MainLoop does) until the condition holds, for at
    // most five seconds of waiting on the X server.
    bool pumpUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 500; ++i) {
            NVMsg msg;
            while (PeekMessage(msg)) {
                TranslateAccelerator(hMainWindow, msg);
                DispatchMessage(msg);
            }
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
    void post(const nvplatform::Event& e) { nvplatform::Current().events->post(e); }
    void altEnter() {
        nvplatform::Event down;
        down.type = nvplatform::EventType::KeyDown;
        down.vk = 0x0D;
        down.mods = nvplatform::kModAlt;
        down.sysKey = true;
        down.keyData = 0x1C << 16 | 1 | 1u << 29;
        post(down);
    }
    // The window's place on the screen and its client size.
    void windowRect(int& x, int& y, int& w, int& h) {
        x = y = 0; // screenshots are of the window itself
        sdl->getClientSize(w, h);
    }
    // Counts the sample points of each quadrant of the rectangle whose colour is not that
    // quadrant's; samples sit well inside the quadrants so scaling cannot blur them.
    int wrongQuadrantSamples(const Screenshot& s, int rx, int ry, int rw, int rh) {
        int wrong = 0;
        for (int q = 0; q < 4; ++q)
            for (int i = 1; i <= 3; ++i)
                for (int j = 1; j <= 3; ++j) {
                    const int x = rx + (q & 1) * rw / 2 + i * rw / 8, y = ry + (q >> 1) * rh / 2 + j * rh / 8;
                    if (x < 0 || y < 0 || x >= s.w || y >= s.h || !Near(s.at(x, y), kQuadrantRgb[q])) ++wrong;
                }
        return wrong;
    }

    // Waits (bounded) until the screen shows the quadrants in the rectangle, dispatching the
    // window's messages meanwhile (the expose of a newly mapped window among them); answers
    // the wrong samples of the last screenshot.
    // With `frames` the picture is drawn and presented again each time, as the program's
    // frames do (a late size message makes a new, black back buffer).
    int shownWrong(int rx, int ry, int rw, int rh, Screenshot* last = nullptr, bool frames = true) {
        int wrong = -1;
        pumpUntil([&] {
            if (frames) {
                DrawQuadrants();
                PresentFrame();
            }
            Screenshot s = TakeScreenshot(x11, sdl->window());
            wrong = s.w ? wrongQuadrantSamples(s, rx, ry, rw, rh) : -1;
            if (last) *last = std::move(s);
            return wrong == 0;
        });
        return wrong;
    }

    X11 x11;
    nvplatform::SdlDisplay* sdl = nullptr;
    std::unique_ptr<nvplatform::Platform> nullPlatform;
    int deskW = 0, deskH = 0;
};

TEST_F(FullScreenWindowTest, AltEnterShowsTheFrameScaledOverTheWholeScreenAndBack) {
    DrawQuadrants();
    PresentFrame();
    int wx = 0, wy = 0, ww = 0, wh = 0;
    windowRect(wx, wy, ww, wh);
    ASSERT_EQ(ww, 640);
    EXPECT_EQ(shownWrong(wx, wy, 640, 480), 0);

    altEnter();
    try {
        pumpUntil([] { return fullScreenActive != 0; });
    } catch (const nvtest::ExitCalled& e) {
        for (auto& r : reports) std::fprintf(stderr, "%s", r.c_str());
        FAIL() << "exit " << e.code;
    }
    ASSERT_TRUE(fullScreenActive);
    EXPECT_TRUE(sdl->isFullScreen());
    EXPECT_EQ(screenWidth, 640); // outside the game the mode is 640x480
    EXPECT_EQ(screenHeight, 480);
    // The window takes the desktop; the new back buffer is drawn and presented.
    ASSERT_TRUE(pumpUntil([&] {
        int w = 0, h = 0;
        sdl->getClientSize(w, h);
        return w == deskW && h == deskH;
    }));
    DrawQuadrants();
    PresentFrame();
    wx = wy = 0;
    // 640x480 scaled to fit the desktop with its shape kept, centred.
    const double scale = std::min(double(deskW) / 640, double(deskH) / 480);
    const int sw = int(640 * scale), sh = int(480 * scale);
    Screenshot full;
    EXPECT_EQ(shownWrong(wx + (deskW - sw) / 2, wy + (deskH - sh) / 2, sw, sh, &full), 0);
    int black = 0;
    for (uint32_t p : full.px) black += p == 0;
    EXPECT_LT(black, int(full.px.size()) / 10) << "the screen is (mostly) black";
    std::vector<uint16_t> back;
    int bw = 0, bh = 0;
    ASSERT_TRUE(sdl->readBack(back, bw, bh));
    EXPECT_EQ(bw, 640);
    EXPECT_EQ(back[size_t(10) * 640 + 10], kQuadrant[0]);

    altEnter();
    ASSERT_TRUE(pumpUntil([] { return fullScreenActive == 0; }));
    ASSERT_TRUE(pumpUntil([&] {
        int w = 0, h = 0;
        sdl->getClientSize(w, h);
        return w == 640 && h == 480;
    }));
    EXPECT_FALSE(sdl->isFullScreen());
    DrawQuadrants();
    PresentFrame();
    windowRect(wx, wy, ww, wh);
    EXPECT_EQ(shownWrong(wx, wy, 640, 480), 0);
}

TEST_F(FullScreenWindowTest, ResizeMakesTheBackBufferOfTheWindowAndNeverLeavesItUnpainted) {
    CApp::allowWindowResize = 1;
    DrawQuadrants();
    PresentFrame();
    sdl->setClientSize(802, 600);
    // The size message makes the back buffer of the new size; the window is given back the
    // size rounded up to 4 pixels.
    ASSERT_TRUE(pumpUntil([] { return screenWidth == 804 && screenHeight == 600; }));
    int wx = 0, wy = 0, ww = 0, wh = 0;
    windowRect(wx, wy, ww, wh);
    ASSERT_EQ(ww, 804);
    // Before the next frame the last one is shown again, filling the window: not unpainted.
    EXPECT_EQ(shownWrong(wx, wy, 804, 600, nullptr, false), 0);

    // The next frame is laid out over the whole new size, pixel for pixel.
    DrawQuadrants();
    PresentFrame();
    Screenshot relaid;
    EXPECT_EQ(shownWrong(wx, wy, 804, 600, &relaid), 0);
    // Pixel for pixel: a row of the top half holds 402 red and 402 green pixels.
    int red = 0, green = 0;
    for (int x = 0; x < relaid.w; ++x) {
        red += Near(relaid.at(x, wy + 100), kQuadrantRgb[0]);
        green += Near(relaid.at(x, wy + 100), kQuadrantRgb[1]);
    }
    EXPECT_EQ(red, 402);
    EXPECT_EQ(green, 402);

    // With resizing off the window is given back the game play size, shown as it lies.
    CApp::allowWindowResize = 0;
    sdl->setClientSize(900, 600);
    ASSERT_TRUE(pumpUntil([&] {
        int w = 0, h = 0;
        sdl->getClientSize(w, h);
        return w == 640 && h == 480 && screenWidth == 640;
    }));
    EXPECT_EQ(screenHeight, 480);
    DrawQuadrants();
    PresentFrame();
    windowRect(wx, wy, ww, wh);
    EXPECT_EQ(shownWrong(wx, wy, 640, 480), 0);
}

} // namespace
