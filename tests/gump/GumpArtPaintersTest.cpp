// The pixel test and the painters that compose window backgrounds from gump art.
#include <gtest/gtest.h>

#include "core/CApp.h"
#include "gump/GumpArt.h"
#include "render/Bmp.h"
#include "render/SpanOps.h"
#include "support/MemoryGumpArt.h"

namespace {

class Painters : public ::testing::Test {
protected:
    void SetUp() override { CApp::use565 = 0; }
    void TearDown() override {
        FreeBMP(bmp);
        CApp::use565 = 0;
    }
    uint16_t At(int x, int y) const { return bmp->pixels()[size_t(y) * bmp->width + x]; }
    // The nine pieces of base 100 as solid 3 x 2 blocks coloured 1 .. 9.
    void NinePieces() {
        for (int i = 0; i < 9; ++i) art.Solid(100 + i, 3, 2, uint16_t(i + 1));
    }
    testsupport::MemoryGumpArt art;
    BMP* bmp = nullptr;
};

TEST_F(Painters, PixelTestFollowsTheRunsAndSkipsEmptyOnes) {
    // Row 0: 2 transparent, an empty run, 3 of colour 7; the extra word says 5 x 1.
    std::vector<uint8_t> bytes = {1, 0, 0, 0,  0, 0, 2, 0,  9, 0, 0, 0,  7, 0, 3, 0};
    art.Raw(50, bytes, (5 << 16) | 1);
    EXPECT_EQ(GetGumpArtPixel(50, 0, 0), 0);
    EXPECT_EQ(GetGumpArtPixel(50, 1, 0), 0);
    EXPECT_EQ(GetGumpArtPixel(50, 2, 0), 7);
    EXPECT_EQ(GetGumpArtPixel(50, 4, 0), 7);
    EXPECT_EQ(GetGumpArtPixel(50, 5, 0), 0);   // outside
    EXPECT_EQ(GetGumpArtPixel(50, 0, 1), 0);
    EXPECT_EQ(GetGumpArtPixel(50, -1, 0), 0);
    EXPECT_EQ(GetGumpArtPixel(51, 0, 0), 0);   // missing
    // A row offset past the item's end answers 0 rather than reading outside it.
    art.Raw(52, {200, 0, 0, 0}, (1 << 16) | 1);
    EXPECT_EQ(GetGumpArtPixel(52, 0, 0), 0);
    art.Solid(53, 1, 1, 0x7FFF);
    CApp::use565 = 1;
    EXPECT_EQ(GetGumpArtPixel(53, 0, 0), 0xFFDF);  // red and green move up one bit
}

TEST_F(Painters, NinePieceFrameCoversTheBitmap) {
    NinePieces();
    bmp = CreateBMP(10, 7);
    DrawResizePic(100, bmp, 1);
    EXPECT_EQ(At(0, 0), 1);   // top-left corner
    EXPECT_EQ(At(3, 0), 2);   // top edge
    EXPECT_EQ(At(6, 1), 2);   // last copy of the top edge, cut before the corner
    EXPECT_EQ(At(7, 0), 3);   // top-right corner flush right
    EXPECT_EQ(At(0, 2), 4);   // left edge
    EXPECT_EQ(At(4, 3), 5);   // centre
    EXPECT_EQ(At(9, 3), 6);   // right edge
    EXPECT_EQ(At(0, 5), 7);   // bottom-left corner flush with the bottom
    EXPECT_EQ(At(5, 6), 8);   // bottom edge
    EXPECT_EQ(At(9, 6), 9);   // bottom-right corner
    // The centre does not run into the edges: row 4 is bottom-edge height above the bottom.
    EXPECT_EQ(At(4, 4), 5);
    EXPECT_EQ(At(3, 5), 8);
}

TEST_F(Painters, ANarrowFrameDrawsNoTopEdgeAndTheCornersOverlap) {
    NinePieces();
    bmp = CreateBMP(5, 7);
    DrawResizePic(100, bmp, 1);
    EXPECT_EQ(At(0, 0), 1);
    EXPECT_EQ(At(1, 0), 1);
    EXPECT_EQ(At(2, 0), 3);  // the right corner (2..4) lies over the left one
    EXPECT_EQ(At(4, 0), 3);
}

TEST_F(Painters, OrnamentsAppearOnlyWhenTheyFitAndNotWhenAskedAway) {
    NinePieces();
    art.Solid(111, 4, 2, 0x20);
    art.Solid(112, 4, 2, 0x21);
    bmp = CreateBMP(200, 20);
    DrawResizePic(100, bmp, 0);
    int first = 0, second = 0;
    for (int x = 0; x < 200; ++x) {
        first += At(x, 0) == 0x20;
        second += At(x, 0) == 0x21;
    }
    EXPECT_EQ(first, 4);
    EXPECT_EQ(second, 4);
    FreeBMP(bmp);
    bmp = CreateBMP(200, 20);
    DrawResizePic(100, bmp, 1);
    for (int x = 0; x < 200; ++x) EXPECT_NE(At(x, 0), 0x20);
}

TEST_F(Painters, ThreePieceBarAndTiles) {
    art.Solid(200, 2, 1, 1);
    art.Solid(201, 3, 1, 2);
    art.Solid(202, 2, 1, 3);
    bmp = CreateBMP(10, 1);
    DrawThreePieceBar(200, bmp);
    const uint16_t want[10] = {1, 1, 2, 2, 2, 2, 2, 2, 3, 3};
    for (int x = 0; x < 10; ++x) EXPECT_EQ(At(x, 0), want[x]) << x;
    FreeBMP(bmp);
    bmp = CreateBMP(7, 3);
    art.Put(210, 2, 2, {4, 5, 6, 7});
    TileGumpArt(210, bmp);
    EXPECT_EQ(At(6, 2), 4);  // copies from 0, 0 in steps of the size, the last ones cut
    EXPECT_EQ(At(5, 1), 7);
    EXPECT_EQ(At(1, 2), 5);
}

// Every pixel of a tiled bitmap is the art's pixel at its column and row modulo the art's
// size, the copies at the right and bottom edges cut; so too inside a frame cut by a clip
// that starts in the middle of a copy.
TEST_F(Painters, TilesRepeatTheArtPixelForPixel) {
    art.Put(220, 3, 2, {1, 2, 3, 4, 5, 6});
    auto want = [](int x, int y) { return uint16_t((y % 2) * 3 + x % 3 + 1); };
    bmp = CreateBMP(11, 5);
    TileGumpArt(220, bmp);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 11; ++x) EXPECT_EQ(At(x, y), want(x, y)) << x << ", " << y;
    FreeBMP(bmp);
    // A nine-piece frame of 1 x 1 corners and edges, its centre (base + 4) the 3 x 2 art from
    // 1, 1; the clip starts at column 5, row 2.
    for (int i = 0; i < 9; ++i)
        if (i != 4) art.Solid(230 + i, 1, 1, 9);
    art.Put(234, 3, 2, {1, 2, 3, 4, 5, 6});
    bmp = CreateBMP(12, 6);
    DrawResizePicClipped(0, 0, 12, 6, 230, bmp, ClipRect{5, 2, 12, 6});
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool inClip = x >= 5 && y >= 2;
            const bool edge = x == 0 || y == 0 || x == 11 || y == 5;
            const uint16_t expected = !inClip ? 0 : edge ? 9 : want(x - 1, y - 1);
            EXPECT_EQ(At(x, y), expected) << x << ", " << y;
        }
}

