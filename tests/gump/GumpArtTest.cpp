// Gump art decoding: size from the extra word, drawing cut at the buffer and clip edges, empty
// runs, bad row data refused without leaving the item, and the install's art through the cache.
#include "core/DataFilesFixture.h"

#include "core/CApp.h"
#include "gump/GumpArt.h"
#include "render/SpanOps.h"
#include "tools/datagen/lib/GumpArtWriter.h"
#include "tools/datagen/lib/InstallWriter.h"

#include <map>
#include <vector>

namespace {

std::map<int, std::vector<uint8_t>> items;
std::map<int, int32_t> extras;

const uint8_t* Read(int id, int32_t* length, int32_t* extra) {
    auto it = items.find(id);
    if (it == items.end()) {
        *length = 0;
        return nullptr;
    }
    *length = int32_t(it->second.size());
    *extra = extras[id];
    return it->second.data();
}

class GumpArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        NVReport::setSink([this](NVReportLevel, const std::string& t) { reports.push_back(t); });
        items.clear();
        extras.clear();
        setGumpArtReaderForTests(Read);
    }
    void TearDown() override {
        setGumpArtReaderForTests(nullptr);
        CApp::use565 = 0;
        NVReport::setSink(nullptr);
    }
    static void Put(int id, int w, int h, const std::vector<uint16_t>& px) {
        items[id] = datagen::EncodeGumpArt(w, h, px);
        extras[id] = datagen::GumpArtExtra(w, h);
    }
    std::vector<std::string> reports;
};

// A 20 x 2 image whose pixel at column c is c + 1 (row 1: c + 101).
std::vector<uint16_t> Ramp() {
    std::vector<uint16_t> v;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 20; ++c) v.push_back(uint16_t(c + 1 + 100 * r));
    return v;
}

TEST_F(GumpArtTest, SizeComesFromTheExtraWord) {
    Put(5, 20, 2, Ramp());
    int w = -1, h = -1;
    GetGumpArtSize(5, &w, &h);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 2);
    GetGumpArtSize(6, &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    GetGumpArtSize(-1, &w, &h);
    EXPECT_EQ(w, 0);
}

TEST_F(GumpArtTest, DrawingIsCutAtTheBufferAndTheClip) {
    Put(5, 20, 2, Ramp());
    std::vector<uint16_t> dst(100 * 3, 0);
    DrawGumpArt(SpanCopy, 5, -10, 1, dst.data(), 100, 3); // columns 10.. at 0; row 1 of 2 cut off
    EXPECT_EQ(dst[100 + 0], 11);
    EXPECT_EQ(dst[100 + 9], 20);
    EXPECT_EQ(dst[100 + 10], 0);
    EXPECT_EQ(dst[200 + 0], 111);
    EXPECT_EQ(dst[0], 0);

    std::vector<uint16_t> clipped(30 * 2, 0);
    DrawGumpArtClipped(SpanCopy, 5, ClipRect{5, 1, 8, 2}, 0, 0, clipped.data(), 30, 2);
    for (int c = 0; c < 30; ++c) {
        EXPECT_EQ(clipped[size_t(c)], 0) << c;
        EXPECT_EQ(clipped[size_t(30 + c)], c >= 5 && c < 8 ? c + 101 : 0) << c;
    }
    std::vector<uint16_t> none(30 * 2, 0);
    DrawGumpArtClipped(SpanCopy, 5, ClipRect{0, 0, 30, 2}, 30, 0, none.data(), 30, 2);
    DrawGumpArtClipped(SpanCopy, 5, ClipRect{0, 0, 30, 2}, -20, 0, none.data(), 30, 2);
    EXPECT_EQ(none, std::vector<uint16_t>(60, 0));
}

TEST_F(GumpArtTest, EmptyRunsChangeNothingAndTransparentCopierSkipsZero) {
    // Row 0: a run of length 0, then 2 x colour 7, 1 x transparent, 1 x colour 9.
    items[8] = {1, 0, 0, 0, /*run len 0*/ 0x55, 0, 0, 0, 7, 0, 2, 0, 0, 0, 1, 0, 9, 0, 1, 0};
    extras[8] = datagen::GumpArtExtra(4, 1);
    std::vector<uint16_t> dst(4, 3);
    DrawGumpArt(SpanCopyTransparent, 8, 0, 0, dst.data(), 4, 1);
    EXPECT_EQ(dst, (std::vector<uint16_t>{7, 7, 3, 9}));
    CApp::use565 = 1;
    std::vector<uint16_t> wide(4, 0);
    DrawGumpArt(SpanCopy, 8, 0, 0, wide.data(), 4, 1);
    EXPECT_EQ(wide[0], 7);       // blue stays
    EXPECT_EQ(wide[2], 0);
    Put(9, 1, 1, {0x7C00});      // red 31 moves up a bit
    DrawGumpArt(SpanCopy, 9, 0, 0, wide.data(), 4, 1);
    EXPECT_EQ(wide[0], 0xF800);
}

