#include "render/DrawTestSupport.h"

#include "render/LandBlit.h"
#include "render/LightTables.h"

namespace {

constexpr uint16_t kFill = 0x5555;

struct Land : ::testing::Test {
    nvtest::TestBackBuffer bb{100, 100};
    std::vector<uint16_t> tile = std::vector<uint16_t>(kLandTilePixels);
    void SetUp() override {
        // Pixel i of the stored tile holds i + 1, so every drawn pixel names its source.
        for (int i = 0; i < kLandTilePixels; ++i) tile[size_t(i)] = uint16_t(i + 1);
        Clear();
    }
    void Clear() { std::fill(bb.bits(), bb.bits() + 100 * 100, kFill); }
    uint16_t at(int x, int y) const { return bb.store[size_t(nvtest::TestBackBuffer::kGuard + y * 100 + x)]; }
    int Written() const {
        int n = 0;
        for (int i = 0; i < 100 * 100; ++i) n += at(i % 100, i / 100) != kFill;
        return n;
    }
    int WrittenInRow(int y) const {
        int n = 0;
        for (int x = 0; x < 100; ++x) n += at(x, y) != kFill;
        return n;
    }
};

TEST_F(Land, RowTables) {
    // Stored rows start at 0, 2, 6, 12, ... 462 and 506, 550, 592, ... 1010; the bottom half is
    // drawn from one pixel in.
    for (int k = 0; k < 22; ++k) {
        EXPECT_EQ(landRowSource[k], k * (k + 1)) << k;
        EXPECT_EQ(landRowWidth[k], 2 * (k + 1));
        EXPECT_EQ(landRowX[k], 21 - k);
        EXPECT_EQ(landRowEnd[k], 23 + k);
    }
    int stored = 506;
    for (int k = 22; k < 44; ++k) {
        EXPECT_EQ(landRowSource[k], stored + 1) << k;
        stored += 2 * (44 - k);
        EXPECT_EQ(landRowWidth[k], 86 - 2 * k);
        EXPECT_EQ(landRowX[k], k - 21);
        EXPECT_EQ(landRowEnd[k], 65 - k);
    }
    EXPECT_EQ(landRowSource[23], 551);
    EXPECT_EQ(landRowSource[24], 593);
    EXPECT_EQ(landRowSource[43], 1011);
}

TEST_F(Land, UnclippedDiamondWrites968Pixels) {
    BlitLandPixels(tile.data(), 20, 30, ClipRect{0, 0, 100, 100}, false);
    EXPECT_EQ(Written(), 968);
    EXPECT_EQ(WrittenInRow(30), 2);
    EXPECT_EQ(at(41, 30), 1); // row 0: columns 21, 22 from pixels 0, 1
    EXPECT_EQ(at(42, 30), 2);
    EXPECT_EQ(WrittenInRow(30 + 21), 44);
    EXPECT_EQ(WrittenInRow(30 + 22), 42);
    EXPECT_EQ(at(20, 52), kFill);  // row 22 loses its first stored pixel (506) ...
    EXPECT_EQ(at(21, 52), 508);    // ... and starts at column 1 with pixel 507
    EXPECT_EQ(WrittenInRow(30 + 42), 2);
    EXPECT_EQ(WrittenInRow(30 + 43), 0);
    EXPECT_TRUE(bb.GuardsIntact());
}

TEST_F(Land, ClipCases) {
    struct Case {
        ClipRect clip;
        int written;
        const char* what;
    } cases[] = {
        {{20, 51, 64, 52}, 44, "one row at tile row 21"},
        {{20, 30, 64, 74}, 968, "bottom exactly 44 below"},
        {{20, 30, 64, 90}, 968, "bottom further down: rows up to 42"},
        {{20, 30, 64, 72}, 968 - 2, "bottom at row 42: row 42 cut"},
        {{0, 0, 42, 100}, 484, "left half"},
        {{42, 0, 100, 100}, 484, "right half"},
        {{41, 30, 43, 31}, 2, "the top pair"},
        {{20, 30, 20, 74}, 0, "empty"},
        {{64, 30, 100, 74}, 0, "right of the tile"},
        {{20, 74, 64, 100}, 0, "below the tile"},
    };
    for (const Case& c : cases) {
        Clear();
        BlitLandPixels(tile.data(), 20, 30, c.clip, false);
        EXPECT_EQ(Written(), c.written) << c.what;
    }
    EXPECT_TRUE(bb.GuardsIntact());
}

TEST_F(Land, GreyVariantLooksUpTheGreyTable) {
    GraphicManager::BuildGreyTable(GraphicManager::greyTable);
    std::fill(tile.begin(), tile.end(), uint16_t(0x7C00 | 0x8000)); // pure red, bit 15 ignored
    BlitLandPixels(tile.data(), 0, 0, ClipRect{0, 0, 100, 100}, true);
    EXPECT_EQ(at(21, 0), GraphicManager::greyTable[0x7C00]);
    EXPECT_NE(at(21, 0), 0x7C00);
}

// The texture of the triangle tests: texel (u, v) holds v << 6 | u (12 bits, unchanged by
// light 0).
std::vector<uint16_t> UvTexture() {
    std::vector<uint16_t> t(64 * 64);
    for (int v = 0; v < 64; ++v)
        for (int u = 0; u < 64; ++u) t[size_t(v * 64 + u)] = uint16_t(v << 6 | u);
    return t;
}

TEST_F(Land, TriangleCornersAndSpans) {
    const auto tex = UvTexture();
    const ClipRect all{0, 0, 100, 100};
    // Corners 1, 2, 3 at (10,10), (73,10), (73,73): the top row spans [9, 73) from u 0 to 61
    // (4096 / 65 = 63 per-pixel steps of the 16.16 u), the bottom row is the single pixel 72.
    DrawTexturedTriangle(bb.bits(), tex.data(), 0, {10, 10, 1}, {73, 10, 2}, {73, 73, 3}, 0, 0, 0, all);
    EXPECT_EQ(at(9, 10), 0);            // texel (0, 0)
    EXPECT_EQ(at(8, 10), kFill);
    EXPECT_EQ(at(72, 10), 61);          // u 63 * 3969 >> 12 = 61, v 0
    EXPECT_EQ(at(72, 73), 63 << 6 | 63); // texel (63, 63)
    for (int y = 10; y <= 73; ++y) EXPECT_EQ(at(73, y), kFill) << y; // never the right end column
    EXPECT_EQ(WrittenInRow(74), 0);
    EXPECT_EQ(WrittenInRow(9), 0);
    // Every drawn row of the upper-right triangle spans [y - 1, 73).
    for (int y = 10; y <= 73; ++y) EXPECT_EQ(WrittenInRow(y), 73 - (y - 1)) << y;
    EXPECT_TRUE(bb.GuardsIntact());
}

TEST_F(Land, TriangleWithMiddleOnTheLeft) {
    const auto tex = UvTexture();
    // Corners 1, 3, 4: top (10, 10), bottom (73, 73), middle (10, 73) on the left.
    DrawTexturedTriangle(bb.bits(), tex.data(), 0, {10, 10, 1}, {73, 73, 3}, {10, 73, 4}, 0, 0, 0,
                         ClipRect{0, 0, 100, 100});
    // Row y: left edge at x 9 (one pixel left), right edge (long edge) at 10 + (y - 10).
    for (int y = 11; y < 73; ++y) {
        EXPECT_EQ(at(9, y) != kFill, true) << y;
        EXPECT_EQ(at(10 + (y - 10), y), kFill) << y; // right end column excluded
    }
    EXPECT_TRUE(bb.GuardsIntact());
}

TEST_F(Land, TriangleLightAndDegenerateCases) {
    std::vector<uint16_t> white(128 * 128, 0x7FFF);
    const ClipRect all{0, 0, 100, 100};
    DrawTexturedTriangle(bb.bits(), white.data(), 1, {10, 10, 1}, {60, 10, 2}, {60, 60, 3}, 0, 0, 0, all);
    EXPECT_EQ(at(30, 20), 0x7FFF); // light 0 keeps the texel
    Clear();
    DrawTexturedTriangle(bb.bits(), white.data(), 1, {10, 10, 1}, {60, 10, 2}, {60, 60, 3}, 31, 31, 31, all);
    EXPECT_EQ(at(30, 20), 0);      // light 31: every channel 0
    EXPECT_EQ(lightLevelTable[16][31], 15);
    Clear();
    // Three vertices on one row, an unknown size index, an unknown corner: nothing.
    DrawTexturedTriangle(bb.bits(), white.data(), 0, {10, 10, 1}, {60, 10, 2}, {30, 10, 3}, 0, 0, 0, all);
    DrawTexturedTriangle(bb.bits(), white.data(), 2, {10, 10, 1}, {60, 10, 2}, {60, 60, 3}, 0, 0, 0, all);
    DrawTexturedTriangle(bb.bits(), white.data(), 0, {10, 10, 0}, {60, 10, 2}, {60, 60, 3}, 0, 0, 0, all);
    DrawTexturedTriangle(bb.bits(), nullptr, 0, {10, 10, 1}, {60, 10, 2}, {60, 60, 3}, 0, 0, 0, all);
    EXPECT_EQ(Written(), 0);
    // Light levels beyond 0..31 are held to it, far-off vertices stay inside the clip.
    DrawTexturedTriangle(bb.bits(), white.data(), 0, {-100000, -5000, 1}, {900000, 20, 2}, {40, 800000, 3}, -7, 99,
                         1000, ClipRect{20, 20, 80, 80});
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (x < 20 || x >= 80 || y < 20 || y >= 80) {
                ASSERT_EQ(at(x, y), kFill) << x << "," << y;
            }
    EXPECT_TRUE(bb.GuardsIntact());
}

// The spans leave out their right end column, and the land item places its corners to make up
// for it (right corner two pixels out, bottom one right and one down, top one up): a flat cell
// drawn textured covers every pixel the flat diamond covers, so no seam shows beside a flat
// neighbour. With the corners on the diamond's own points the upper-right edge would stay open.
TEST_F(Land, TexturedCellCoversTheFlatDiamond) {
    const auto tex = UvTexture();
    const ClipRect all{0, 0, 100, 100};
    const int x = 20, y = 30;
    auto textured = [&](const LandVertex (&p)[4]) {
        Clear();
        // Split along 1-3, as a flat cell is.
        DrawTexturedTriangle(bb.bits(), tex.data(), 0, p[0], p[1], p[2], 0, 0, 0, all);
        DrawTexturedTriangle(bb.bits(), tex.data(), 0, p[2], p[3], p[0], 0, 0, 0, all);
        std::vector<bool> painted(100 * 100);
        for (int i = 0; i < 100 * 100; ++i) painted[size_t(i)] = at(i % 100, i / 100) != kFill;
        return painted;
    };
    const LandVertex item[4] = {{x + 22, y - 1, 1}, {x + 46, y + 22, 2}, {x + 23, y + 45, 3}, {x, y + 22, 4}};
    const LandVertex onDiamond[4] = {{x + 22, y, 1}, {x + 44, y + 22, 2}, {x + 22, y + 44, 3}, {x, y + 22, 4}};
    const auto covered = textured(item);
    const auto open = textured(onDiamond);
    Clear();
    BlitLandPixels(tile.data(), x, y, all, false);
    int missing = 0, missingOnDiamond = 0;
    for (int i = 0; i < 100 * 100; ++i) {
        if (at(i % 100, i / 100) == kFill) continue;
        missing += !covered[size_t(i)];
        missingOnDiamond += !open[size_t(i)];
    }
    EXPECT_EQ(missing, 0);
    // Rows 0..21 lose their last column (x + 22 + k) there: 22 pixels.
    EXPECT_EQ(missingOnDiamond, 22);
    EXPECT_TRUE(bb.GuardsIntact());
}

TEST(LandSplitTest, LeftRightSteeper) {
    EXPECT_TRUE(IsLeftRightSteeper(0, 5, 0, 0));
    EXPECT_TRUE(IsLeftRightSteeper(0, 0, 0, 0)); // equal: along 1-3
    EXPECT_FALSE(IsLeftRightSteeper(0, 1, 5, 0));
    EXPECT_TRUE(IsLeftRightSteeper(-128, 127, 127, -128));
}

// Every land blitter keeps to its clip at every edge, whether the clip is the whole back buffer
// or lies inside it, and never touches the guard bands around it.
TEST(LandGuardTest, BlittersStayInsideTheirClip) {
    constexpr int W = 90, H = 70;
    nvtest::TestBackBuffer bb(W, H);
    GraphicManager::BuildGreyTable(GraphicManager::greyTable);
    std::vector<uint16_t> tile(kLandTilePixels, 0x1234);
    std::vector<uint16_t> tex(64 * 64, 0x2345);
    const ClipRect clips[] = {{0, 0, W, H}, {7, 5, 83, 61}};
    for (const ClipRect& clip : clips) {
        std::fill(bb.bits(), bb.bits() + W * H, uint16_t(0));
        for (int y = -50; y <= 75; y += 5)
            for (int x = -50; x <= 95; x += 5) {
                BlitLandPixels(tile.data(), x, y, clip, false);
                BlitLandPixels(tile.data(), x, y, clip, true);
                DrawTexturedTriangle(bb.bits(), tex.data(), 0, {x + 22, y - 1, 1}, {x + 46, y + 22, 2},
                                     {x + 23, y + 45, 3}, 0, 4, 8, clip);
                DrawTexturedTriangleGrey(bb.bits(), tex.data(), 0, {x + 23, y + 45, 3}, {x, y + 22, 4},
                                         {x + 22, y - 1, 1}, 8, 4, 0, clip);
            }
        int outside = 0, inside = 0;
        for (int py = 0; py < H; ++py)
            for (int px = 0; px < W; ++px) {
                const bool in = px >= clip.left && px < clip.right && py >= clip.top && py < clip.bottom;
                const bool written = bb.bits()[py * W + px] != 0;
                outside += !in && written;
                inside += in && written;
            }
        EXPECT_EQ(outside, 0) << clip.left;
        EXPECT_EQ(inside, (clip.right - clip.left) * (clip.bottom - clip.top)) << clip.left; // up to each edge
    }
    EXPECT_TRUE(bb.GuardsIntact());
}

} // namespace
