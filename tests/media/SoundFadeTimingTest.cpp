// The ambient fades on the manual clock move by time, not by how often the main loop calls
// Update: one step of 20 per frame tick's 76 ms, whether the loop calls once a tick or dozens
// of times (an idle loop that sleeps until its next tick and a busy one give the same fade).
#include "media/MediaFixture.h"

namespace {
using nvtest::MediaTest;

class SoundFadeTimingTest : public MediaTest {
protected:
    // ms of time in `calls` evenly spaced Update calls.
    void Run(uint32_t ms, int calls) {
        for (int i = 0; i < calls; ++i) {
            clock->advance(ms / uint32_t(calls) + (uint32_t(i) < ms % uint32_t(calls) ? 1 : 0));
            SoundManager::Update();
        }
    }
};

TEST_F(SoundFadeTimingTest, FadesFollowTheClockNotTheNumberOfCalls) {
    struct Row {
        int callsPerTick;
    } rows[] = {{1}, {2}, {7}, {76}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.callsPerTick) + " calls a tick");
        SoundManager::SetAmbientSound(kAmbientA);
        const int a = SoundManager::ambient.index;
        ASSERT_GE(a, 0);
        Run(4 * 76, 4 * r.callsPerTick); // four steps in: -2500 + 80
        EXPECT_EQ(SoundManager::ambient.level, -2420);
        EXPECT_EQ(audio->level(Buf(a).buffer), -2420);
        Run(75, r.callsPerTick); // not yet a whole tick more
        EXPECT_EQ(SoundManager::ambient.level, -2420);
        Run(1, 1);
        EXPECT_EQ(SoundManager::ambient.level, -2400);

        SoundManager::SetAmbientSound(kAmbientB); // A fades out from -2400: five steps to -2500
        const int b = SoundManager::ambient.index;
        Run(4 * 76, 4 * r.callsPerTick);
        EXPECT_EQ(SoundManager::fading.level, -2480);
        EXPECT_EQ(SoundManager::ambient.level, -2420);
        Run(76, r.callsPerTick);
        EXPECT_EQ(SoundManager::fading.index, -1) << "A ended at -2500";
        EXPECT_EQ(Buf(a).soundId, CStreamBuf::kFree);
        EXPECT_EQ(SoundManager::ambient.level, -2400);
        EXPECT_EQ(audio->level(Buf(b).buffer), -2400);
        // B reaches -2200 after ten steps more and stays there however long the loop runs.
        Run(30 * 76, 30 * r.callsPerTick);
        EXPECT_EQ(SoundManager::ambient.level, -2200);
        SoundManager::SetAmbientSound(0);
        Run(20 * 76, 20);
        ASSERT_EQ(SoundManager::fading.index, -1);
    }
}

TEST_F(SoundFadeTimingTest, AStallStepsByItsTimeAndTimeSwitchedOffDoesNotCount) {
    SoundManager::SetAmbientSound(kAmbientA);
    Run(3 * 76, 1); // one late call: three ticks' time, three steps
    EXPECT_EQ(SoundManager::ambient.level, -2440);
    Run(10 * 76, 1);
    EXPECT_EQ(SoundManager::ambient.level, -2240);

    SoundManager::Enable(0);
    EXPECT_EQ(SoundManager::ambient.level, -2500);
    Run(50 * 76, 50);
    SoundManager::Enable(1);
    Run(76, 1); // one step after being switched on again, not the time spent off
    EXPECT_EQ(SoundManager::ambient.level, -2480);

    // A change while the ambient stands at its level starts counting at the change.
    Run(20 * 76, 20);
    ASSERT_EQ(SoundManager::ambient.level, -2200);
    clock->advance(500); // time passes with no call
    SoundManager::SetAmbientSound(kAmbientB);
    Run(75, 1);
    EXPECT_EQ(SoundManager::ambient.level, -2500);
    EXPECT_EQ(SoundManager::fading.level, -2200);
    Run(1, 1);
    EXPECT_EQ(SoundManager::ambient.level, -2480);
    EXPECT_EQ(SoundManager::fading.level, -2220);
}

} // namespace
