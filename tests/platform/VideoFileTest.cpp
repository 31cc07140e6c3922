// The fallback movie's reader on files whose few bytes ask for a lot: one long chunk of slow
// sound comes out a bounded piece a step, every sample of it in order; a picture larger than the
// screen is never decoded.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sys/resource.h>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/VideoFile.h"

// GCC 12 at -O3 takes the byte-vector inserts of the file builders below for overflows of a
// fresh vector (a known false positive of its inliner); the builders stay plain.
#pragma GCC diagnostic ignored "-Wstringop-overflow"

namespace {

namespace fs = std::filesystem;

void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void PutTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// A chunk (or, with a list type, a LIST) around `body`.
std::vector<uint8_t> Chunk(const char* tag, const std::vector<uint8_t>& body, const char* listType = nullptr) {
    std::vector<uint8_t> c;
    PutTag(c, tag);
    Put32(c, uint32_t(body.size() + (listType ? 4 : 0)));
    if (listType) PutTag(c, listType);
    c.insert(c.end(), body.begin(), body.end());
    if (body.size() % 2) c.push_back(0);
    return c;
}

// An AVI of one sound stream, 8-bit unsigned mono PCM at `rate`, all of it in one chunk.
std::vector<uint8_t> OneChunkPcmAvi(const std::vector<uint8_t>& samples, uint32_t rate) {
    std::vector<uint8_t> avih;
    for (uint32_t v : {0u, rate, 0u, 0u, 1u, 0u, 1u, uint32_t(samples.size()), 0u, 0u, 0u, 0u, 0u, 0u}) Put32(avih, v);
    std::vector<uint8_t> strh;
    PutTag(strh, "auds");
    Put32(strh, 0);  // handler
    Put32(strh, 0);  // flags
    Put16(strh, 0);  // priority
    Put16(strh, 0);  // language
    // initial frames, scale, rate, start, length, buffer size, quality, sample size
    for (uint32_t v : {0u, 1u, rate, 0u, uint32_t(samples.size()), uint32_t(samples.size()), 0xFFFFFFFFu, 1u})
        Put32(strh, v);
    for (int i = 0; i < 4; ++i) Put16(strh, 0);  // frame rectangle
    std::vector<uint8_t> strf;
    Put16(strf, 1);  // PCM
    Put16(strf, 1);  // mono
    Put32(strf, rate);
    Put32(strf, rate);  // bytes a second
    Put16(strf, 1);     // block align
    Put16(strf, 8);     // bits
    std::vector<uint8_t> strl = Chunk("strh", strh);
    const std::vector<uint8_t> f = Chunk("strf", strf);
    strl.insert(strl.end(), f.begin(), f.end());
    std::vector<uint8_t> hdrl = Chunk("avih", avih);
    const std::vector<uint8_t> l = Chunk("LIST", strl, "strl");
    hdrl.insert(hdrl.end(), l.begin(), l.end());
    std::vector<uint8_t> body;
    PutTag(body, "AVI ");
    const std::vector<uint8_t> h = Chunk("LIST", hdrl, "hdrl"), movi = Chunk("LIST", Chunk("00wb", samples), "movi");
    body.insert(body.end(), h.begin(), h.end());
    body.insert(body.end(), movi.begin(), movi.end());
    std::vector<uint8_t> file;
    PutTag(file, "RIFF");
    Put32(file, uint32_t(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

class VideoFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("nv-videofile-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string p = (dir / name).string();
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        return p;
    }
    fs::path dir;
};

TEST_F(VideoFileTest, OneLongChunkOfSlowSoundComesOutInBoundedPiecesInOrder) {
    // 200 seconds at 1000 Hz: a square wave, one second at +64 (0xC0), one at -64 (0x40). At the
    // output rate that is 200 x 44100 frames, 70 MB of sound if one step held it all.
    constexpr int kSeconds = 200, kRate = 1000;
    std::vector<uint8_t> samples;
    for (int s = 0; s < kSeconds; ++s) samples.insert(samples.end(), kRate, s % 2 ? 0x40 : 0xC0);
    std::string why;
    auto file = nvplatform::VideoFile::open(Write("slow.avi", OneChunkPcmAvi(samples, kRate)), 16, 16,
                                            nvplatform::PixelFormat::RGB555, 1024 * 768, &why);
    ASSERT_TRUE(file) << why;
    ASSERT_TRUE(file->hasSound());
    const int64_t out = nvplatform::Audio::kOutputRate;
    int64_t frames = 0, checked = 0;
    size_t largest = 0;
    int steps = 0;
    while (file->step() || !file->sound().empty()) {
        ASSERT_LT(++steps, 100000);
        std::vector<int16_t>& sound = file->sound();
        largest = std::max(largest, sound.size());
        ASSERT_EQ(sound.size() % 2, 0u);
        // The middle of every second: the level of that second (8-bit -> 16-bit: +-64 * 256),
        // the one channel shared by both at -3 dB (x 0.7071: 11585).
        for (size_t i = 0; i < sound.size(); i += 2, ++frames) {
            if (frames % out != out / 2) continue;
            const int second = int(frames / out);
            const int level = second % 2 ? -11585 : 11585;
            ASSERT_NEAR(sound[i], level, 200) << "second " << second;
            ASSERT_EQ(sound[i], sound[i + 1]) << "mono goes to both channels";
            ++checked;
        }
        sound.clear();
    }
    EXPECT_LE(largest, size_t(2 * out)) << "no step holds more than a second of sound";
    EXPECT_NEAR(double(frames), double(kSeconds * out), 2000.0) << "every second of it";
    EXPECT_GE(checked, kSeconds - 1);
}

TEST_F(VideoFileTest, APictureLargerThanTheScreenIsNotDecoded) {
    const std::string path = (dir / "large.avi").string();
    const std::string cmd = "ffmpeg -nostdin -v error -y -f lavfi -i color=c=red:s=2048x2048:r=10:d=0.3"
                            " -c:v mjpeg -q:v 20 -f avi '" + path + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "the ffmpeg tool (tools/scripts/install-deps.sh installs it)";
    auto pictures = [&](int64_t screenPixels) {
        std::string why;
        auto file = nvplatform::VideoFile::open(path, 64, 64, nvplatform::PixelFormat::RGB555, screenPixels, &why);
        int n = 0;
        for (int s = 0; file && s < 100; ++s) {
            const bool more = file->step();
            for (; file->picturesWaiting() > 0; file->takePicture()) ++n;
            if (!more) break;
        }
        return n;
    };
    EXPECT_EQ(pictures(1024 * 768), 0) << "4 M pixels on a screen of 0.8 M";
    EXPECT_EQ(pictures(2048 * 2048), 3) << "a screen that shows it";
}

}  // namespace

namespace {

long PeakKilobytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// A file of a few kilobytes whose INFO list and one tag in it claim nearly 2 GB: the libraries
// would allocate the tag's block and zero all of it before reading the few bytes there are.
TEST_F(VideoFileTest, ATagThatClaimsGigabytesIsNeverAllocated) {
    std::vector<uint8_t> file = OneChunkPcmAvi(std::vector<uint8_t>(2205, 128), 22050);
    std::vector<uint8_t> info;
    PutTag(info, "LIST");
    Put32(info, 0xF6FFFF00u);
    PutTag(info, "INFO");
    PutTag(info, "ISFT");
    Put32(info, 0x75783F7Cu);  // 1970814844 bytes
    for (int i = 0; i < 64; ++i) info.push_back(uint8_t('a' + i % 26));
    // Behind the header list, as the fuzzer's file had it.
    const size_t hdrlEnd = 12 + 8 + (size_t(file[16]) | size_t(file[17]) << 8 | size_t(file[18]) << 16 | size_t(file[19]) << 24);
    file.insert(file.begin() + long(hdrlEnd), info.begin(), info.end());
    const uint32_t riff = uint32_t(file.size() - 8);
    for (int i = 0; i < 4; ++i) file[size_t(4 + i)] = uint8_t(riff >> (8 * i));
    const std::string path = Write("bigtag.avi", file);
    const long before = PeakKilobytes();
    std::string why;
    auto video = nvplatform::VideoFile::open(path, 32, 24, nvplatform::PixelFormat::RGB565, 64 * 48, &why);
    for (int packet = 0; video && packet < 50 && video->step(); ++packet) video->sound().clear();
    EXPECT_LT(PeakKilobytes() - before, 256L * 1024) << "peak memory grew by the tag's claim";
    if (!video) {
        EXPECT_FALSE(why.empty());
    }
}

}  // namespace
