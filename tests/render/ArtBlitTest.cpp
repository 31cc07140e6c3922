#include "render/DrawTestSupport.h"

#include "core/CApp.h"
#include "render/ArtBlit.h"
#include "render/HueManager.h"
#include "render/SpanOps.h"
#include "tools/datagen/lib/ArtWriter.h"

namespace {

constexpr int kHue = 5;

class SpanOpTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 32; ++i) HueManager::hueTable[kHue].colors[i] = uint16_t(0x1000 + i);
        drawHue = kHue;
        CApp::censoredBloodColor = 0x03E0;
    }
};

// One pixel of each operator: source, target before, target after (worked out from the
// operator's formula by hand).
TEST_F(SpanOpTest, EveryOperatorOnePixel) {
    struct Case {
        SpanOp op;
        const char* name;
        int mode; // blend table, -1 none
        uint16_t src, dst, out;
    } cases[] = {
        {SpanCopy, "copy", -1, 0x1234, 0x7FFF, 0x1234},
        {SpanCopy, "copy 0", -1, 0x0000, 0x7FFF, 0x0000},
        {SpanCopyTransparent, "copyT", -1, 0x2222, 0x1111, 0x2222},
        {SpanCopyTransparent, "copyT 0", -1, 0x0000, 0x1111, 0x1111},
        {SpanHue, "hue red 31", -1, 0x7C00, 0x0000, 0x101F},
        {SpanHue, "hue 0", -1, 0x0000, 0x7FFF, 0x1000},
        {SpanHueTransparent, "hueT", -1, 0x4210, 0x0000, 0x1010},
        {SpanHueTransparent, "hueT 0", -1, 0x0000, 0x0123, 0x0123},
        {SpanHueByGreen, "by green", -1, 0x0020, 0x0000, 0x1001},
        {SpanHueByGreen, "by green 31", -1, 0x03E0, 0x0000, 0x101F},
        {SpanPartialHue, "partial red", -1, 0x7C00, 0x0000, 0x7C00},
        {SpanPartialHue, "partial grey", -1, 0x4210, 0x0000, 0x1010},
        {SpanPartialHue, "partial 0", -1, 0x0000, 0x7FFF, 0x1000},
        {SpanPartialHueTransparent, "partialT 0", -1, 0x0000, 0x0555, 0x0555},
        {SpanPartialHueTransparent, "partialT grey", -1, 0x4210, 0x0555, 0x1010},
        {SpanPartialHueTransparent, "partialT red", -1, 0x7C00, 0x0555, 0x7C00},
        {SpanBlend50, "50 white on black", -1, 0x7FFF, 0x0000, 0x3DEF},
        {SpanBlend50, "50 red on blue", -1, 0x7C00, 0x001F, 0x3C0F},
        {SpanBlend50, "50 0", -1, 0x0000, 0x1234, 0x1234},
        {SpanBlend75, "75 white on black", -1, 0x7FFF, 0x0000, 0x5AD7},
        {SpanBlend75, "75 0", -1, 0x0000, 0x1234, 0x1234},
        {SpanBlend75All, "75all black on black", -1, 0x0000, 0x0000, 0x0001},
        {SpanBlend25All, "25all white on black", -1, 0x7FFF, 0x0000, 0x1CE7},
        {SpanHueBlend75, "hue75", -1, 0x7C00, 0x0000, 0x0C17},
        {SpanHueBlend75, "hue75 0", -1, 0x0000, 0x4444, 0x4444},
        {SpanHueBlend75All, "hue75all 0", -1, 0x0000, 0x0000, 0x0C01},
        {SpanPartialHueBlend75, "phue75 grey", -1, 0x4210, 0x0000, 0x0C0D},
        {SpanPartialHueBlend75, "phue75 red", -1, 0x7C00, 0x0000, 0x7C00},
        {SpanPartialHueBlend75, "phue75 0", -1, 0x0000, 0x0303, 0x0303},
        {SpanPartialHueBlend75All, "phue75all 0", -1, 0x0000, 0x0000, 0x0C01},
        {SpanPartialHueBlend75All, "phue75all red", -1, 0x7C00, 0x0000, 0x7C00},
        {SpanBlendTable, "table 1", 1, 0x7FFF, 0x4210, 0x3DEF},
        {SpanBlendTable, "table 2", 2, 0x0421, 0x4210, 0x4631},
        {SpanBlendTable, "table 6", 6, 0x0421, 0x4210, 0x3DEF},
        {SpanHueByGreenBlendTable, "hue table 2", 2, 0x0020, 0x0421, 0x1422},
        {SpanCensorBlood, "blood red", -1, 0x7C00, 0x0000, 0x03E0},
        {SpanCensorBlood, "blood dim", -1, 0x5043, 0x0000, 0x0280},
        {SpanCensorBlood, "not red enough", -1, 0x4108, 0x0000, 0x4108},
    };
    for (const Case& c : cases) {
        if (c.mode >= 0) SelectBlendTable(c.mode);
        uint16_t target[3] = {0x7777, c.dst, 0x7777};
        const uint16_t source[1] = {c.src};
        c.op(target + 1, source, 1);
        EXPECT_EQ(target[1], c.out) << c.name;
        EXPECT_EQ(target[0], 0x7777) << c.name;
        EXPECT_EQ(target[2], 0x7777) << c.name;
    }
}