TEST_F(GumpArtTest, BadRowDataStaysInsideTheItem) {
    // Row offset beyond the item, and a row whose runs stop short of the width.
    items[10] = {200, 0, 0, 0};
    extras[10] = datagen::GumpArtExtra(4, 1);
    items[11] = {1, 0, 0, 0, 5, 0, 1, 0};
    extras[11] = datagen::GumpArtExtra(4, 1);
    std::vector<uint16_t> dst(4, 3);
    DrawGumpArt(SpanCopy, 10, 0, 0, dst.data(), 4, 1);
    DrawGumpArt(SpanCopy, 11, 0, 0, dst.data(), 4, 1);
    EXPECT_EQ(dst, std::vector<uint16_t>(4, 3));
    int bad = 0;
    for (const std::string& r : reports)
        if (r.find("has a bad row") != std::string::npos) ++bad;
    EXPECT_EQ(bad, 2);
}

// Runs cut at the item's width and at the row buffer (1024 pixels): every pixel before the cut
// takes its run's colour, nothing lands past it, and the next row starts at its own offset.
TEST_F(GumpArtTest, RunsAreCutAtTheItemWidthAndTheRowBuffer) {
    struct Run {
        uint16_t count, colour;
    };
    struct Case {
        const char* what;
        int width;
        std::vector<Run> row0;
        int firstB, endB;  // pixels [0, firstB) colour 7, [firstB, endB) colour 9, the rest 0
    };
    const Case cases[] = {
        {"two runs inside the buffer", 1100, {{1000, 7}, {100, 9}}, 1000, 1024},
        {"a run past the buffer", 1100, {{1030, 7}, {70, 9}}, 1024, 1024},
        {"a run longer than the item", 20, {{5000, 7}}, 20, 20},
        {"the second run ends the row exactly", 1024, {{1, 7}, {1023, 9}}, 1, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two rows: row 0 as the case says, row 1 a single run of colour 5.
        const uint32_t row1 = uint32_t(2 + c.row0.size());
        std::vector<uint8_t> bytes;
        auto u32 = [&](uint32_t v) {
            for (int k = 0; k < 4; ++k) bytes.push_back(uint8_t(v >> (8 * k)));
        };
        u32(2);
        u32(row1);
        for (const Run& r : c.row0) u32(uint32_t(r.count) << 16 | r.colour);
        u32(uint32_t(c.width) << 16 | 5);
        items[12] = bytes;
        extras[12] = datagen::GumpArtExtra(c.width, 2);
        std::vector<uint16_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(DecodeGumpArt(12, px, &w, &h));
        ASSERT_EQ(w, std::min(c.width, 1024));
        ASSERT_EQ(h, 2);
        for (int x = 0; x < w; ++x) {
            const uint16_t want = x < c.firstB ? 7 : x < c.endB ? 9 : 0;
            ASSERT_EQ(px[size_t(x)], want) << "row 0, column " << x;
            ASSERT_EQ(px[size_t(w + x)], 5) << "row 1, column " << x;
        }
    }
    EXPECT_TRUE(reports.empty());
}

class GumpArtCacheTest : public DataFilesTest {};

TEST_F(GumpArtCacheTest, InstallFlakesReadThroughTheCache) {
    const std::string install = path("install");
    ASSERT_TRUE(datagen::WriteCacheDataFiles(install));
    ASSERT_TRUE(datagen::WriteGumpArtFiles(install));
    ASSERT_TRUE(datagen::WriteInstallSettings(path("settings.ini"), install));
    nvplatform::Settings::setPathForTests(path("settings.ini"));
    CApp::hdConfig = 1;
    FileManager::startup();
    CDHDCache::startup();
    CDHDCache::Init();
    int w = 0, h = 0;
    GetGumpArtSize(6001, &w, &h);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 5);
    std::vector<uint16_t> px(9, 1);
    DrawGumpArt(SpanCopy, 6000, 0, 0, px.data(), 3, 3);
    EXPECT_EQ(px, (std::vector<uint16_t>{0, 0x7FFF, 0, 0x7FFF, 0x5EF7, 0x7FFF, 0, 0x7FFF, 0}));
    // The boxes' art: every piece the frames and buttons need, and buttons whose states differ.
    for (int id : {2070, 2071, 2072, 2073, 2074, 2075, 2076, 1150, 1151, 1152, 1153, 1154, 1155, 5050, 5051, 9}) {
        GetGumpArtSize(id, &w, &h);
        EXPECT_GT(w * h, 0) << id;
    }
    for (int i = 0; i < 9; ++i) {
        GetGumpArtSize(5100 + i, &w, &h);
        EXPECT_GT(w * h, 0) << 5100 + i;
        GetGumpArtSize(2600 + i, &w, &h);
        EXPECT_GT(w * h, 0) << 2600 + i;
    }
    EXPECT_NE(GetGumpArtPixel(1153, 5, 5), GetGumpArtPixel(1154, 5, 5));
    EXPECT_NE(GetGumpArtPixel(1153, 5, 5), GetGumpArtPixel(1155, 5, 5));
}

}  // namespace
