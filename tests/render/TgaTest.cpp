#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/NVReport.h"
#include "platform/Platform.h"
#include "platform/null/NullBackend.h"
#include "render/Bmp.h"
#include "render/GraphicManager.h"
#include "render/Tga.h"
#include "tools/datagen/lib/TgaWriter.h"

namespace {

struct BmpDeleter {
    void operator()(BMP* b) const { FreeBMP(b); }
};
using BmpPtr = std::unique_ptr<BMP, BmpDeleter>;

constexpr uint16_t kNearBlack = (1 << 10) | (1 << 5) | 1; // 8, 8, 8

class Tga : public ::testing::Test {
protected:
    void SetUp() override {
        NVReport::setSink([this](NVReportLevel l, const std::string& t) {
            if (l == NVREPORT_WARNING || l == NVREPORT_ERROR) problems.push_back(t);
        });
        auto p = std::make_unique<nvplatform::Platform>();
        auto d = std::make_unique<nvplatform::NullDisplay>();
        display = d.get();
        display->boxesToStderr = false;
        p->display = std::move(d);
        old = nvplatform::Install(std::move(p));
        ResetPixelFormat();
    }
    void TearDown() override {
        ResetPixelFormat();
        nvplatform::Install(std::move(old));
        NVReport::setSink(nullptr);
    }
    int load(const std::vector<uint8_t>& bytes, BMP* b) { return LoadTGAFromMemory(bytes.data(), long(bytes.size()), b); }
    // A header of an 18-byte TGA with the given fields, without pixels.
    static std::vector<uint8_t> header(int w, int h, int depth, int type, int mapType = 0, int idLength = 0) {
        std::vector<uint8_t> v(18, 0);
        v[0] = uint8_t(idLength);
        v[1] = uint8_t(mapType);
        v[2] = uint8_t(type);
        v[12] = uint8_t(w), v[13] = uint8_t(w >> 8);
        v[14] = uint8_t(h), v[15] = uint8_t(h >> 8);
        v[16] = uint8_t(depth);
        v.resize(v.size() + size_t(idLength), 'i');
        return v;
    }
    std::vector<std::string> problems;
    nvplatform::NullDisplay* display = nullptr;
    std::unique_ptr<nvplatform::Platform> old;
};

TEST_F(Tga, TrueColourPixelsConvertAndRowsAreFlipped) {
    // Top row: black, (5, 6, 7); bottom row: (255, 128, 0), (16, 8, 200).
    const std::vector<uint32_t> rgb = {0x000000, 0x050607, 0xFF8000, 0x1008C8};
    for (bool rle : {false, true}) {
        BmpPtr b(CreateBMP(2, 2));
        ASSERT_EQ(load(datagen::EncodeTga24(2, 2, rgb, rle, "id"), b.get()), 1) << rle;
        const uint16_t* p = b->pixels();
        EXPECT_EQ(p[0], kNearBlack);
        EXPECT_EQ(p[1], 1);
        EXPECT_EQ(p[2], 0x7E00);
        EXPECT_EQ(p[3], (2 << 10) | (1 << 5) | 25);
    }
    EXPECT_TRUE(display->boxes.empty());
}

TEST_F(Tga, ChannelsFollowTheCurrentShifts) {
    pixelRedShift = 11;
    pixelGreenShift = 6;
    BmpPtr b(CreateBMP(1, 1));
    ASSERT_EQ(load(datagen::EncodeTga24(1, 1, {0xFF8010}, false), b.get()), 1);
    EXPECT_EQ(b->pixels()[0], (31 << 11) | (16 << 6) | 2);
}

// The file's alpha bit (15) is dropped: a pixel never has it, and a hued one would index past
// its ramp with it. A pixel that is only the alpha bit is black, so it becomes the near-black.
TEST_F(Tga, SixteenBitPixelsKeepTheirLowFifteenBits) {
    for (bool rle : {false, true}) {
        BmpPtr b(CreateBMP(5, 1));
        ASSERT_EQ(load(datagen::EncodeTga16(5, 1, {0x8123, 0, 0x7FFF, 0xFFFF, 0x8000}, rle), b.get()), 1) << rle;
        EXPECT_EQ(b->pixels()[0], 0x0123) << rle;
        EXPECT_EQ(b->pixels()[1], kNearBlack) << rle;
        EXPECT_EQ(b->pixels()[2], 0x7FFF) << rle;
        EXPECT_EQ(b->pixels()[3], 0x7FFF) << rle;
        EXPECT_EQ(b->pixels()[4], kNearBlack) << rle;
    }
}

// Bit 5 of the image descriptor (byte 17) marks a picture stored from the top row down; the
// writer stores bottom-up, so with the bit set its bottom row is read as the top one.
TEST_F(Tga, TopLeftOriginRowsAreNotFlipped) {
    for (bool rle : {false, true}) {
        auto f24 = datagen::EncodeTga24(2, 2, {0xF80000, 0xF80000, 0x0000F8, 0x00F800}, rle);
        f24[17] |= 0x20;
        BmpPtr b(CreateBMP(2, 2));
        ASSERT_EQ(load(f24, b.get()), 1) << rle;
        const uint16_t* p = b->pixels();
        EXPECT_EQ(p[0], 0x001F) << rle;
        EXPECT_EQ(p[1], 0x03E0) << rle;
        EXPECT_EQ(p[2], 0x7C00) << rle;
        EXPECT_EQ(p[3], 0x7C00) << rle;

        auto f16 = datagen::EncodeTga16(1, 3, {0x0001, 0x0002, 0x0003}, rle);
        f16[17] |= 0x20;
        BmpPtr c(CreateBMP(1, 3));
        ASSERT_EQ(load(f16, c.get()), 1) << rle;
        EXPECT_EQ(c->pixels()[0], 3) << rle;
        EXPECT_EQ(c->pixels()[1], 2) << rle;
        EXPECT_EQ(c->pixels()[2], 1) << rle;
    }
}

// A file that ends inside its pixels fails and leaves every pixel of the bitmap as it was, even
// when whole rows were decoded before the end.
TEST_F(Tga, ATruncatedPictureLeavesTheBitmapUntouched) {
    for (bool rle : {false, true}) {
        const auto full = datagen::EncodeTga24(3, 3, std::vector<uint32_t>(9, 0x00F800), rle);
        for (size_t cut = 18; cut < full.size(); ++cut) {
            BmpPtr b(CreateBMP(3, 3));
            for (size_t i = 0; i < b->pixelCount(); ++i) b->pixels()[i] = uint16_t(0x1000 + i);
            EXPECT_EQ(load(std::vector<uint8_t>(full.begin(), full.begin() + long(cut)), b.get()), 0) << cut;
            for (size_t i = 0; i < b->pixelCount(); ++i)
                ASSERT_EQ(b->pixels()[i], 0x1000 + i) << "rle " << rle << " cut " << cut << " pixel " << i;
        }
    }
}

// Run-length packets never carry into the next row: the rest of a packet that runs past the
// row end is dropped.
TEST_F(Tga, PacketsCrossingTheRowEndAreCut) {
    std::vector<uint8_t> f = header(3, 2, 24, 10);
    auto px = [&](uint8_t b, uint8_t g, uint8_t r) { f.insert(f.end(), {b, g, r}); };
    // Stored bottom row: a run of 5 of (0, 0, 248); the last 2 are dropped.
    f.push_back(0x84);
    px(0, 0, 248);
    // Stored top row: a raw packet of 4; the fourth is dropped.
    f.push_back(0x03);
    px(248, 0, 0), px(0, 248, 0), px(8, 8, 8), px(80, 80, 80);
    BmpPtr b(CreateBMP(3, 2));
    ASSERT_EQ(load(f, b.get()), 1);
    const uint16_t* p = b->pixels();
    EXPECT_EQ(p[0], 0x001F);
    EXPECT_EQ(p[1], 0x03E0);
    EXPECT_EQ(p[2], kNearBlack);
    for (int i = 3; i < 6; ++i) EXPECT_EQ(p[i], 0x7C00) << i;
}

TEST_F(Tga, RefusalsAndTheirMessages) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool box;
    };
    const Case cases[] = {
        {"other size", header(3, 2, 24, 2), false},
        {"colour map", header(2, 2, 24, 2, 1), true},
        {"indexed", header(2, 2, 8, 1), true},
        {"grey rle", header(2, 2, 24, 11), true},
        {"32 bits", header(2, 2, 32, 2), true},
        {"too short for a header", std::vector<uint8_t>(10, 0), false},
    };
    for (const Case& c : cases) {
        display->boxes.clear();
        BmpPtr b(CreateBMP(2, 2));
        EXPECT_EQ(load(c.bytes, b.get()), 0) << c.what;
        ASSERT_EQ(display->boxes.size(), c.box ? 1u : 0u) << c.what;
        if (c.box) {
            EXPECT_EQ(display->boxes[0].text, "Invalid TGA file.");
            EXPECT_EQ(display->boxes[0].caption, "Error");
        }
    }
}

