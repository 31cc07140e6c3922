// The SDL output on SDL's dummy audio driver: the device opens, and its thread mixes a playing
// voice, moving the voice's play cursor.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/sdl/SdlAudio.h"

// The session bus library keeps one buffer for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {
using namespace nvplatform;

TEST(SdlAudio, DummyDeviceMixesOnItsOwnThread) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudio audio;
    ::unsetenv("SDL_AUDIODRIVER");
    if (!audio.isOpen()) GTEST_SKIP() << "no SDL audio here: " << audio.openError();
    const int v = audio.createVoice(65536, 22048, 1);
    ASSERT_GE(v, 0);
    audio.play(v);
    uint32_t play = 0;
    // A bounded wait on the condition, not on time: the dummy driver calls back about every
    // 23 ms; ten seconds is only the limit for a very busy machine.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        audio.cursors(v, &play, nullptr);
        if (play > 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(play, 0u);
    audio.destroyVoice(v);
}
} // namespace
