// The music synthesizer with Debian's General MIDI soundfont: loading it leaves no threads
// behind (FluidSynth's sample loading would otherwise start a team as wide as the machine).
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Clock.h"
#include "platform/Midi.h"
#include "platform/fluid/FluidMidi.h"
#include "platform/null/NullAudio.h"

namespace {

size_t ThreadsOfThisProcess() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

TEST(FluidMidi, TheSoundFontLoadsWithoutThreadsOfItsOwn) {
    if (!nvplatform::FluidSynthBuiltIn()) GTEST_SKIP() << "built without FluidSynth";
    if (!std::filesystem::exists(nvplatform::kDefaultSoundFont)) GTEST_SKIP() << "no General MIDI soundfont";
    nvplatform::ManualClock clock;
    nvplatform::NullAudio out(clock);
    const size_t before = ThreadsOfThisProcess();
    {
        nvplatform::FluidMidi synth(&out, nvplatform::kDefaultSoundFont);
        ASSERT_TRUE(synth.hasSynth()) << synth.synthError();
        EXPECT_EQ(ThreadsOfThisProcess(), before);
    }
    EXPECT_EQ(ThreadsOfThisProcess(), before);
}

} // namespace