// Operators walk whole runs: a run of many pixels gives each pixel its own result.
TEST_F(SpanOpTest, RunsAreProcessedPixelByPixel) {
    for (const NamedSpanOp& n : spanOperators) {
        uint16_t src[40], one[40], many[40];
        for (int i = 0; i < 40; ++i) {
            src[i] = uint16_t((i * 0x0421 + (i % 3 == 0 ? 0 : 0x1000)) & 0x7FFF);
            one[i] = many[i] = uint16_t(0x2000 + i * 7);
        }
        src[5] = 0;
        SelectBlendTable(3);
        for (int i = 0; i < 40; ++i) n.op(one + i, src + i, 1);
        n.op(many, src, 40);
        for (int i = 0; i < 40; ++i) ASSERT_EQ(one[i], many[i]) << n.name << " pixel " << i;
    }
}

// A hue number outside the table recolours with entry 0 instead of reading past the table.
TEST_F(SpanOpTest, HueOutsideTheTableUsesEntryZero) {
    HueManager::hueTable[0].colors[31] = 0x0BAD;
    for (int bad : {-1, HueManager::kHueCount, 1 << 20}) {
        drawHue = bad;
        uint16_t t = 0;
        const uint16_t s = 0x7C00;
        SpanHue(&t, &s, 1);
        EXPECT_EQ(t, 0x0BAD) << bad;
    }
    drawHue = kHue;
}

TEST(RenderModeTest, OpaqueAndBlendTables) {
    EXPECT_TRUE(IsOpaqueRenderMode(0));
    EXPECT_TRUE(IsOpaqueRenderMode(0x10));
    EXPECT_FALSE(IsOpaqueRenderMode(3));
    // Bit 3 picks table 1 whatever the rest: (s * d) >> 5.
    EXPECT_EQ(SelectBlendTable(0x9), 9);
    EXPECT_EQ(currentBlendTable[16][31], 15);
    EXPECT_EQ(SelectBlendTable(0x12), 2);
    EXPECT_EQ(currentBlendTable[20][20], 31); // min(s + d, 31)
    EXPECT_EQ(SelectBlendTable(7), 7);
    EXPECT_EQ(currentBlendTable[5][9], 4); // max(s - d, 0)
    EXPECT_EQ(currentBlendTable[9][5], 0);
}

