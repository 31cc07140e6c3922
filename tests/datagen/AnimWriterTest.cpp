// The synthetic figures decode as the client reads them: every written entry is sound, the
// human body has its walking frames, and the shapes cover the anchor's column.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

#include "render/AnimFrames.h"
#include "tools/datagen/lib/AnimWriter.h"

namespace {

std::vector<uint8_t> ReadAll(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}
int32_t I32(const uint8_t* p) { return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24); }

TEST(AnimWriterTest, InstallFiguresDecode) {
    const auto dir = std::filesystem::temp_directory_path() / ("nv-anim-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(datagen::WriteAnimFiles(dir.string()));
    const auto idx = ReadAll(dir / "anim.idx");
    const auto mul = ReadAll(dir / "anim.mul");
    EXPECT_EQ(ReadAll(dir / "animdata.mul").size(), 1122304u);
    ASSERT_EQ(idx.size() % 12, 0u);
    int entries = 0;
    for (size_t r = 0; r < idx.size() / 12; ++r) {
        const int32_t off = I32(&idx[r * 12]), len = I32(&idx[r * 12 + 4]);
        if (off < 0) continue;
        ASSERT_LE(size_t(off) + size_t(len), mul.size());
        ++entries;
        for (int k = 0; k < 10; ++k) {
            AnimFrameRef f;
            uint32_t count = 0;
            ASSERT_EQ(DecodeAnimFrame(&mul[size_t(off)], size_t(len), k, &f, &count), AnimFetch::Ok) << r;
            EXPECT_EQ(count, 10u);
        }
    }
    EXPECT_GT(entries, 100);
    // The human walking south-east (entry 35000): the body covers the anchor column one pixel up.
    const size_t r = size_t(datagen::AnimEntryNumber(400, 0, 0));
    ASSERT_LT(r * 12, idx.size());
    AnimFrameRef f;
    ASSERT_EQ(DecodeAnimFrame(&mul[size_t(I32(&idx[r * 12]))], size_t(I32(&idx[r * 12 + 4])), 0, &f, nullptr),
              AnimFetch::Ok);
    EXPECT_EQ(f.width, 20);
    EXPECT_EQ(f.height, 40);
    EXPECT_TRUE(HitTestAnimFrame(100, 90 - 20, false, 100, 90, f.runs, f.runsSize)); // the body
    EXPECT_FALSE(HitTestAnimFrame(100 - 9, 90 - 20, false, 100, 90, f.runs, f.runsSize));
    std::filesystem::remove_all(dir);
}

} // namespace
