// The mixer on the silent output: voices play at their level, pan and frequency on the manual
// clock, the streaming voice keeps its two channels, and a busy shared lock holds everything.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/Clock.h"
#include "platform/null/NullAudio.h"

namespace {
using namespace nvplatform;

// A lock whose answer the test sets by hand: held stands for another owner. tryAcquire never sets
// it, so a successful acquire leaves the lock free for the next try and release has nothing to
// undo.
class FlagLock : public AudioLock {
public:
    bool tryAcquire() override { return !held; }
    void release() override {}
    bool held = false;
};

// Fills a voice with one value per channel.
void FillVoice(Audio& a, int v, uint32_t bytes, int16_t left, int16_t right, int channels) {
    uint8_t *p1 = nullptr, *p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    ASSERT_TRUE(a.lock(v, 0, bytes, &p1, &n1, &p2, &n2));
    // The loop below writes through p1 alone, so the whole region has to come back as one unbroken
    // piece. Locking from offset 0 for no more than the ring's length gives that.
    ASSERT_EQ(n1, bytes);
    auto* s = reinterpret_cast<int16_t*>(p1);
    // Samples are interleaved, so in a two-channel voice the odd indexes are the right side. With
    // one channel, right is ignored.
    for (uint32_t i = 0; i < bytes / 2; ++i) s[i] = channels == 2 && (i & 1) ? right : left;
    a.unlock(v);
}

// The clock is declared before the audio because the audio is built on it and must not outlive it.
// Advancing the clock makes no sound by itself; update() turns the elapsed time into frames.
struct NullAudioMixer : ::testing::Test {
    ManualClock clock{5000};
    NullAudio audio{clock};
    // Renders `ms` of output and returns the last frame.
    std::pair<int, int> run(uint32_t ms) {
        // Clearing first makes captured() hold this run's frames alone, so tests can check its
        // size as well as the last frame.
        audio.clearCaptured();
        clock.advance(ms);
        audio.update();
        const auto& c = audio.captured();
        // With less than one stereo frame captured the result is {0, 0}, which looks the same as
        // silence; tests that need to tell them apart check the captured size.
        if (c.size() < 2) return {0, 0};
        return {c[c.size() - 2], c[c.size() - 1]};
    }
};

TEST_F(NullAudioMixer, CursorAdvancesWithTheClockAtTheVoiceFrequency) {
    const int v = audio.createVoice(65536, 22050, 1);
    ASSERT_GE(v, 0);
    FillVoice(audio, v, 65536, 8000, 8000, 1);
    audio.play(v);
    run(100);
    EXPECT_EQ(audio.captured().size(), 2u * 4410); // 100 ms of 44.1 kHz stereo
    uint32_t play = 0, write = 0;
    ASSERT_TRUE(audio.cursors(v, &play, &write));
    EXPECT_EQ(play, 2205u * 2); // 2205 samples of 2 bytes
    EXPECT_GE(write, play);
    ASSERT_TRUE(audio.setFrequency(v, 44100));
    EXPECT_EQ(audio.frequency(v), 44100);
    run(100);
    audio.cursors(v, &play, nullptr);
    EXPECT_EQ(play, 2205u * 2 + 4410u * 2);
    // The ring wraps: 65536 bytes hold 32768 samples, 0.743 s at 44100.
    run(700);
    audio.cursors(v, &play, nullptr);
    // 2205 + 4410 + 30870 = 37485 samples, which is 4717 past the ring's 32768, so the cursor
    // stands at byte 9434.
    EXPECT_EQ(play, (2205u * 2 + 4410u * 2 + 30870u * 2) % 65536u);
    // Frequency 0 is not a rate of its own: it puts the voice back to the rate it was created
    // with.
    audio.setFrequency(v, 0);
    EXPECT_EQ(audio.frequency(v), 22050);
}

TEST_F(NullAudioMixer, LevelAndPanAttenuateByHundredthsOfADecibel) {
    const int v = audio.createVoice(4096, 22048, 1);
    // A constant signal makes the last frame depend on the gains alone: interpolation and the
    // ring's wrap, which these runs pass, cannot change it.
    FillVoice(audio, v, 4096, 16000, 16000, 1);
    audio.play(v);
    struct Row {
        int level, pan;
        double left, right; // expected gains, 10^(dB / 20)
    } rows[] = {
        {0, 0, 1.0, 1.0},
        {-2000, 0, 0.1, 0.1},
        {0, 2500, 0.0562341, 1.0},  // right: the left side loses 25 dB
        {0, -2500, 1.0, 0.0562341}, // left
        {-600, 1000, 0.5011872 * 0.3162278, 0.5011872},
        {-10000, 0, 0.0, 0.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.level) + " " + std::to_string(r.pan));
        ASSERT_TRUE(audio.setLevel(v, r.level));
        ASSERT_TRUE(audio.setPan(v, r.pan));
        EXPECT_EQ(audio.level(v), r.level);
        EXPECT_EQ(audio.pan(v), r.pan);
        auto [l, rr] = run(20);
        // For level -600 and pan 1000 both sides lose 6 dB and the left another 10 dB, giving
        // about 2536 on the left and 8019 on the right. The tolerance absorbs rounding in the
        // gains and in the conversion to integers.
        EXPECT_NEAR(l, 16000 * r.left, 2.0);
        EXPECT_NEAR(rr, 16000 * r.right, 2.0);
    }
}

