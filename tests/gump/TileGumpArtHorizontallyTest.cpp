// A gump art image repeated along a row: copies before the clip's right edge cut only to the
// bitmap, the last one cut to the clip, transparent pixels kept, nothing for missing art.
#include <gtest/gtest.h>

#include <vector>

#include "gump/GumpArt.h"
#include "tools/datagen/lib/GumpArtWriter.h"

namespace {

constexpr int kArt = 700;
std::vector<uint8_t> item;

const uint8_t* Read(int id, int32_t* length, int32_t* extra) {
    if (id != kArt) {
        *length = 0;
        return nullptr;
    }
    *length = int32_t(item.size());
    *extra = datagen::GumpArtExtra(3, 1);
    return item.data();
}

class TileRowTest : public ::testing::Test {
protected:
    void SetUp() override {
        item = datagen::EncodeGumpArt(3, 1, {1, 0, 3}); // the middle pixel is transparent
        setGumpArtReaderForTests(Read);
        bmp = CreateBMP(12, 2);
        for (size_t i = 0; i < bmp->pixelCount(); ++i) bmp->pixels()[i] = 0x7777;
    }
    void TearDown() override {
        FreeBMP(bmp);
        setGumpArtReaderForTests(nullptr);
    }
    std::vector<uint16_t> Row(int y) const { return {bmp->pixels() + y * 12, bmp->pixels() + y * 12 + 12}; }
    BMP* bmp = nullptr;
};

TEST_F(TileRowTest, CopiesRunToTheClipsRightEdge) {
    // Copies at 1 and 4 end before 8 (whole); the copy at 7 reaches it and keeps column 7 only.
    TileGumpArtHorizontally(1, 0, kArt, bmp, ClipRect{0, 0, 8, 2});
    const uint16_t o = 0x7777;
    EXPECT_EQ(Row(0), (std::vector<uint16_t>{o, 1, o, 3, 1, o, 3, 1, o, o, o, o}));
    EXPECT_EQ(Row(1), std::vector<uint16_t>(12, o));
}

TEST_F(TileRowTest, WholeCopiesIgnoreTheClipTopAndNothingIsDrawnPastTheEdgeOrWithoutArt) {
    // The clip's top cuts only the last copy (at 6, reaching 8).
    TileGumpArtHorizontally(0, 0, kArt, bmp, ClipRect{0, 1, 8, 2});
    const uint16_t o = 0x7777;
    EXPECT_EQ(Row(0), (std::vector<uint16_t>{1, o, 3, 1, o, 3, o, o, o, o, o, o}));
    std::vector<uint16_t> before = Row(0);
    TileGumpArtHorizontally(9, 0, kArt, bmp, ClipRect{0, 0, 8, 2}); // starts beyond the edge
    TileGumpArtHorizontally(0, 0, kArt + 1, bmp, ClipRect{0, 0, 12, 2}); // no such art
    EXPECT_EQ(Row(0), before);
}

} // namespace