// The art of the tests, 8 x 3:
//   row 0: . . A B C . D .
//   row 1: . . . . . . . .
//   row 2: E F . . . . . G
constexpr uint16_t A = 0x0101, B = 0x0202, C = 0x0303, D = 0x0404, E = 0x0505, F = 0x0606, G = 0x0707;
std::vector<uint8_t> SmallArt() {
    datagen::Picture p(8, 3);
    p.at(2, 0) = A, p.at(3, 0) = B, p.at(4, 0) = C, p.at(6, 0) = D;
    p.at(0, 2) = E, p.at(1, 2) = F, p.at(7, 2) = G;
    return datagen::EncodeRunLengthArt(p);
}

TEST(ArtTest, EncodedLayoutAndPixels) {
    const auto bytes = SmallArt();
    // header 4, sizes 4, 3 row offsets, row 0: (2,3,A,B,C)(1,1,D)(0,0) = 10 words, row 1: 2
    // words, row 2: (0,2,E,F)(5,1,G)(0,0) = 9 words.
    ASSERT_EQ(bytes.size(), size_t(8 + 6 + (10 + 2 + 9) * 2));
    ASSERT_TRUE(ValidateArtEntry(bytes.data(), int32_t(bytes.size())));
    const auto* art = reinterpret_cast<const ArtEntry*>(bytes.data());
    EXPECT_EQ(art->width, 8);
    EXPECT_EQ(art->height, 3);
    EXPECT_EQ(art->rowOffsets()[1], 10);
    EXPECT_EQ(art->rowOffsets()[2], 12);
    struct P {
        int x, y;
        uint16_t v;
    } cases[] = {{2, 0, A}, {4, 0, C}, {6, 0, D}, {0, 0, 0} /* left of the first run */, {5, 0, 0} /* gap */,
                 {7, 0, 0} /* past the end run */, {3, 1, 0}, {0, 2, E}, {7, 2, G}, {-1, 0, 0}, {8, 0, 0}, {2, 3, 0},
                 {2, -1, 0}};
    for (const P& c : cases) EXPECT_EQ(GetArtPixel(art, c.x, c.y), c.v) << c.x << "," << c.y;
    EXPECT_EQ(GetArtPixel(nullptr, 2, 0), 0);
}

struct Target {
    static constexpr int W = 20, H = 10;
    uint16_t px[W * H];
    Target() {
        for (uint16_t& p : px) p = 0x7777;
        SetBlitTarget(px, W);
    }
    uint16_t at(int x, int y) const { return px[y * W + x]; }
};

TEST(ArtTest, ClippedBlits) {
    const auto bytes = SmallArt();
    const auto* art = reinterpret_cast<const ArtEntry*>(bytes.data());
    Target whole, clipped, exact;
    SetBlitTarget(whole.px, Target::W);
    BlitArt(SpanCopy, art, 5, 4);
    EXPECT_EQ(whole.at(7, 4), A);
    EXPECT_EQ(whole.at(11, 4), D);
    EXPECT_EQ(whole.at(10, 4), 0x7777);
    EXPECT_EQ(whole.at(12, 6), G); // the last row is drawn
    // A clip covering the whole art, and one larger than the target, equal the unclipped blit.
    SetBlitTarget(exact.px, Target::W);
    BlitArtClipped(SpanCopy, art, ClipRect{5, 4, 13, 7}, 5, 4);
    SetBlitTarget(clipped.px, Target::W);
    BlitArtClipped(SpanCopy, art, ClipRect{0, 0, Target::W, Target::H}, 5, 4);
    for (int i = 0; i < Target::W * Target::H; ++i) {
        ASSERT_EQ(exact.px[i], whole.px[i]) << i;
        ASSERT_EQ(clipped.px[i], whole.px[i]) << i;
    }
    // A clip starting inside the first run (art column 3): B and C, the source advanced by 1.
    Target inside;
    BlitArtClipped(SpanCopy, art, ClipRect{8, 4, 10, 5}, 5, 4);
    EXPECT_EQ(inside.at(7, 4), 0x7777);
    EXPECT_EQ(inside.at(8, 4), B);
    EXPECT_EQ(inside.at(9, 4), C);
    EXPECT_EQ(inside.at(11, 4), 0x7777); // D lies outside the clip
    EXPECT_EQ(inside.at(5, 6), 0x7777);  // row 2 lies outside
    // Empty clips draw nothing.
    Target none;
    BlitArtClipped(SpanCopy, art, ClipRect{8, 4, 8, 9}, 5, 4);
    BlitArtClipped(SpanCopy, art, ClipRect{0, 9, 20, 9}, 5, 4);
    BlitArt(SpanCopy, nullptr, 0, 0);
    for (uint16_t p : none.px) ASSERT_EQ(p, 0x7777);
}