TEST_F(Painters, HighlightLightensTheShapeOfItsCaps) {
    art.Put(300, 2, 1, {0, 1});
    art.Put(301, 2, 1, {1, 0});
    bmp = CreateBMP(10, 1);
    for (int x = 0; x < 10; ++x) bmp->pixels()[x] = 0x7C00;
    DrawTranslucentHighlight(1, 0, 8, 300, bmp);
    const uint16_t lit = uint16_t(((0x7C00 >> 1) & 0x3DEF) + 0x3DEF);
    const uint16_t want[10] = {0x7C00, 0x7C00, lit, lit, lit, lit, lit, lit, 0x7C00, 0x7C00};
    for (int x = 0; x < 10; ++x) EXPECT_EQ(At(x, 0), want[x]) << x;
}

TEST_F(Painters, BlocksAreCutToTheBuffer) {
    bmp = CreateBMP(4, 4);
    const uint16_t block[6] = {1, 2, 3, 4, 5, 6};  // 3 x 2
    BlitBuffer16(nullptr, block, 3, 2, 0, 0, bmp->pixels(), 4, 4);  // no operator: nothing
    EXPECT_EQ(At(0, 0), 0);
    BlitBuffer16(SpanCopy, block, 3, 2, 2, 3, bmp->pixels(), 4, 4);
    EXPECT_EQ(At(2, 3), 1);
    EXPECT_EQ(At(3, 3), 2);
    BlitBuffer16Clipped(SpanCopy, block, ClipRect{0, 0, 1, 4}, 3, 2, -1, 0, bmp->pixels(), 4, 4);
    EXPECT_EQ(At(0, 0), 2);
    EXPECT_EQ(At(1, 0), 0);
    EXPECT_EQ(At(0, 1), 5);
}

}  // namespace
