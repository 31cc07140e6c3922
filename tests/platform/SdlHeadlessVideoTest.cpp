// SDL falls back to a driver that draws nowhere when no display answers; the client must then
// take the null backend instead of a window nobody sees.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Platform.h"
#include "platform/sdl/SdlBackend.h"

// The session bus library keeps one buffer for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

TEST(SdlHeadlessVideo, OffscreenDriverIsNoDisplayAndChoosesTheNullBackend) {
    // A display is named, but SDL is held to its offscreen driver, as after a failed connection.
    setenv("DISPLAY", ":norvane-none", 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    unsetenv("NORVANE_BACKEND");
    if (!nvplatform::SdlAcquireVideo()) GTEST_SKIP() << "SDL has no offscreen video driver";
    ASSERT_NE(nvplatform::SdlHeadlessVideoDriver(), nullptr);
    EXPECT_FALSE(nvplatform::SdlVideoAvailable());
    EXPECT_FALSE(nvplatform::SdlVideoAvailable());  // asked again with the video kept up
    EXPECT_EQ(nvplatform::ChooseBackend(), nvplatform::BackendKind::Null);
    nvplatform::SdlDisplay d;
    EXPECT_NE(d.unavailableReason().find("offscreen"), std::string::npos);
    nvplatform::SdlReleaseVideo();
}