// Bad entries are refused before anything is drawn.
TEST(ArtTest, ValidationRefusesBadEntries) {
    const auto good = SmallArt();
    const int32_t n = int32_t(good.size());
    EXPECT_TRUE(ValidateArtEntry(good.data(), n));
    EXPECT_FALSE(ValidateArtEntry(nullptr, n));
    EXPECT_FALSE(ValidateArtEntry(good.data(), 7));      // no header
    EXPECT_FALSE(ValidateArtEntry(good.data(), n - 2));  // the last end run cut off
    EXPECT_FALSE(ValidateArtEntry(good.data(), 8 + 4));  // row offsets cut off
    auto patched = [&](size_t at, uint16_t v) {
        auto b = good;
        b[at] = uint8_t(v);
        b[at + 1] = uint8_t(v >> 8);
        return b;
    };
    const size_t runs = 8 + 6;
    auto b1 = patched(8 + 2 * 2, 500); // row 2 offset past the data
    EXPECT_FALSE(ValidateArtEntry(b1.data(), n));
    auto b2 = patched(runs + 2, 3000); // row 0 first run count past the data
    EXPECT_FALSE(ValidateArtEntry(b2.data(), n));
    auto b3 = patched(runs + 0, 6); // row 0 first gap 6: run reaches column 9 > width 8
    EXPECT_FALSE(ValidateArtEntry(b3.data(), n));
    auto b4 = patched(4, 7); // width 7: G at column 7 is outside
    EXPECT_FALSE(ValidateArtEntry(b4.data(), n));
    auto b5 = patched(6, 0); // height 0: nothing to draw, nothing to read
    EXPECT_TRUE(ValidateArtEntry(b5.data(), n));
    // A misaligned entry is refused (its words cannot be read in place).
    std::vector<uint8_t> shifted(good.size() + 1);
    std::copy(good.begin(), good.end(), shifted.begin() + 1);
    EXPECT_FALSE(ValidateArtEntry(shifted.data() + 1, n));
}

// Whatever the clip and position, a clipped blit writes only inside its clip, and every blitter
// keeps the guard bands around the back buffer.
TEST(ArtTest, ClippedBlitNeverLeavesItsClip) {
    const auto tree = datagen::EncodeRunLengthArt(datagen::DrawTree());
    ASSERT_TRUE(ValidateArtEntry(tree.data(), int32_t(tree.size())));
    const auto* art = reinterpret_cast<const ArtEntry*>(tree.data());
    nvtest::TestBackBuffer bb(120, 90);
    const ClipRect clip{10, 8, 110, 80};
    SetBlitTarget(bb.bits(), 120);
    for (const NamedSpanOp& n : spanOperators) {
        for (int y = -110; y <= 95; y += 23)
            for (int x = -70; x <= 125; x += 17) {
                std::fill(bb.bits(), bb.bits() + 120 * 90, uint16_t(0x5555));
                BlitArtClipped(n.op, art, clip, x, y);
                for (int py = 0; py < 90; ++py)
                    for (int px = 0; px < 120; ++px) {
                        const bool inside = px >= clip.left && px < clip.right && py >= clip.top && py < clip.bottom;
                        if (!inside) {
                            ASSERT_EQ(bb.bits()[py * 120 + px], 0x5555) << n.name << " " << x << "," << y;
                        }
                    }
            }
    }
    EXPECT_TRUE(bb.GuardsIntact());
}

} // namespace
