// The shard's sound packet through the whole program on the null backend: the install's nv.cfg
// has music off and the sound volume at 200, the player enters the world by keys, and the shard
// plays sound 3 (a 212 Hz tone of amplitude 12000) nine tiles to the right of the player and
// then nine tiles to the left. What the silent output rendered is that tone, louder on the side
// of its source, at the level the distance and the volume setting give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/CApp.h"
#include "media/CStreamBuf.h"
#include "media/MusicManager.h"
#include "media/SoundManager.h"
#include "platform/Platform.h"
#include "platform/null/NullAudio.h"
#include "support/EnterWorldByKeys.h"
#include "support/ProgramDriver.h"
#include "tools/testshard/lib/MediaScript.h"
#include "world/CMobile.h"

namespace {
using namespace nvtest;

int BufferHolding(int sound) {
    for (int i = 0; i < SoundManager::kBuffers; ++i)
        if (SoundManager::buffers[i] && SoundManager::buffers[i]->soundId == sound) return i;
    return -1;
}
bool Holds(int sound) { return BufferHolding(sound) >= 0; }

struct Channels {
    int peakLeft = 0, peakRight = 0;
    double rmsLeft = 0, rmsRight = 0;
};

Channels Measure(const std::vector<int16_t>& c) {
    Channels m;
    double l = 0, r = 0;
    for (size_t i = 0; i + 1 < c.size(); i += 2) {
        m.peakLeft = std::max(m.peakLeft, std::abs(int(c[i])));
        m.peakRight = std::max(m.peakRight, std::abs(int(c[i + 1])));
        l += double(c[i]) * c[i];
        r += double(c[i + 1]) * c[i + 1];
    }
    const double n = double(std::max<size_t>(1, c.size() / 2));
    m.rmsLeft = std::sqrt(l / n), m.rmsRight = std::sqrt(r / n);
    return m;
}

TEST(ShardSoundE2E, SoundPacketPlaysOnTheSideOfItsSource) {
    ProgramDriver::Options o;
    o.config = {{"Music", "off"}, {"SoundVol", "200"}};
    ProgramDriver program(o);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(EnterWorldByKeys(program, {.settle = false}));
    program.WaitTicks(4);
    ASSERT_NE(pPlayerObject, nullptr);
    auto* out = dynamic_cast<nvplatform::NullAudio*>(nvplatform::Current().audio.get());
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(SoundManager::IsAvailable());
    EXPECT_FALSE(MusicManager::deviceOpen); // music off: no title song, no world song

    // With music off and no sound asked for, the output is silence.
    out->clearCaptured();
    program.WaitTicks(3);
    ASSERT_FALSE(out->captured().empty());
    const Channels quiet = Measure(out->captured());
    EXPECT_EQ(quiet.peakLeft + quiet.peakRight, 0);

    // Level at nine tiles -1250, through the volume factor 200/255: -2500 + 0.7843 x 1250 =
    // -1519 hundredths of a decibel, a gain of 0.1742; the tone's peak 12000 becomes 2090. The
    // pan of h = +-18 screen tiles is +-1250: the far side 12.5 dB lower still (x 0.2371).
    const double nearPeak = 12000 * std::pow(10.0, -1519 / 2000.0);
    const double farRatio = std::pow(10.0, -1250 / 2000.0);
    struct Side {
        const char* name;
        int dx, dy;
        bool right;
    } sides[] = {{"right", 9, -9, true}, {"left", -9, 9, false}};
    for (const Side& s : sides) {
        SCOPED_TRACE(s.name);
        const int x = pPlayerObject->locX + s.dx, y = pPlayerObject->locY + s.dy;
        program.Shard()->SendToGame(testshard::PlaySoundPacket(1, 3, uint16_t(x), uint16_t(y), 0));
        ASSERT_TRUE(program.WaitUntil([] { return Holds(3); }, 20));
        const int b = BufferHolding(3);
        EXPECT_EQ(nvplatform::Current().audio->pan(SoundManager::buffers[b]->buffer), s.right ? 1250 : -1250);
        EXPECT_EQ(nvplatform::Current().audio->level(SoundManager::buffers[b]->buffer), -1519);
        out->clearCaptured();
        // The tone lasts a quarter of a second; its buffer is free again once it has ended.
        ASSERT_TRUE(program.WaitUntil([] { return !Holds(3); }, 40));
        const Channels m = Measure(out->captured());
        const int near = s.right ? m.peakRight : m.peakLeft, far = s.right ? m.peakLeft : m.peakRight;
        EXPECT_NEAR(near, nearPeak, 0.05 * nearPeak);
        EXPECT_NEAR(double(far) / near, farRatio, 0.02);
        const double nearRms = s.right ? m.rmsRight : m.rmsLeft, farRms = s.right ? m.rmsLeft : m.rmsRight;
        EXPECT_NEAR(farRms / nearRms, farRatio, 0.02);
    }
    EXPECT_EQ(program.Stop(), 0);
}

} // namespace
