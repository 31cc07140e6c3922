// Sound effects on the silent output: which buffer a sound takes, what data and level it plays
// with, positional pan and level, the volume factor, pitch, the ambient cross-fade and sound
// switched off and on.
#include "media/MediaFixture.h"

#include <iterator>
#include <set>

namespace {
using nvtest::MediaTest;

class SoundManagerTest : public MediaTest {};

TEST_F(SoundManagerTest, IdsAndRecordsWithoutDataStartNothing) {
    ASSERT_TRUE(SoundManager::IsAvailable());
    EXPECT_EQ(SoundManager::PlaySound(654, 0, 0, 0, 0, 0), -1);
    EXPECT_EQ(SoundManager::PlaySound(-1, 0, 0, 0, 0, 0), -1);
    EXPECT_EQ(SoundManager::PlaySound(kLength40, 0, 0, 0, 0, 0), -1);
    EXPECT_EQ(SoundManager::PlaySound(kNoOffset, 0, 0, 0, 0, 0), -1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(SoundManager::PlaySound(kPastEnd, 0, 0, 0, 0, 0), -1);
    int reports = 0;
    for (const Seen& s : seen) reports += s.text.find("sound 8 has no usable data") != std::string::npos;
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(SoundManager::PlaySound(kShort, 0, 0, 0, 0, 0), 0);
    const int one = SoundManager::PlaySound(kLength42, 0, 0, 0, 0, 0);
    EXPECT_EQ(one, 1);
    EXPECT_EQ(Buf(1).dataLength, 2);
}

TEST_F(SoundManagerTest, SoundPlaysItsSamplesAndFreesItsSlotAfterTwoSilentHalves) {
    ASSERT_EQ(SoundManager::PlaySound(kShort, 0, 0, 0, 0, 0), 0);
    audio->clearCaptured();
    clock->advance(20);
    SoundManager::Update();
    auto [l, r] = Loudness();
    EXPECT_NEAR(l, 4000, 2);
    EXPECT_NEAR(r, 4000, 2);
    int ticks = 0;
    while (Buf(0).soundId != CStreamBuf::kFree && ticks < 100) Tick(), ++ticks;
    EXPECT_EQ(Buf(0).soundId, CStreamBuf::kFree);
    // Two halves of 0.74 s each must have gone by: at least 20 ticks, and not many more.
    EXPECT_GE(ticks, 19);
    EXPECT_LE(ticks, 30);
    EXPECT_TRUE(audio->isPlaying(Buf(0).buffer)); // a free buffer plays on, over silence
}

// A sound longer than the buffer, started where the cursor is not at 0, plays every sample
// once: 3 s at 22048 is 132300 frames of output.
TEST_F(SoundManagerTest, LongSoundPlaysWholeFromAnyCursor) {
    ASSERT_EQ(SoundManager::PlaySound(kShort, 0, 0, 0, 0, 0), 0);
    while (Buf(0).soundId != CStreamBuf::kFree) Tick();
    uint32_t play = 0;
    audio->cursors(Buf(0).buffer, &play, nullptr);
    ASSERT_NE(play % 32768, 0u);
    audio->clearCaptured();
    ASSERT_EQ(SoundManager::PlaySound(kLong, 0, 0, 0, 0, 0), 0);
    long loud = 0;
    for (int i = 0; i < 80; ++i) {
        Tick();
        const auto& c = audio->captured();
        for (size_t k = 0; k < c.size(); k += 2) loud += c[k] > 1500;
        audio->clearCaptured();
    }
    EXPECT_NEAR(double(loud), 3.0 * 22048 * 44100 / 22048, 4.0);
}

TEST_F(SoundManagerTest, FullBuffersGiveWayQuietestFirstButNeverTheAmbient) {
    for (int i = 0; i < 8; ++i) ASSERT_EQ(SoundManager::PlaySound(kFirstLoud + i, 0, -100, 1, 0, 0), i);
    audio->setLevel(Buf(3).buffer, -2000);
    audio->setLevel(Buf(5).buffer, -2000);
    EXPECT_EQ(SoundManager::PlaySound(kFirstLoud + 8, 0, 0, 0, 0, 0), 5); // equal: the higher index
    EXPECT_EQ(Buf(5).soundId, kFirstLoud + 8);
    SoundManager::ambient.index = 3; // the quietest holds the ambient sound
    EXPECT_EQ(SoundManager::PlaySound(kFirstLoud + 9, 0, -500, 0, 0, 0), 7);
    SoundManager::ambient.index = -1;
}

TEST_F(SoundManagerTest, SecondInstanceOnlyWhenAllowed) {
    ASSERT_EQ(SoundManager::PlaySound(kLong, 0, 0, 0, 0, 0), 0);
    Tick(3);
    const int readPos = Buf(0).readPos;
    uint32_t before = 0, after = 0;
    audio->cursors(Buf(0).buffer, &before, nullptr);
    EXPECT_EQ(SoundManager::PlaySound(kLong, 0, -500, 0, 0, 0), 0);
    audio->cursors(Buf(0).buffer, &after, nullptr);
    EXPECT_EQ(Buf(0).readPos, readPos);
    EXPECT_EQ(audio->level(Buf(0).buffer), 0); // not restarted with the new level
    EXPECT_EQ(before, after);
    EXPECT_EQ(SoundManager::PlaySound(kLong, 0, 0, 0, 0, 1), 1);
}

TEST_F(SoundManagerTest, PositionalPanAndLevel) {
    struct Row {
        int dx, dy;
        int pan, level;
    } rows[] = {
        {0, 0, 0, 0},          {9, 0, 625, -1250},     {18, 0, 1250, -2500},   {0, -18, 1250, -2500},
        {18, -18, 2500, -2500}, {-18, 18, -2500, -2500}, {-40, 40, -2500, -2500}, {-4, 0, -277, -555},
    };
    for (int reverse = 0; reverse < 2; ++reverse) {
        CApp::reverseSpeakers = uint8_t(reverse);
        for (const Row& r : rows) {
            SCOPED_TRACE(std::to_string(r.dx) + "," + std::to_string(r.dy) + (reverse ? " reversed" : ""));
            int pan = 1, level = 1;
            SoundManager::PositionalPanAndLevel(1000 + r.dx, 1000 + r.dy, 1000, 1000, 1.0f, &pan, &level);
            EXPECT_EQ(pan, reverse ? -r.pan : r.pan);
            EXPECT_EQ(level, r.level);
        }
    }
    CApp::reverseSpeakers = 0;
    int pan = 0, level = 0;
    SoundManager::PositionalPanAndLevel(5200, 1000, 5100, 1000, 1.0f, &pan, &level); // across the seam
    EXPECT_EQ(level, -2500);

    // Through the call: a sound east of the player plays on the right.
    pPlayerObject = new CPlayerMobile(1, 400, 0);
    pPlayerObject->locX = 1000, pPlayerObject->locY = 1000;
    const int b = SoundManager::PlaySoundAt(kFirstLoud, 1009, 1000, 0, 1.0f, 0, 0, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(audio->pan(Buf(b).buffer), 625);
    EXPECT_EQ(audio->level(Buf(b).buffer), -1250);
}

TEST_F(SoundManagerTest, VolumeFactorScalesTheLevel) {
    struct Row {
        int volume, level, expected;
    } rows[] = {{255, -1000, -1000}, {0, -1000, -2500}, {0, 0, -2500}, {128, -1000, -1747}, {255, 0, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.volume);
        SoundManager::SetVolume(r.volume);
        const int b = SoundManager::PlaySound(kFirstLoud, 0, r.level, 0, 0, 1);
        ASSERT_GE(b, 0);
        EXPECT_EQ(audio->level(Buf(b).buffer), r.expected);
        Buf(b).End();
    }
}

TEST_F(SoundManagerTest, PitchPercentStaysWithinItsSpread) {
    std::set<int> seenFrequencies;
    for (int i = 0; i < 200; ++i) {
        const int b = SoundManager::PlaySound(kFirstLoud, 0, 0, 0, 14, 1);
        ASSERT_GE(b, 0);
        const int f = audio->frequency(Buf(b).buffer);
        EXPECT_GE(f, 22048 - 2866);
        EXPECT_LE(f, 22048 + 2866);
        seenFrequencies.insert(f);
        Buf(b).End();
    }
    EXPECT_GT(seenFrequencies.size(), 5u);
    const int b = SoundManager::PlaySound(kFirstLoud, 0, 0, 0, 0, 1);
    EXPECT_EQ(audio->frequency(Buf(b).buffer), 22048);
}

// The ambient sound fades in by 20 a tick to -2200; B replaces A, which fades out; back to A
// while it still fades swaps them; a third change ends the oldest at once.
TEST_F(SoundManagerTest, AmbientCrossFades) {
    SoundManager::SetAmbientSound(kAmbientA);
    const int a = SoundManager::ambient.index;
    ASSERT_GE(a, 0);
    EXPECT_EQ(SoundManager::ambient.level, -2500);
    Tick(5);
    EXPECT_EQ(SoundManager::ambient.level, -2400);
    EXPECT_EQ(audio->level(Buf(a).buffer), -2400);
    Tick(20);
    EXPECT_EQ(SoundManager::ambient.level, -2200);

    SoundManager::SetAmbientSound(kAmbientB);
    const int b = SoundManager::ambient.index;
    ASSERT_GE(b, 0);
    EXPECT_NE(b, a);
    EXPECT_EQ(SoundManager::fading.index, a);
    Tick(3);
    EXPECT_EQ(SoundManager::fading.level, -2260);
    EXPECT_EQ(SoundManager::ambient.level, -2440);

    SoundManager::SetAmbientSound(kAmbientA); // A still fades: it comes back from where it was
    EXPECT_EQ(SoundManager::ambient.index, a);
    EXPECT_EQ(SoundManager::ambient.level, -2260);
    EXPECT_EQ(SoundManager::fading.index, b);
    Tick();
    EXPECT_EQ(SoundManager::ambient.level, -2240);
    EXPECT_EQ(SoundManager::fading.level, -2460);

    SoundManager::SetAmbientSound(kAmbientC); // B, the oldest, ends at once; C takes its buffer
    for (int i = 0; i < 8; ++i) EXPECT_NE(Buf(i).soundId, kAmbientB);
    EXPECT_EQ(SoundManager::ambient.index, b);
    EXPECT_EQ(Buf(b).soundId, kAmbientC);
    EXPECT_EQ(SoundManager::fading.index, a);
    int looping = 0;
    for (int i = 0; i < 8; ++i) looping += Buf(i).looping;
    EXPECT_EQ(looping, 2);
    // A fades out completely: at -2500 its stream ends and the record clears.
    Tick(13);
    EXPECT_EQ(SoundManager::fading.index, -1);
    EXPECT_EQ(SoundManager::fading.level, -10000);
    EXPECT_EQ(Buf(a).soundId, CStreamBuf::kFree);
    SoundManager::SetAmbientSound(0);
    EXPECT_EQ(SoundManager::ambient.index, -1);
    EXPECT_EQ(SoundManager::fading.id, kAmbientC);
}

TEST_F(SoundManagerTest, SwitchedOffAndOnBuffersResumeAndTheAmbientFadesInAgain) {
    SoundManager::SetAmbientSound(kAmbientA);
    Tick(10);
    const int a = SoundManager::ambient.index;
    ASSERT_EQ(SoundManager::ambient.level, -2300);
    SoundManager::Enable(0);
    EXPECT_EQ(SoundManager::ambient.level, -2500);
    EXPECT_EQ(SoundManager::ambient.id, kAmbientA);
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(audio->isPlaying(Buf(i).buffer));
    EXPECT_EQ(SoundManager::PlaySound(kShort, 0, 0, 0, 0, 0), -1);
    Tick(5);
    EXPECT_EQ(SoundManager::ambient.level, -2500); // nothing updates while off
    SoundManager::Enable(1);
    Tick();
    EXPECT_TRUE(audio->isPlaying(Buf(a).buffer));
    EXPECT_EQ(SoundManager::ambient.level, -2480);
    audio->clearCaptured();
    Tick();
    EXPECT_GT(Loudness().first, 20.0); // the ambient is heard again (1000 at about -24.6 dB)
}

TEST_F(SoundManagerTest, ShutdownAndInitAgainStillPlays) {
    SoundManager::shutdown();
    EXPECT_FALSE(SoundManager::IsAvailable());
    EXPECT_EQ(SoundManager::PlaySound(kShort, 0, 0, 0, 0, 0), -1);
    SoundManager::InitDirectSound(0);
    ASSERT_TRUE(SoundManager::IsAvailable());
    EXPECT_EQ(SoundManager::PlaySound(kShort, 0, 0, 0, 0, 0), 0);
}
// A looping sound fills the ring with its samples over and over, from the start of the ring at
// its first play and then a half at a time, each run going on where the last one stopped: for
// loops of one sample, of a few, of exactly a half, and longer than a half and than the ring.
TEST_F(SoundManagerTest, LoopingSoundsRepeatWholeInEveryHalf) {
    const int samplesOf[] = {1, 3, 5, 16384, 20000, 40000};
    datagen::IndexedFileWriter w;
    std::vector<std::vector<int16_t>> loops;
    for (int id = 0; id < int(std::size(samplesOf)); ++id) {
        std::vector<int16_t> s(size_t(samplesOf[id]));
        for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(7 * i + 1000 * id + 1);
        w.setItem(id, datagen::MakeSoundEntry("loop", s));
        loops.push_back(s);
    }
    ASSERT_TRUE(w.write(install + "/soundidx.mul", install + "/sound.mul"));
    ASSERT_TRUE(CDHDCache::remapFileForTests(CACHE_SOUNDIDX));
    ASSERT_TRUE(CDHDCache::remapFileForTests(CACHE_SOUND));

    for (int id = 0; id < int(std::size(samplesOf)); ++id) {
        SCOPED_TRACE(testing::Message() << "a loop of " << samplesOf[id] << " samples");
        const std::vector<int16_t>& loop = loops[size_t(id)];
        const uint64_t period = loop.size();
        // Fresh buffers, whose cursors stand at 0: the first play fills the whole ring from there.
        SoundManager::shutdown();
        SoundManager::InitDirectSound(0);
        const int b = SoundManager::PlaySound(id, 0, 0, 1, 0, 1);
        ASSERT_EQ(b, 0);
        uint32_t play = 1;
        ASSERT_TRUE(audio->cursors(Buf(b).buffer, &play, nullptr));
        ASSERT_EQ(play, 0u);
        uint64_t written = 32768;  // samples taken from the loop so far
        // Samples [from, from + count) of the ring hold the loop from sample `at` on.
        auto holds = [&](uint32_t from, uint32_t count, uint64_t at) {
            uint8_t *p1 = nullptr, *p2 = nullptr;
            uint32_t n1 = 0, n2 = 0;
            ASSERT_TRUE(audio->lock(Buf(b).buffer, 0, 65536, &p1, &n1, &p2, &n2));
            const auto* ring = reinterpret_cast<const int16_t*>(p1);
            for (uint32_t k = 0; k < count; ++k)
                ASSERT_EQ(ring[from + k], loop[size_t((at + k) % period)]) << "ring sample " << from + k;
        };
        auto readPosIs = [&](uint64_t taken) {
            const uint64_t r = taken % period;
            EXPECT_EQ(Buf(b).readPos, int(2 * (r ? r : period)));
        };
        holds(0, 32768, 0);
        readPosIs(written);
        int refills = 0;
        for (int tick = 0; tick < 60; ++tick) {
            const int next = Buf(b).nextHalf;
            Tick();
            if (Buf(b).nextHalf == next) continue;
            // The half just filled: the one the buffer named next before the tick.
            holds(next ? 0 : 16384, 16384, written);
            written += 16384;
            readPosIs(written);
            ++refills;
        }
        EXPECT_GE(refills, 4);
        EXPECT_EQ(Buf(b).soundId, id) << "a loop plays on";
    }
}

} // namespace