TEST_F(Tga, TruncatedAndOverWidePicturesAreRefusedWithoutOverrun) {
    auto full = datagen::EncodeTga24(4, 4, std::vector<uint32_t>(16, 0x808080), true);
    for (size_t cut = 18; cut < full.size(); ++cut) {
        std::vector<uint8_t> part(full.begin(), full.begin() + long(cut));
        BmpPtr b(CreateBMP(4, 4));
        EXPECT_EQ(load(part, b.get()), 0) << cut;
    }
    EXPECT_FALSE(problems.empty());
    BmpPtr wide(CreateBMP(1025, 1));
    EXPECT_EQ(load(datagen::EncodeTga16(1025, 1, {}, false), wide.get()), 0);
    BmpPtr edge(CreateBMP(1024, 1));
    EXPECT_EQ(load(datagen::EncodeTga24(1024, 1, std::vector<uint32_t>(1024, 0x00FF00), true), edge.get()), 1);
    EXPECT_EQ(edge->pixels()[1023], 0x03E0);
}

TEST_F(Tga, LoadsFromAFileAndAMissingFileIsSilent) {
    const auto dir = std::filesystem::temp_directory_path() / ("nvtga-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto bytes = datagen::EncodeTga24(2, 1, {0xF80000, 0x0000F8}, false);
    std::ofstream(dir / "Splash.TGA", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    BmpPtr b(CreateBMP(2, 1));
    EXPECT_EQ(LoadTGA((dir / "splash.tga").string().c_str(), b.get()), 1);
    EXPECT_EQ(b->pixels()[0], 0x7C00);
    EXPECT_EQ(b->pixels()[1], 0x001F);
    EXPECT_EQ(LoadTGA((dir / "none.tga").string().c_str(), b.get()), 0);
    EXPECT_TRUE(display->boxes.empty());
    std::filesystem::remove_all(dir);
}

} // namespace