TEST_F(NullAudioMixer, StreamVoiceKeepsBothChannelsAndLockWraps) {
    const int v = audio.createStreamVoice(32768, 22050);
    ASSERT_GE(v, 0);
    // Different sizes and opposite signs make swapped or averaged channels show up; an average
    // would give -2000 on both sides.
    FillVoice(audio, v, 32768, 3000, -7000, 2);
    audio.play(v);
    auto [l, r] = run(50);
    EXPECT_NEAR(l, 3000, 1);
    EXPECT_NEAR(r, -7000, 1);

    uint8_t *p1 = nullptr, *p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    auto* base = p1;
    // This short lock at offset 0 is there to learn the ring's start address, against which the
    // wrapped pieces are compared.
    ASSERT_TRUE(audio.lock(v, 0, 4, &base, &n1, &p2, &n2));
    // Starting 12 bytes before the end, a 40-byte lock splits into 12 bytes at the tail and 28 at
    // the ring's start.
    ASSERT_TRUE(audio.lock(v, 32768 - 12, 40, &p1, &n1, &p2, &n2));
    EXPECT_EQ(p1, base + 32768 - 12);
    EXPECT_EQ(n1, 12u);
    EXPECT_EQ(p2, base);
    EXPECT_EQ(n2, 28u);
    // An offset equal to the ring's size is refused rather than wrapped to 0. The next two calls
    // cover a length 4 bytes longer than the ring and a voice that was not created.
    EXPECT_FALSE(audio.lock(v, 32768, 4, &p1, &n1, &p2, &n2));
    EXPECT_FALSE(audio.lock(v, 0, 32772, &p1, &n1, &p2, &n2));
    EXPECT_FALSE(audio.lock(v + 1, 0, 4, &p1, &n1, &p2, &n2));
    // Three bytes are not a whole number of 16-bit samples, and three channels are not supported;
    // both are reported as -1 in place of a voice number.
    EXPECT_EQ(audio.createVoice(3, 22050, 1), -1);
    EXPECT_EQ(audio.createVoice(4096, 22050, 3), -1);
}

TEST_F(NullAudioMixer, BusySharedLockGivesSilenceAndHoldsTheCursors) {
    FlagLock lock;
    audio.setLock(&lock);
    const int v = audio.createVoice(8192, 22048, 1);
    FillVoice(audio, v, 8192, 12000, 12000, 1);
    audio.play(v);
    lock.held = true;
    auto [l, r] = run(30);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(r, 0);
    // Starting from 1 proves that cursors() really wrote the 0 expected below.
    uint32_t play = 1;
    audio.cursors(v, &play, nullptr);
    EXPECT_EQ(play, 0u);
    lock.held = false;
    std::tie(l, r) = run(30);
    EXPECT_NEAR(l, 12000, 1);
    audio.cursors(v, &play, nullptr);
    EXPECT_GT(play, 0u);
    // The lock is local to this test while the audio belongs to the fixture and lives longer, so
    // it must be detached before it goes out of scope.
    audio.setLock(nullptr);
}

