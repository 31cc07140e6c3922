// The fallback movie file played through FFmpeg: every picture at its time on the clock, scaled
// to the window, its sound in the shared output; a stop from the callback ends it; damaged or
// foreign files are refused or played as far as they decode.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "media/movie/AviPlayback.h"
#include "platform/Clock.h"
#include "platform/null/NullAudio.h"
#include "platform/null/NullBackend.h"
#include "support/AviFixture.h"

namespace {

namespace fs = std::filesystem;

// The window, remembering when each picture reached it.
class TimedDisplay : public nvplatform::NullDisplay {
public:
    // Holds the clock by reference, so the clock must outlive the display.
    explicit TimedDisplay(const nvplatform::Clock& c) : clock(c) {}
    // Stamps the tick before passing the picture on, one entry for each call, so the size of times
    // doubles as a count of pictures presented. The base call has to stay, because a test reads
    // the window back afterwards.
    void present(const uint16_t* px, int w, int h, int pitch, nvplatform::PixelFormat f) override {
        times.push_back(clock.ticks());
        NullDisplay::present(px, w, h, pitch, f);
    }
    const nvplatform::Clock& clock;
    std::vector<uint32_t> times;
};

struct Rgb {
    int r, g, b;
};
// Shifts bind tighter than the mask, so each field is moved down and then cut to five bits: 0x7C00
// gives {31, 0, 0}.
Rgb Of555(uint16_t p) { return {p >> 10 & 31, p >> 5 & 31, p & 31}; }
// Green has six bits here and runs from 0 to 63, while red and blue still end at 31: 0x07E0 gives
// {0, 63, 0}.
Rgb Of565(uint16_t p) { return {p >> 11 & 31, p >> 5 & 63, p & 31}; }

class AviPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes running side by side out of each other's
        // directory, which TearDown removes whole.
        dir = fs::temp_directory_path() / ("nv-avi-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        avi = (dir / "intro.avi").string();
        // The movie is generated anew for each test. A fatal failure here also keeps the test body
        // from running, so no test has to cope with a movie that was not written.
        ASSERT_TRUE(nvtest::WriteTestAvi(avi)) << "the ffmpeg tool (tools/scripts/install-deps.sh installs it)";
        display.createWindow("t", 320, 240);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Write(const std::string& name, const std::vector<char>& bytes) {
        std::string p = (dir / name).string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the caller opens the path.
        std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
        return p;
    }
    std::vector<char> Read(const std::string& p) {
        std::ifstream f(p, std::ios::binary);
        // Stream buffer iterators take the bytes raw, without skipping whitespace. A file that
        // cannot be opened gives an empty vector.
        return {std::istreambuf_iterator<char>(f), {}};
    }

    fs::path dir;
    std::string avi;
    // Must be declared before display and audio: members are built in declaration order and both
    // are constructed from this clock. It starts at 5000, so the tests compare differences of
    // ticks, not absolute times.
    nvplatform::ManualClock clock{5000};
    TimedDisplay display{clock};
    nvplatform::NullAudio audio{clock};
};

TEST_F(AviPlaybackTest, EveryPictureAtItsTimeScaledToTheWindowWithItsSound) {
    // Nothing in the test moves the manual clock, so the spacing checked below comes from time
    // that passes inside this call.
    AviPlaybackResult r = PlayAviFile(avi, display, &audio, clock, false, nullptr);
    ASSERT_TRUE(r.opened) << r.error;
    EXPECT_FALSE(r.skipped);
    ASSERT_EQ(r.picturesShown, nvtest::kAviPictures);
    ASSERT_EQ(display.times.size(), static_cast<size_t>(nvtest::kAviPictures));
    for (int k = 0; k < nvtest::kAviPictures; ++k) {
        // Times count from the first picture, so setup before it does not matter. A picture may
        // never be early and may be at most 10 ms late.
        const uint32_t at = display.times[static_cast<size_t>(k)] - display.times[0];
        EXPECT_GE(at, static_cast<uint32_t>(k * nvtest::kAviPictureMs)) << "picture " << k;
        EXPECT_LE(at, static_cast<uint32_t>(k * nvtest::kAviPictureMs + 10)) << "picture " << k << " one pass late at most";
    }
    // Red first, blue last (the codec's colours are close, not exact).
    Rgb first = Of555(r.firstCentre), last = Of555(r.lastCentre);
    EXPECT_GE(first.r, 28);
    EXPECT_LE(first.g + first.b, 3);
    EXPECT_GE(last.b, 28);
    EXPECT_LE(last.r + last.g, 3);
    std::vector<uint16_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(display.readBack(px, w, h));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    // Pixels are indexed y * 320 + x, so these two are (5, 5) and (319, 239). A picture shown
    // unscaled or with borders would leave one of them not blue.
    EXPECT_GE(Of555(px[5 * 320 + 5]).b, 28) << "the picture fills the window, corners too";
    EXPECT_GE(Of555(px[239 * 320 + 319]).b, 28);

    // Two seconds of stereo at the output rate went into the stream.
    const double seconds = static_cast<double>(r.soundBytesQueued) / (4.0 * nvplatform::Audio::kOutputRate);
    // A stereo frame of 16-bit samples takes 4 bytes, so bytes over 4 times the rate gives
    // seconds.
    EXPECT_NEAR(seconds, 2.0, 0.05);
    // The mix holds the tone: count rising zero crossings of the left channel over one second
    // in the middle.
    const std::vector<int16_t>& mix = audio.captured();
    const size_t rate = nvplatform::Audio::kOutputRate;
    // Three times the rate in interleaved values is 1.5 seconds, exactly what the loop below
    // needs, as it ends before frame 1.5 x rate.
    ASSERT_GE(mix.size(), 2 * rate * 3 / 2);
    int crossings = 0, peak = 0;
    for (size_t i = rate / 2; i < rate / 2 + rate; ++i) {
        // Index 2 * i - 2 is the left sample of the frame before; starting at half a second keeps
        // it from going below zero. A tone rises through zero once per cycle, so the count over
        // one second is its frequency in Hz.
        if (mix[2 * i - 2] < 0 && mix[2 * i] >= 0) ++crossings;
        peak = std::max(peak, std::abs(static_cast<int>(mix[2 * i])));
    }
    EXPECT_NEAR(crossings, nvtest::kAviToneHz, 5);
    EXPECT_GT(peak, 1000);
}

TEST_F(AviPlaybackTest, PicturesInTheWindowsOther16BitFormat) {
    AviPlaybackResult r = PlayAviFile(avi, display, nullptr, clock, true, nullptr);
    ASSERT_TRUE(r.opened) << r.error;
    EXPECT_EQ(r.picturesShown, nvtest::kAviPictures) << "no output: paced by the clock alone";
    EXPECT_EQ(r.soundBytesQueued, 0u);
    Rgb first = Of565(r.firstCentre);
    EXPECT_GE(first.r, 28);
    // Green has twice the steps in this format, so 6 of 63 is about the tolerance of 3 of 31 used
    // for 5-bit channels.
    EXPECT_LE(first.g, 6);
}

// The callback takes no arguments, so its count lives outside it; a test using it must reset the
// count first.
int gCalls = 0;
int StopOnTheTenthCall() { return ++gCalls >= 10 ? 1 : 0; }

TEST_F(AviPlaybackTest, TheCallbackStopsIt) {
    gCalls = 0;
    const uint32_t before = clock.ticks();
    AviPlaybackResult r = PlayAviFile(avi, display, &audio, clock, false, StopOnTheTenthCall);
    EXPECT_TRUE(r.skipped);
    // Exactly ten calls means the player asks no more once it has been told to stop.
    EXPECT_EQ(gCalls, 10);
    EXPECT_LT(r.picturesShown, 5);
    EXPECT_LT(clock.ticks() - before, 200u);
}

TEST_F(AviPlaybackTest, DamagedAndForeignFilesNeverCrash) {
    std::vector<char> good = Read(avi);
    ASSERT_GT(good.size(), 1000u);
    struct Case {
        const char* name;
        std::vector<char> bytes;
        bool opens;
    };
    std::vector<char> half(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    std::vector<char> flipped = good;
    // The first 600 bytes stay intact, then every 97th byte is changed; XOR with a nonzero value
    // guarantees that each chosen byte really differs.
    for (size_t i = 600; i < flipped.size(); i += 97) flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
    // This text and the next name the good movie by its path. A player that picked the format from
    // the content alone could follow them and show that movie, so both must be refused despite the
    // .avi name.
    std::string playlist = "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nfile://" + avi + "\n#EXT-X-ENDLIST\n";
    std::string concat = "ffconcat version 1.0\nfile '" + avi + "'\n";
    std::vector<Case> cases = {
        {"empty.avi", {}, false},
        {"header.avi", std::vector<char>(good.begin(), good.begin() + 12), false},
        {"half.avi", half, true},
        {"flipped.avi", flipped, true},
        {"noise.avi", std::vector<char>(4096, '\x37'), false},
        {"playlist.avi", std::vector<char>(playlist.begin(), playlist.end()), false},
        {"concat.avi", std::vector<char>(concat.begin(), concat.end()), false},
    };
    for (const Case& c : cases) {
        display.times.clear();
        AviPlaybackResult r = PlayAviFile(Write(c.name, c.bytes), display, &audio, clock, false, nullptr);
        EXPECT_EQ(r.opened, c.opens) << c.name << ": " << r.error;
        if (!r.opened) {
            EXPECT_FALSE(r.error.empty()) << c.name;
            EXPECT_EQ(r.picturesShown, 0) << c.name << ": another file's pictures";
        }
        // Damage may lose pictures but must not add any; how many survive is left open.
        EXPECT_LE(r.picturesShown, nvtest::kAviPictures) << c.name;
    }
    AviPlaybackResult missing = PlayAviFile((dir / "none.avi").string(), display, &audio, clock, false, nullptr);
    EXPECT_FALSE(missing.opened);
}

}  // namespace
