// The silent output keeps its latest samples in a ring: whatever the sizes pushed, it hands
// out the latest ones, oldest first, across every wrap-around.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "platform/Clock.h"
#include "platform/null/NullAudio.h"
#include "platform/null/SampleRing.h"

namespace {
using namespace nvplatform;

// Pushes runs of consecutive numbers of the given sizes and compares, after each push, what
// the ring hands out with the latest `capacity` numbers pushed (kept independently).
TEST(SampleRing, HandsOutTheLatestSamplesInOrderAcrossWrapAround) {
    struct Case {
        size_t capacity;
        std::vector<size_t> runs;
    };
    const Case cases[] = {
        {10, {3, 3, 3, 3, 3, 3}},        // wraps in the middle of a run
        {10, {10, 1, 9, 10}},            // exactly full, then wraps at the edge
        {10, {4, 25, 2}},                // a run larger than the ring keeps its tail
        {7, {6, 6, 6, 6, 6, 6, 6, 6}},   // the start walks all the way round
        {1, {1, 2, 1}},
    };
    for (const Case& c : cases) {
        SampleRing ring(c.capacity);
        std::deque<int16_t> expected;
        int16_t next = 1;
        for (size_t n : c.runs) {
            std::vector<int16_t> run;
            for (size_t i = 0; i < n; ++i) run.push_back(next++);
            ring.push(run.data(), run.size());
            for (int16_t v : run) expected.push_back(v);
            while (expected.size() > c.capacity) expected.pop_front();

            ASSERT_EQ(ring.size(), expected.size()) << "capacity " << c.capacity;
            std::vector<int16_t> out{-1, -1};
            ring.copyTo(out);
            ASSERT_EQ(out, std::vector<int16_t>(expected.begin(), expected.end())) << "capacity " << c.capacity;
            for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(ring.at(i), expected[i]);
        }
        ring.clear();
        EXPECT_EQ(ring.size(), 0u);
        std::vector<int16_t> out{5};
        ring.copyTo(out);
        EXPECT_TRUE(out.empty());
    }
}

// A source that adds each frame's number (modulo 20000) to both channels.
struct FrameCounter : AudioSource {
    void render(float* mix, int frames) override {
        for (int i = 0; i < frames; ++i, ++frame) {
            const float v = float(frame % 20000) / 32767.0f;
            mix[2 * i] += v;
            mix[2 * i + 1] += v;
        }
    }
    long frame = 0;
};

// Eleven seconds rendered a second at a time: the output keeps the last ten, oldest first,
// with no frame lost or doubled at the ring's wrap.
TEST(SampleRing, TheSilentOutputKeepsItsLatestTenSecondsInOrder) {
    ManualClock clock{100};
    NullAudio audio{clock};
    FrameCounter counter;
    audio.addSource(&counter);
    for (int s = 0; s < 11; ++s) {
        clock.advance(1000);
        audio.update();
    }
    audio.removeSource(&counter);
    ASSERT_EQ(counter.frame, 11L * 44100);
    const std::vector<int16_t>& c = audio.captured();
    ASSERT_EQ(c.size(), 2u * 441000);
    const long first = 11L * 44100 - 441000; // the frame number the kept output starts with
    for (size_t i = 0; i < c.size() / 2; ++i) {
        const long want = (first + long(i)) % 20000;
        ASSERT_NEAR(c[2 * i], want, 1) << "frame " << i;
        ASSERT_EQ(c[2 * i], c[2 * i + 1]);
    }
    // Another half second moves the window on by as much.
    clock.advance(500);
    audio.update();
    const std::vector<int16_t>& d = audio.captured();
    ASSERT_EQ(d.size(), 2u * 441000);
    EXPECT_NEAR(d[0], (first + 22050) % 20000, 1);
    EXPECT_EQ(d[d.size() - 2], 0) << "the counter is gone";
}
} // namespace