TEST_F(NullAudioMixer, StoppedVoicesAreSilentAndALongJumpRendersOneSecond) {
    const int v = audio.createVoice(8192, 22048, 1);
    FillVoice(audio, v, 8192, 12000, 12000, 1);
    audio.play(v);
    audio.stop(v);
    EXPECT_FALSE(audio.isPlaying(v));
    // An hour passes in one step, but a single update renders at most kMaxFramesPerUpdate frames.
    // The stopped voice still yields frames, filled with zeros.
    auto [l, r] = run(3600u * 1000u);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(audio.captured().size(), 2u * NullAudio::kMaxFramesPerUpdate);
    audio.destroyVoice(v);
    EXPECT_FALSE(audio.isPlaying(v));
    // A destroyed voice can still be queried: it reads as not playing and at -10000, the level
    // that gives zero gain.
    EXPECT_EQ(audio.level(v), -10000);
}

// Sources render after the voices into the same mix.
TEST_F(NullAudioMixer, SourcesAddToTheMix) {
    struct Dc : AudioSource {
        void render(float* mix, int frames) override {
            // The buffer is interleaved stereo, hence two floats per frame. Adding instead of
            // assigning keeps what was mixed before.
            for (int i = 0; i < 2 * frames; ++i) mix[i] += 0.25f;
            // Despite its name this sums frames, so 10 ms at 44.1 kHz gives 441 however the mixer
            // splits the work into blocks.
            calls += frames;
        }
        long calls = 0;
    } dc;
    audio.addSource(&dc);
    auto [l, r] = run(10);
    EXPECT_NEAR(l, 0.25 * 32767, 1);
    EXPECT_NEAR(r, 0.25 * 32767, 1);
    EXPECT_EQ(dc.calls, 441);
    // The source is a local object, so it is removed before it dies; the silent run after it shows
    // that it is no longer rendered.
    audio.removeSource(&dc);
    std::tie(l, r) = run(10);
    EXPECT_EQ(l, 0);
}
} // namespace

// Moving the cursors without rendering lands them where rendering would: at any frequency,
// across the ring's wrap, for a stream voice too; a stopped voice and a busy lock hold them.
TEST(AudioMixerAdvance, CursorsLandWhereMixingLeavesThem) {
    ManualClock clock{0};
    // Both devices get identical voices. One is moved by mix() and the other by advanceVoices(),
    // both driven by frame counts, so the clock stays at 0 throughout.
    NullAudio mixed{clock}, advanced{clock};
    struct Case {
        uint32_t bytes;
        int rate, channels, freq;
    };
    // A freq of 0 keeps the creation rate. The 4000-byte stereo ring holds 1000 frames, so the
    // 44100-frame block alone takes it round 22 times.
    const Case cases[] = {{65536, 22050, 1, 0}, {65536, 22048, 1, 30001}, {4000, 22050, 2, 0}, {65536, 22050, 1, 7919}};
    for (const Case& c : cases) {
        const int a = mixed.createVoice(c.bytes, c.rate, c.channels);
        const int b = advanced.createVoice(c.bytes, c.rate, c.channels);
        ASSERT_EQ(a, b);
        if (c.freq) {
            mixed.setFrequency(a, c.freq);
            advanced.setFrequency(b, c.freq);
        }
        mixed.play(a);
        advanced.play(b);
    }
    std::vector<int16_t> out(2 * 50000);
    // Cursors are not reset between blocks, so a fraction lost in one block carries into the later
    // comparisons.
    for (int frames : {1, 255, 257, 44100, 50000, 3}) {
        mixed.mix(out.data(), frames);
        advanced.advanceVoices(frames);
        for (int v = 0; v < int(std::size(cases)); ++v) {
            uint32_t p = 0, q = 0;
            mixed.cursors(v, &p, nullptr);
            advanced.cursors(v, &q, nullptr);
            EXPECT_EQ(q, p) << "voice " << v << " after " << frames;
        }
    }

    // By hand: 22050 Hz is half of the output's rate; 32768 samples in the ring.
    NullAudio one{clock};
    const int v = one.createVoice(65536, 22050, 1);
    one.play(v);
    uint32_t play = 0;
    one.advanceVoices(44100);
    one.cursors(v, &play, nullptr);
    EXPECT_EQ(play, 22050u * 2);
    one.advanceVoices(44100);
    one.cursors(v, &play, nullptr);
    // The second second brings the total to 44100 samples; less one ring of 32768 that leaves
    // 11332, or byte 22664.
    EXPECT_EQ(play, (44100u - 32768u) * 2);
    one.stop(v);
    one.advanceVoices(1000);
    one.cursors(v, &play, nullptr);
    EXPECT_EQ(play, (44100u - 32768u) * 2);
    // Playing again resumes from the held position. The voice has to be running here so that the
    // busy lock is the one thing keeping the cursor still.
    one.play(v);
    FlagLock lock;
    lock.held = true;
    one.setLock(&lock);
    one.advanceVoices(1000);
    one.cursors(v, &play, nullptr);
    EXPECT_EQ(play, (44100u - 32768u) * 2);
    one.setLock(nullptr);
}

