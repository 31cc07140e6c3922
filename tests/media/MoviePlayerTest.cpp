/*
 * Plays synthetic movies, built by the datagen writers, through QmPlayMovie on a silent null
 * platform and checks frame order, the audio clock, screen placement, subtitles, buffer sizes and
 * damaged input. A test calls Prepare to fill the shared params, then plays either a file from
 * Write or a memory stream from PlayFromMemory. During play the callback Record logs what it sees
 * into the fixture's Seen, which it reaches through global pointers set in SetUp. Painted results
 * are read back from the null display afterwards. The tag test needs none of this and calls
 * QmClassifyTag directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <vector>

#include "core/NVReport.h"
#include "media/AudioOutput.h"
#include "media/movie/QmMovie.h"
#include "media/movie/QmPlayer.h"
#include "platform/Platform.h"
#include "platform/null/NullBackend.h"
#include "render/Bmp.h"
#include "src/LanguageSection.h"
#include "tests/media/MediaFixture.h"
#include "tools/datagen/lib/LanguageWriter.h"
#include "tools/datagen/lib/MovieWriter.h"

namespace {

// What the frame callback saw.
struct Seen {
    // The three vectors grow together, one entry per callback, so an index means the same callback
    // in each of them. Assigning {} empties them and also puts stopAt back to -1.
    std::vector<int> frames;
    std::vector<int> clocks;
    std::vector<uint64_t> pictures;  // a sum over the frame's surface, 0 before the first
    int stopAt = -1;
};
// These point into the running test's fixture so that the free callback functions below can reach
// it. SetUp sets them again for each test; they are not valid once the fixture is gone.
Seen* gSeen = nullptr;
std::set<int>* gSubtitled = nullptr;
QmMovieParams* gParams = nullptr;

// Empty means no probe. A test that sets it with references to its own locals must clear it before
// it returns, or a later callback would use dead variables.
std::function<void(const QmPlayer&)> gProbe;  // looks at the player from the callback

// The player may be absent during a callback: the clock is then logged as -1 and the picture as 0,
// so the vectors stay in step.
int Record(QmMovieParams* m) {
    if (gProbe && m->player) gProbe(*m->player);
    gSeen->frames.push_back(m->frameNumber);
    gSeen->clocks.push_back(m->player ? m->player->audioClock.load() : -1);
    // Each pixel is added after multiplying the sum by 31, with unsigned wrap-around, so the order
    // of pixels counts as well as their values. Rows are found by surfacePitch but only
    // surfaceWidth pixels are read, which keeps any padding out of the sum.
    uint64_t sum = 0;
    if (m->player && m->player->frameSurface) {
        const QmPlayer& p = *m->player;
        for (int y = 0; y < p.surfaceHeight; ++y)
            for (int x = 0; x < p.surfaceWidth; ++x)
                sum = sum * 31 + p.frameSurface[static_cast<size_t>(y) * static_cast<size_t>(p.surfacePitch) + static_cast<size_t>(x)];
    }
    gSeen->pictures.push_back(sum);
    // A result of 1 asks the player to stop. The default stopAt of -1 matches no frame, as frame
    // numbers start at 0.
    return m->frameNumber == gSeen->stopAt ? 1 : 0;
}

// A fixed size for any text makes the position expected in DrawRecord independent of a font.
void MeasureFixed(const uint16_t*, int* w, int* h) {
    *w = 100;
    *h = 10;
}
// Stands in for the text drawer and notes the frame number at the moment of drawing. The x of 270
// is (640 - 100) / 2: the screen width from Prepare less the width from MeasureFixed, halved. It
// is the screen that counts here, not the 64 pixel surface.
void DrawRecord(uint16_t* pixels, int pitch, const uint16_t*, int x, int y, int hue, const ClipRect& clip) {
    EXPECT_EQ(hue, 31);
    EXPECT_EQ(x, 270);
    EXPECT_EQ(y, 200);
    gSubtitled->insert(gParams->frameNumber);
    // The clip keeps the line inside the surface (64 x 32 here).
    EXPECT_EQ(clip.right, 63);
    EXPECT_EQ(clip.bottom, 31);
    // With the expected position 270,200 and a clip ending at 63,31 this writes nothing. Without
    // the test the index would lie far behind the 64 x 32 surface.
    if (y <= clip.bottom && x <= clip.right) pixels[static_cast<size_t>(y) * pitch + x] = 0x7FFF;
}

// A solid picture as a kind-3 frame of short-form macroblocks.
std::vector<uint8_t> SolidFrame(int w, int h, int8_t y, int8_t cb, int8_t cr) {
    // The eight header bytes hold width and height with the low byte first, then the quality 50
    // and three zeros.
    std::vector<uint8_t> f = {uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8), 50, 0, 0, 0};
    // Each macroblock covers 16x16 pixels and takes four bytes: the length 3 and one sample each
    // for y, cb and cr. A 32x32 frame is 8 + 4 * 4 = 24 bytes. Width and height must be multiples
    // of 16, because the division drops any remainder.
    for (int i = 0; i < (w / 16) * (h / 16); ++i) {
        f.push_back(3);
        f.push_back(uint8_t(y));
        f.push_back(uint8_t(cb));
        f.push_back(uint8_t(cr));
    }
    return f;
}

class MoviePlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        old = nvtest::InstallSilentPlatform(&clock, &events);
        // The process id and the test name keep tests that run at the same time out of each
        // other's files.
        dir = std::filesystem::temp_directory_path() / ("movie-" + std::to_string(::getpid()) + "-" +
                                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        gSeen = &seen;
        gSubtitled = &subtitled;
        gParams = &params;
        // The subtitle hooks are global to the player, so they are cleared here to keep one test's
        // drawing functions from acting in the next.
        QmSetSubtitleDrawFunc(nullptr);
        QmSetSubtitleMeasureFunc(nullptr);
        QmSetSubtitleSection(nullptr);
    }
    void TearDown() override {
        // A section handed over by a test is a local of the test body and already destroyed at
        // this point, so its address is withdrawn first.
        QmSetSubtitleSection(nullptr);
        nvplatform::Install(std::move(old));
        ResetMediaOutputForTests();
        std::filesystem::remove_all(dir);
    }
    std::string Write(const std::vector<uint8_t>& data, const char* name = "m.wve") {
        std::string p = (dir / name).string();
        // The stream is a temporary that is closed at the end of this statement, so the bytes are
        // in the file before the path is returned. A second call with the same name replaces the
        // first file.
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        return p;
    }
    // Assigns the flags afresh, so nothing from an earlier play stays set, and adds the callback
    // bit that Record depends on. The audio output, offsets, destination size and hasAudio are
    // left alone; a test that needs them sets them itself.
    void Prepare(uint32_t flags, int sw = 640, int sh = 480) {
        params.flags = flags | QM_FRAME_CALLBACK;
        params.frameCallback = Record;
        params.display = nvplatform::Current().display.get();
        params.screenWidth = sw;
        params.screenHeight = sh;
        params.format = QmPixelFormat::Rgb555();
    }
    // The cast is valid only between SetUp and TearDown, while the silent platform is the
    // installed one.
    nvplatform::NullDisplay& Display() { return static_cast<nvplatform::NullDisplay&>(*nvplatform::Current().display); }
    // A movie of `frames` solid kind-3 frames and no audio.
    std::vector<uint8_t> SilentMovie(int frames, int w = 32, int h = 32) {
        // No end chunk is written: the movie is over when the file is.
        std::vector<uint8_t> f;
        for (int i = 0; i < frames; ++i) datagen::AppendMovieChunk(f, "pQGT", SolidFrame(w, h, 10, 5, -5));
        return f;
    }

    // Holds the platform that was installed before the test; TearDown moves it back, which leaves
    // this empty.
    std::unique_ptr<nvplatform::Platform> old;
    nvplatform::ManualClock* clock = nullptr;
    nvplatform::NullEvents* events = nullptr;
    std::filesystem::path dir;
    QmMovieParams params;
    Seen seen;
    std::set<int> subtitled;
};

// Every tag of the format in both byte orders, and near misses of them.
TEST(MovieChunkTags, EachTagHasItsKindAndNearMissesAreUnknown) {
    using K = QmChunkKind;
    // The third column is what the video argument must hold afterwards: 1 to 4 for picture chunks,
    // 0 for other known tags, and the starting value -7 for unknown ones. Using -7 tells an
    // untouched argument from one set to 0.
    const struct {
        const char* tag;
        K kind;
        int video;
    } cases[] = {
        {"SCHl", K::AudioHeader, 0}, {"1SNh", K::AudioHeader, 0}, {"lHCS", K::AudioHeader, 0},
        {"SEAD", K::AudioHeaderFixed, 0}, {"SCDl", K::AudioData, 0}, {"SNDC", K::AudioData, 0},
        {"CDNS", K::AudioData, 0}, {"1SNd", K::AudioData, 0}, {"SCEl", K::AudioEnd, 0},
        {"SEND", K::AudioEnd, 0}, {"1SNe", K::AudioEnd, 0}, {"SCCl", K::Skipped, 0},
        {"SCLl", K::Skipped, 0}, {"lCCS", K::Skipped, 0}, {"lLCS", K::Skipped, 0},
        {"kVGT", K::Video, 1}, {"TGVk", K::Video, 1}, {"fVGT", K::Video, 2},
        {"TGVf", K::Video, 2}, {"pQGT", K::Video, 3}, {"MQMf", K::Video, 3},
        {"pIQT", K::Video, 4}, {"QM2f", K::Video, 4},
        // Case, one byte off, reversed where the reverse is no tag, and a zero word.
        {"SCHL", K::Unknown, -7}, {"schl", K::Unknown, -7}, {"SCHm", K::Unknown, -7}, {"TCHl", K::Unknown, -7},
        {"lDCS", K::Unknown, -7}, {"TGVp", K::Unknown, -7}, {"f2MQ", K::Unknown, -7}, {"kVGU", K::Unknown, -7},
        {"\0\0\0\0", K::Unknown, -7}, {"\xFF\xFF\xFF\xFF", K::Unknown, -7},
    };
    for (const auto& c : cases) {
        int video = -7;  // an unknown tag leaves it as it was
        EXPECT_EQ(QmClassifyTag(c.tag, &video), c.kind) << c.tag;
        EXPECT_EQ(video, c.video) << c.tag;
        // The video argument is optional, and leaving it out must not change the kind.
        EXPECT_EQ(QmClassifyTag(c.tag, nullptr), c.kind) << c.tag;
    }
}

TEST_F(MoviePlayerTest, TheSyntheticMoviePlaysEveryFrameInOrderOnTheAudioClock) {
    // Runs once with an audio output and once without; the expected results are the same, so the
    // movie counts as having audio even when nothing can play it.
    for (bool withOutput : {true, false}) {
        seen = {};
        Display().presentCount = 0;
        Prepare(0x840060);
        params.audio = withOutput ? MediaAudioOutput() : nullptr;
        if (withOutput) {
            ASSERT_NE(params.audio, nullptr);
        }
        std::string path = Write(datagen::MakeIntroMovie());
        EXPECT_EQ(QmPlayMovie(path.c_str(), 0, &params), nullptr);
        EXPECT_EQ(params.state, QM_FREED);
        EXPECT_EQ(params.player, nullptr);
        ASSERT_EQ(seen.frames.size(), 48u) << "one callback per frame slot";
        // In order; a pass may also run without a picture while the reading waits for the audio.
        EXPECT_EQ(seen.frames[0], 0);
        for (size_t i = 1; i < seen.frames.size(); ++i) EXPECT_GT(seen.frames[i], seen.frames[i - 1]);
        // The clock moves with the audio handed over (it may step back to a slot's number after
        // running ahead on silence, so only its progress is checked).
        EXPECT_GT(*std::max_element(seen.clocks.begin(), seen.clocks.end()), 0);
        EXPECT_TRUE(params.hasAudio);
        EXPECT_GT(params.framesPresented, 0);
        EXPECT_LE(params.framesPresented, 48);
        // The display's counter is set to zero before each pass, so this also shows in the second
        // pass that framesPresented starts again with every play.
        EXPECT_EQ(Display().presentCount, params.framesPresented);
        // The last picture: the doubled 320x240 frame on every second line of the screen.
        std::vector<uint16_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(Display().readBack(px, w, h));
        ASSERT_EQ(w, 640);
        EXPECT_NE(px[100 * 640 + 100], 0);
        EXPECT_EQ(px[101 * 640 + 100], 0) << "scan lines leave the odd lines";
    }
}

TEST_F(MoviePlayerTest, SubtitlesAreDrawnOnExactlyTheirFrames) {
    datagen::SectionSpec spec;
    spec.sectionName = "intro";
    spec.characterSize = 2;
    spec.strings = {datagen::U16("Ten to twenty")};
    // Both ends belong to the range, so the line is due on eleven frames, 10 to 20.
    spec.times = {{10, 20}};
    std::vector<uint8_t> image = datagen::BuildLanguageSection(spec);
    LanguageSection section;
    ASSERT_TRUE(section.loadImage(image.data(), image.size(), "intro.enu"));
    QmSetSubtitleMeasureFunc(MeasureFixed);
    QmSetSubtitleDrawFunc(DrawRecord);
    QmSetSubtitleSection(&section);
    Prepare(QM_DOUBLE_WIDTH);
    QmPlayMovie(Write(SilentMovie(30)).c_str(), 0, &params);
    // This has to hold before the sets are compared, since a skipped frame would leave a gap that
    // says nothing about subtitle timing.
    ASSERT_EQ(params.framesPresented, 30) << "a silent movie is not paced and skips nothing";
    std::set<int> expect;
    for (int f = 10; f <= 20; ++f) expect.insert(f);
    EXPECT_EQ(subtitled, expect);
}

TEST_F(MoviePlayerTest, ACallbackAnswerStopsAtThatFrame) {
    seen.stopAt = 5;
    Prepare(0);
    QmPlayMovie(Write(SilentMovie(30)).c_str(), 0, &params);
    // Frames 0 to 5 make six callbacks. The frame whose callback answers 1 is still counted as
    // presented.
    EXPECT_EQ(seen.frames.size(), 6u);
    EXPECT_EQ(params.framesPresented, 6);
    EXPECT_EQ(params.state, QM_FREED);
}

TEST_F(MoviePlayerTest, PresentPlacesAndDoublesTheFrame) {
    struct Case {
        uint32_t flags;
        int frameW, frameH, screenW, screenH;
        int left, top, right, bottom;  // the painted rectangle, exclusive right and bottom
        bool oddLinesEmpty;
    } cases[] = {
        {QM_DOUBLE_WIDTH | QM_DOUBLE_LINES, 320, 240, 640, 480, 0, 0, 640, 480, false},
        {QM_DOUBLE_WIDTH | QM_SCAN_LINES, 320, 240, 640, 480, 0, 0, 640, 480, true},
        {QM_DOUBLE_WIDTH | QM_DOUBLE_LINES | QM_CENTRE_X | QM_CENTRE_Y, 320, 240, 800, 600, 80, 60, 720, 540, false},
        {QM_OFFSET_X | QM_OFFSET_Y, 64, 32, 640, 480, 16, 8, 80, 40, false},
        {QM_DEST_WIDTH | QM_DEST_HEIGHT, 64, 32, 640, 480, 0, 0, 128, 96, false},
    };
    // Centring 640x480 on 800x600 leaves 160 and 120 pixels over, hence left 80 and top 60. The
    // scan line case follows one that fills a screen of the same size, so its empty lines also
    // show that old pixels do not remain.
    for (const auto& c : cases) {
        Display().presentCount = 0;
        params.offsetX = 16;
        params.offsetY = 8;
        params.destWidth = 128;
        params.destHeight = 96;
        Prepare(c.flags, c.screenW, c.screenH);
        std::vector<uint8_t> f;
        datagen::AppendMovieChunk(f, "pQGT", SolidFrame(c.frameW, c.frameH, 20, 10, 10));
        QmPlayMovie(Write(f).c_str(), 0, &params);
        std::vector<uint16_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(Display().readBack(px, w, h));
        ASSERT_EQ(w, c.screenW);
        // The frame is one solid colour, so its top left pixel gives the value for the whole
        // rectangle. It must not be 0, or painted pixels could not be told from the background.
        const uint16_t colour = px[static_cast<size_t>(c.top) * w + c.left];
        EXPECT_NE(colour, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                // Empty lines are counted from the top of the rectangle, not from the top of the
                // screen.
                bool painted = inside && !(c.oddLinesEmpty && (y - c.top) % 2 == 1);
                ASSERT_EQ(px[static_cast<size_t>(y) * w + x], painted ? colour : 0) << c.flags << " at " << x << "," << y;
            }
    }
}

TEST_F(MoviePlayerTest, TwoPicturesInARowAfterTheFillMakeTheMovieSilent) {
    // Builds 40 pairs of an audio and a video chunk, with one more picture directly behind picture
    // pairAt, which makes 41 pictures in all.
    auto movie = [](int pairAt) {
        std::vector<uint8_t> f;
        datagen::AppendMovieChunk(f, "SCHl", datagen::AudioHeaderPayload(2, 10, 22050));
        int ima[4] = {0, 0, 0, 0};
        for (int i = 0; i < 40; ++i) {
            datagen::AppendMovieChunk(f, "SCDl", datagen::EncodeImaChunk(std::vector<int16_t>(400, 0), ima));
            datagen::AppendMovieChunk(f, "pQGT", SolidFrame(16, 16, 0, 0, 0));
            if (i == pairAt) datagen::AppendMovieChunk(f, "pQGT", SolidFrame(16, 16, 0, 0, 0));
        }
        return f;
    };
    Prepare(QM_AUDIO);
    QmPlayMovie(Write(movie(35)).c_str(), 0, &params);
    EXPECT_FALSE(params.hasAudio) << "a video pair met by the read-ahead";
    Prepare(QM_AUDIO);
    // Cleared by hand so that a true value afterwards can only come from the second play.
    params.hasAudio = false;
    QmPlayMovie(Write(movie(3), "early.wve").c_str(), 0, &params);
    EXPECT_TRUE(params.hasAudio) << "the same pair met during the fill";
    // The log is not emptied between the two plays, so it holds both runs, and losing the audio
    // costs no frames.
    EXPECT_EQ(seen.frames.size(), 41u + 41u);
}

// Plays `data` from memory as the caller's file; returns what the callback saw.
Seen PlayFromMemory(QmMovieParams& params, std::vector<uint8_t> data) {
    *gSeen = {};
    // The stream reads straight from data, which is this function's own copy and outlives it.
    FILE* f = fmemopen(data.data(), data.size(), "rb");
    EXPECT_NE(f, nullptr);
    if (!f) return {};
    // Added after Prepare, which replaces the flags. Call Prepare again before playing from a
    // path, since the file is closed when this function returns.
    params.flags |= QM_CALLER_FILE;
    params.file = f;
    QmPlayMovie(nullptr, 0, &params);
    // The caller closes the file, so the player must leave it open.
    std::fclose(f);
    return *gSeen;
}

// A short file gets rings and a chunk buffer no longer than itself; it plays exactly as it does
// with the full ones, which the same movie gets when the file goes on behind its end chunk.
TEST_F(MoviePlayerTest, AShortFilePlaysAsItDoesWithFullLengthBuffers) {
    std::vector<std::string> warnings;
    NVReport::setSink([&](NVReportLevel, const std::string& t) { warnings.push_back(t); });
    // XA mono audio, the form that decodes to the most bytes: 112 of every 15.
    std::vector<uint8_t> movie;
    datagen::AppendMovieChunk(movie, "SCHl", datagen::AudioHeaderPayload(1, 7, 22050));
    int hist[4] = {0, 0, 0, 0};
    for (int i = 0; i < 12; ++i) {
        std::vector<int16_t> pcm;
        // A ramp from -10000 to 9600, shifted by up to 1100, so it stays within 16 bits. The 560
        // samples are 20 groups of 28.
        for (int k = 0; k < 28 * 20; ++k) pcm.push_back(static_cast<int16_t>((k % 50) * 400 - 10000 + i * 100));
        datagen::AppendMovieChunk(movie, "SCDl", datagen::EncodeXaChunk(pcm, 1, hist));
        datagen::AppendMovieChunk(movie, "pQGT", SolidFrame(32, 32, static_cast<int8_t>(i * 5), static_cast<int8_t>(20 - i), 3));
    }
    datagen::AppendMovieChunk(movie, "SCEl", {});
    std::vector<uint8_t> longer = movie;
    // The zeros lie behind the end chunk and are not played; they only make the file long enough
    // for the full buffers.
    longer.resize(movie.size() + 1000000, 0);

    size_t videoRing = 0, audioRing = 0;
    gProbe = [&](const QmPlayer& p) {
        videoRing = p.videoRingBytes;
        audioRing = p.audioRingBytes;
    };
    Prepare(0x840060);
    Seen shortRun = PlayFromMemory(params, movie);
    EXPECT_EQ(videoRing, movie.size());
    // Eight times the file length is enough, because 112 bytes out of 15 is a growth of about 7.5.
    EXPECT_EQ(audioRing, movie.size() * 8);
    Prepare(0x840060);
    Seen longRun = PlayFromMemory(params, longer);
    EXPECT_EQ(videoRing, QmPlayer::kVideoRing);
    EXPECT_EQ(audioRing, QmPlayer::kAudioRing);
    // The probe and the sink hold references to locals, so both are removed before the first
    // ASSERT, which could leave the test early.
    gProbe = nullptr;
    NVReport::setSink(nullptr);

    ASSERT_EQ(shortRun.frames.size(), 12u);
    EXPECT_EQ(shortRun.frames, longRun.frames);
    EXPECT_EQ(shortRun.clocks, longRun.clocks);
    EXPECT_EQ(shortRun.pictures, longRun.pictures);
    EXPECT_GT(*std::max_element(shortRun.clocks.begin(), shortRun.clocks.end()), 0);
    // The luma and cb values differ in each frame, so a picture that was overwritten or shown
    // twice would lower this count.
    EXPECT_EQ(std::set<uint64_t>(shortRun.pictures.begin(), shortRun.pictures.end()).size(), 12u) << "twelve colours";
    for (const auto& w : warnings) EXPECT_EQ(w.find("past its ring"), std::string::npos) << w;
}

// A chunk whose size runs past the end of the file ends it; the frames read before it keep
// their bytes, though the rest of that chunk would not fit in a buffer as long as the file.
TEST_F(MoviePlayerTest, FramesBeforeAChunkThatRunsPastTheEndKeepTheirPictures) {
    std::vector<uint8_t> movie;
    for (int i = 0; i < 3; ++i) datagen::AppendMovieChunk(movie, "pQGT", SolidFrame(32, 32, static_cast<int8_t>(10 + 20 * i), 5, -5));
    std::vector<uint8_t> ended = movie, cut = movie;
    datagen::AppendMovieChunk(ended, "SCEl", {});
    std::vector<uint8_t> lie;
    datagen::AppendMovieChunk(lie, "pQGT", std::vector<uint8_t>(40, 0xEE));
    // The size field has its low byte first: 0x1388 is 5000. The filler 0xEE would show up in the
    // pictures if it were written over earlier frames.
    lie[4] = 0x88;  // 5000 bytes said, 40 there
    lie[5] = 0x13;
    cut.insert(cut.end(), lie.begin(), lie.end());
    Prepare(0);
    Seen reference = PlayFromMemory(params, ended);
    Prepare(0);
    Seen cutRun = PlayFromMemory(params, cut);
    ASSERT_EQ(reference.frames.size(), 3u);
    EXPECT_EQ(cutRun.pictures, reference.pictures);
    EXPECT_EQ(std::set<uint64_t>(cutRun.pictures.begin(), cutRun.pictures.end()).size(), 3u);
}

TEST_F(MoviePlayerTest, BrokenFilesPlayWhatIsValidAndNeverCrash) {
    std::vector<uint8_t> good = datagen::MakeIntroMovie();
    // Returns a copy of the good movie with one chunk put in at a byte offset. The offset must be
    // a chunk boundary, otherwise a valid chunk is split as well.
    auto withChunk = [&](const char tag[4], std::vector<uint8_t> payload, size_t at) {
        std::vector<uint8_t> extra;
        datagen::AppendMovieChunk(extra, tag, std::move(payload));
        std::vector<uint8_t> f(good.begin(), good.begin() + static_cast<long>(at));
        f.insert(f.end(), extra.begin(), extra.end());
        f.insert(f.end(), good.begin() + static_cast<long>(at), good.end());
        return f;
    };
    // The offset of the first video chunk (behind the header and first audio chunk).
    size_t first = 0;
    // A chunk's size includes its eight header bytes, so adding it leads to the next chunk. This
    // relies on the writer's sizes, as a size of 0 would never advance.
    for (size_t at = 0; at + 8 <= good.size();) {
        uint32_t size = good[at + 4] | good[at + 5] << 8 | good[at + 6] << 16 | uint32_t(good[at + 7]) << 24;
        if (!std::memcmp(&good[at], "kVGT", 4)) {
            first = at;
            break;
        }
        at += size;
    }
    ASSERT_GT(first, 0u);
    std::vector<std::vector<uint8_t>> files;
    // The cuts fall inside the first tag, one byte behind the first chunk header, 20 bytes into
    // the first video chunk, halfway, and five bytes before the end.
    for (size_t cut : {size_t{3}, size_t{9}, first + 20, good.size() / 2, good.size() - 5}) files.emplace_back(good.begin(), good.begin() + static_cast<long>(cut));
    files.push_back(withChunk("XXXX", {1, 2, 3, 4}, first));                 // unknown tag
    files.push_back(withChunk("fVGT", std::vector<uint8_t>(40, 7), 0));      // delta before any key frame
    files.push_back(withChunk("pQGT", {0xA0, 0x0F, 0xA0, 0x0F, 50, 0, 0, 0}, first));  // 4000x4000
    // Three bytes of coded data are less than one of the 32-bit words that this kind of frame is
    // read in.
    files.push_back(withChunk("pIQT", {32, 0, 16, 0, 50, 0, 0, 3, 0xFF, 0xFF, 0xFF}, first));
    files.push_back(withChunk("kVGT", {16, 0, 16, 0, 0, 0, 255, 255, 0, 0, 0, 0}, first));  // palette past the chunk
    files.push_back(withChunk("SCHl", {0, 0, 0, 0, 0xFD, 0x82, 1, 9, 0x84, 1, 3, 0x8A}, 0));  // 9 channels, rate 3
    // No channels, then a record cut short: the audio that follows must not be read as any width.
    files.push_back(withChunk("SCHl", {0, 0, 0, 0, 0xFD, 0x82, 1, 0, 0x84, 2}, first));
    {
        std::vector<uint8_t> f = good;  // a size past the end of the file
        std::vector<uint8_t> tail;
        datagen::AppendMovieChunk(tail, "kVGT", std::vector<uint8_t>(10, 0));
        // The size becomes 0x0FFFFF, or 1048575 bytes, for a chunk that really has 18.
        tail[4] = 0xFF;
        tail[5] = 0xFF;
        tail[6] = 0x0F;
        f.insert(f.begin() + static_cast<long>(first), tail.begin(), tail.end());
        files.push_back(f);
        std::vector<uint8_t> small = good;  // a chunk whose size is below its header
        small[first + 4] = 3;
        small[first + 5] = small[first + 6] = small[first + 7] = 0;
        files.push_back(small);
    }
    int n = 0;
    for (const auto& f : files) {
        seen = {};
        Prepare(0x840060);
        params.audio = MediaAudioOutput();
        QmPlayMovie(Write(f, ("broken" + std::to_string(n++) + ".wve").c_str()).c_str(), 0, &params);
        EXPECT_EQ(params.state, QM_FREED);
        // The good movie has 48 frames; the limit leaves a little room for inserted chunks but
        // catches a player that keeps reading the same place.
        EXPECT_LE(seen.frames.size(), 60u);
    }
    // A missing file gives the same null result as a complete play, so the return value cannot
    // tell the two apart.
    EXPECT_EQ(QmPlayMovie((dir / "missing.wve").string().c_str(), 0, &params), nullptr);
}

}  // namespace