// Every rendered frame is the voice's sample at the cursor and the next one (the first after the
// last), weighted by the cursor's fraction, worked out here one frame at a time: for rings of
// every length down to one frame, at rates whose step is longer than the ring, in blocks that
// end anywhere, across many wraps.
TEST(AudioMixerFrames, EachFrameInterpolatesTheCursorsTwoSamples) {
    struct Case {
        uint32_t bytes;
        int rate, channels;
    };
    // The rings hold from 32768 frames down to one. At 192000 Hz the step is about 4.35 frames
    // over a ring of two, so one output frame can pass the whole ring more than once.
    const Case cases[] = {{65536, 22050, 1}, {4000, 30001, 2}, {6, 44100, 1}, {4, 192000, 1},
                          {8, 100000, 2},    {2, 22050, 1},    {12, 7919, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes << " bytes, " << c.rate << " Hz, " << c.channels << " channels");
        ManualClock clock{0};
        NullAudio audio{clock};
        const int v = audio.createVoice(c.bytes, c.rate, c.channels);
        ASSERT_GE(v, 0);
        uint8_t *p1 = nullptr, *p2 = nullptr;
        uint32_t n1 = 0, n2 = 0;
        ASSERT_TRUE(audio.lock(v, 0, c.bytes, &p1, &n1, &p2, &n2));
        std::vector<int16_t> samples(c.bytes / 2);
        uint32_t seed = c.bytes * 31u + uint32_t(c.rate);
        // The samples are pseudo-random but repeatable, since the seed comes from the case itself.
        // Neighbouring values differ widely, so reading the wrong sample or weight is likely to
        // show.
        for (int16_t& s : samples) s = int16_t((seed = seed * 1103515245u + 12345u) >> 16);
        std::memcpy(p1, samples.data(), c.bytes);
        audio.play(v);

        const uint32_t frames = c.bytes / uint32_t(2 * c.channels);
        // Positions are 32.32 fixed point: whole frames in the high half, the fraction in the low
        // half. At 22050 Hz the step is 2^31, exactly half a frame.
        const uint64_t step = (uint64_t(c.rate) << 32) / 44100u, wrap = uint64_t(frames) << 32;
        uint64_t pos = 0;
        std::vector<int16_t> out(2 * 3000);
        for (int block : {1, 255, 257, 3000, 3, 700}) {
            audio.mix(out.data(), block);
            for (int i = 0; i < block; ++i) {
                SCOPED_TRACE(i);
                // In a one-frame ring next equals at, so the sample is blended with itself and
                // comes out constant.
                const uint32_t at = uint32_t(pos >> 32), next = (at + 1) % frames;
                const float t = float(uint32_t(pos)) * (1.0f / 4294967296.0f);
                for (int ch = 0; ch < 2; ++ch) {
                    const int k = c.channels == 2 ? ch : 0;
                    const float a = samples[at * uint32_t(c.channels) + uint32_t(k)];
                    const float b = samples[next * uint32_t(c.channels) + uint32_t(k)];
                    // The comparison below is exact, so the order of the float operations and the
                    // truncation toward zero matter. A sample of 16384 becomes 16383.5 and is
                    // stored as 16383.
                    const float x = (a + (b - a) * t) * (1.0f / 32768.0f) * 32767.0f;
                    ASSERT_EQ(out[size_t(2 * i + ch)], int16_t(x > 32767.0f ? 32767 : x < -32768.0f ? -32768 : int(x)));
                }
                // A remainder is needed rather than a single subtraction, because one step may be
                // longer than several rings.
                pos = (pos + step) % wrap;
            }
            uint32_t play = 0;
            audio.cursors(v, &play, nullptr);
            // The reported cursor is in bytes and counts whole frames; the fraction is dropped
            // from the report but still carries into the next block.
            EXPECT_EQ(play, uint32_t(pos >> 32) * uint32_t(2 * c.channels));
        }
    }
}
