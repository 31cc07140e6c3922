// Animation frames: the run decoding with its anchor, mirroring and clipping, the hue modes,
// the sheared shadow, the hit test, damaged entries, frame bounds, and the rule that picks an
// entry and frame for a body or garment.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "render/AnimFrames.h"
#include "render/DrawTestSupport.h"
#include "render/HueManager.h"
#include "tools/datagen/lib/AnimWriter.h"
#include "world/CMobile.h"
#include "world/CObjectManager.h"

namespace {

using datagen::AnimFrameSpec;
using datagen::AnimRunSpec;

// Checks the animation drawing code from encoded bytes to pixels, and the choice of which entry to
// draw. Frame specs and a palette are encoded to an entry, Decode turns it into a frame reference,
// and the blit, shadow and hit-test functions work on that reference. Drawing goes to a 32 by 24
// back buffer whose guards reveal writes outside it. Palette colour i is 0x1000 + i, so a drawn
// pixel tells which source index it came from. The index tests need no pixels: they dress a
// mobile, swap in their own tile table and compare entry and frame numbers.
std::vector<uint16_t> Palette() {
    std::vector<uint16_t> p(256);
    for (int i = 0; i < 256; ++i) p[size_t(i)] = uint16_t(0x1000 + i);
    return p;
}

// Size and centre default to zero because the drawing tests place pixels by the row and column of
// each run alone. Only the spec's header fields are affected by them.
AnimFrameSpec Frame(std::vector<AnimRunSpec> runs, int cx = 0, int cy = 0, int w = 0, int h = 0) {
    AnimFrameSpec f;
    f.centreX = int16_t(cx);
    f.centreY = int16_t(cy);
    f.width = uint16_t(w);
    f.height = uint16_t(h);
    f.runs = std::move(runs);
    return f;
}

// Keeps the entry's bytes together with the frame reference, so that the data behind the reference
// lives as long as it does.
struct Decoded {
    std::vector<uint8_t> bytes;
    AnimFrameRef f;
    AnimFetch got = AnimFetch::NoEntry;
    uint32_t count = 0;
};
// The bytes are moved into the result before decoding. A vector keeps its buffer when moved, so
// pointers into it stay valid after the return. The size passed is exactly that of the vector,
// which lets a test shorten an entry by resizing it.
Decoded Decode(std::vector<uint8_t> bytes, int frame = 0) {
    Decoded d;
    d.bytes = std::move(bytes);
    d.got = DecodeAnimFrame(d.bytes.data(), d.bytes.size(), frame, &d.f, &d.count);
    return d;
}

class AnimFramesTest : public ::testing::Test {
protected:
    nvtest::TestBackBuffer buffer{32, 24};
    // The view offset is global and one test changes it, so each test starts from zero.
    void SetUp() override { viewScreenOffsetX = viewScreenOffsetY = 0; }
    // No bounds check: x must be 0 to 31 and y 0 to 23, with 32 pixels to a row.
    uint16_t& At(int x, int y) { return buffer.bits()[y * 32 + x]; }
    ClipRect Whole() const { return ClipRect{0, 0, 32, 24}; }
};

TEST_F(AnimFramesTest, RunsLandRelativeToTheAnchorPlainAndMirrored) {
    // Row -2, column -3, three pixels; the anchor at (10, 10).
    Decoded d = Decode(datagen::EncodeAnimEntry(Palette(), {Frame({{-2, -3, {1, 2, 3}}})}));
    ASSERT_EQ(d.got, AnimFetch::Ok);
    BlitAnimFrame(false, 0, 10, 10, Whole(), d.f);
    EXPECT_EQ(At(7, 8), 0x1001);
    EXPECT_EQ(At(8, 8), 0x1002);
    EXPECT_EQ(At(9, 8), 0x1003);
    // The pixels on either side of the run must stay untouched, which catches a run that is
    // shifted or one pixel too long.
    EXPECT_EQ(At(6, 8), 0);
    EXPECT_EQ(At(10, 8), 0);

    // Mirrored the run covers columns 10 - (-3) - 3 .. 10 - (-3) - 1, pixel i at 12 - i.
    std::fill(buffer.bits(), buffer.bits() + 32 * 24, 0);
    BlitAnimFrame(true, 0, 10, 10, Whole(), d.f);
    EXPECT_EQ(At(12, 8), 0x1001);
    EXPECT_EQ(At(11, 8), 0x1002);
    EXPECT_EQ(At(10, 8), 0x1003);
    EXPECT_EQ(At(9, 8), 0);
    EXPECT_EQ(At(13, 8), 0);

    // The view offset is subtracted from the anchor.
    std::fill(buffer.bits(), buffer.bits() + 32 * 24, 0);
    viewScreenOffsetX = 100;
    viewScreenOffsetY = 50;
    // 110 - 100 and 60 - 50 give the anchor (10, 10) again, so the run lands where it did at
    // first.
    BlitAnimFrame(false, 0, 110, 60, Whole(), d.f);
    EXPECT_EQ(At(7, 8), 0x1001);
    EXPECT_TRUE(buffer.GuardsIntact());
}

TEST_F(AnimFramesTest, ClipCutsColumnsAndRowsInBothDirections) {
    std::vector<AnimRunSpec> runs;
    // Thirteen rows of sixteen pixels around the anchor (10, 9) cover columns 2 to 17 and rows 3
    // to 15. Mirrored, the columns run from 10 + 8 - 16 = 2 to 17 as well. The clip lies inside
    // that area, so all four of its edges cut something in both directions.
    for (int row = -6; row <= 6; ++row) runs.push_back({row, -8, std::vector<uint8_t>(16, 7)});
    Decoded d = Decode(datagen::EncodeAnimEntry(Palette(), {Frame(runs)}));
    const ClipRect clip{8, 6, 14, 12};
    for (bool mirrored : {false, true}) {
        std::fill(buffer.bits(), buffer.bits() + 32 * 24, 0);
        BlitAnimFrame(mirrored, 0, 10, 9, clip, d.f);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x) {
                const bool inside = x >= 8 && x < 14 && y >= 6 && y < 12;
                EXPECT_EQ(At(x, y), inside ? 0x1007 : 0) << x << "," << y << " mirrored " << mirrored;
            }
    }
    // A clip reaching beyond the back buffer is held inside it.
    std::fill(buffer.bits(), buffer.bits() + 32 * 24, 0);
    // Anchored at (2, 2) the frame starts at column -6 and row -4, past the top left corner. The
    // mirrored one at (30, 22) reaches column 37 and row 28, past the bottom right.
    BlitAnimFrame(false, 0, 2, 2, ClipRect{-50, -50, 500, 500}, d.f);
    BlitAnimFrame(true, 0, 30, 22, ClipRect{-50, -50, 500, 500}, d.f);
    EXPECT_TRUE(buffer.GuardsIntact());
}

TEST_F(AnimFramesTest, HueModes) {
    // The hue table is global, so the entry borrowed here is emptied again at the end. Its colours
    // are 0x4000 + i, which makes the index that was looked up readable in the result.
    HueEntry& e = HueManager::hueTable[5];
    for (int i = 0; i < 32; ++i) e.colors[i] = uint16_t(0x4000 + i);
    std::vector<uint16_t> pal(256, 0);
    pal[1] = uint16_t(12 << 10 | 3 << 5 | 4); // not grey, red 12
    pal[2] = uint16_t(9 << 10 | 9 << 5 | 9);  // grey 9
    pal[3] = 0;                               // black
    pal[4] = uint16_t(23 << 10);              // red 23
    pal[5] = uint16_t(10 << 10 | 10 << 5 | 10);
    Decoded d = Decode(datagen::EncodeAnimEntry(pal, {Frame({{0, 0, {1, 2, 3, 4, 5}}})}));
    const uint16_t white = 0x7FFF;
    // Darkened: each channel floor(31 * (32 - L) / 32) with L = 23 - red.
    auto dark = [](int L) { const int c = 31 * (32 - L) / 32; return uint16_t(c << 10 | c << 5 | c); };
    // The low bits of the hue word choose the hue. Without flags every pixel is replaced by the
    // hue colour at its red level: red 12 gives 0x400C. With 0x8000 only grey pixels, black
    // included, are replaced. With 0x4000 the source darkens what is already on screen: red 12
    // gives L = 23 - 12 = 11, and red 23 gives L = 0, which leaves white as it is. With both flags
    // only the grey pixels darken, and the others are drawn in their own colour.
    struct Case {
        uint16_t hueWord;
        uint16_t expect[5];
    } cases[] = {
        {0x0000, {pal[1], pal[2], pal[3], pal[4], pal[5]}},
        {0xC000, {pal[1], pal[2], pal[3], pal[4], pal[5]}}, // hue 0 ignores the flag bits
        {0x0005, {0x400C, 0x4009, 0x4000, 0x4017, 0x400A}},
        {0x8005, {pal[1], 0x4009, 0x4000, pal[4], 0x400A}},
        {0x4005, {dark(11), dark(14), dark(23), white, dark(13)}},
        {0xC005, {pal[1], dark(14), dark(23), pal[4], dark(13)}},
    };
    for (const Case& c : cases) {
        // The darkening modes read the destination, so each case needs fresh white under its five
        // pixels.
        for (int i = 0; i < 5; ++i) At(10 + i, 10) = white;
        BlitAnimFrame(false, c.hueWord, 10, 10, Whole(), d.f);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(At(10 + i, 10), c.expect[i]) << std::hex << c.hueWord << " pixel " << i;
    }
    // In whole numbers 31 * 9 / 32 = 8.
    EXPECT_EQ(dark(23), uint16_t(8 << 10 | 8 << 5 | 8)); // a black source keeps 9/32
    e = HueEntry{};
}

TEST_F(AnimFramesTest, ShadowIsHalfHeightLeaningAndHalvesTheDestination) {
    // Row -4 (used), row -3 (odd: skipped), row 2 (used); anchor (10, 10).
    Decoded d = Decode(datagen::EncodeAnimEntry(
        Palette(), {Frame({{-4, 2, {1, 1, 1}}, {-3, 0, {1}}, {2, -1, {1, 1}}})}));
    // A run's row is halved for its height, and the same half row is subtracted from its start
    // column, which makes the lean. Mirroring flips the columns of the run but not the lean, so
    // row -4 moves 2 to the right in both passes.
    for (bool mirrored : {false, true}) {
        std::fill(buffer.bits(), buffer.bits() + 32 * 24, 0x7FFF);
        DrawAnimFrameShadow(mirrored, 10, 10, Whole(), d.f.runs, d.f.runsSize);
        std::set<std::pair<int, int>> want;
        if (!mirrored) {
            for (int x = 14; x < 17; ++x) want.insert({x, 8}); // start 10 + 2 + 2, row 10 - 2
            for (int x = 8; x < 10; ++x) want.insert({x, 11});  // start 10 - 1 - 1, row 10 + 1
        } else {
            for (int x = 7; x < 10; ++x) want.insert({x, 8});   // start 10 - 2 + 2 - 3
            for (int x = 8; x < 10; ++x) want.insert({x, 11});  // start 10 + 1 - 1 - 2
        }
        // The whole buffer is compared, so the skipped odd row or a stray pixel would show.
        // Halving takes each channel from 31 to 15, and 0x7FFF becomes 0x3DEF.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x)
                EXPECT_EQ(At(x, y), want.count({x, y}) ? 0x3DEF : 0x7FFF) << x << "," << y << " m " << mirrored;
    }
}

TEST_F(AnimFramesTest, HitTest) {
    // With the anchor at (100, 50) the first run covers x 101 to 103 at y 49, or 96 to 98 when
    // mirrored. The second is the single pixel (98, 53), mirrored (101, 53). The misses lie one
    // pixel beside a run, or on rows that have none.
    Decoded d = Decode(datagen::EncodeAnimEntry(Palette(), {Frame({{-1, 1, {1, 1, 1}}, {3, -2, {1}}})}));
    struct Case {
        int x, y;
        bool mirrored, hit;
    } cases[] = {
        {101, 49, false, true}, {103, 49, false, true}, {104, 49, false, false}, {100, 49, false, false},
        {96, 49, true, true},   {98, 49, true, true},   {99, 49, true, false},  {101, 50, false, false},
        {98, 53, false, true},  {101, 53, true, true},  {98, 54, false, false}, {101, 40, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitTestAnimFrame(c.x, c.y, c.mirrored, 100, 50, d.f.runs, d.f.runsSize), c.hit)
            << c.x << "," << c.y << " m " << c.mirrored;
}

TEST_F(AnimFramesTest, DamagedEntriesAreRefusedOrCutShort) {
    const auto pal = Palette();
    AnimFrameSpec absent;
    absent.absent = true;
    const auto entry = datagen::EncodeAnimEntry(pal, {Frame({{0, 0, {1}}}), absent});
    EXPECT_EQ(Decode(entry, 0).got, AnimFetch::Ok);
    EXPECT_EQ(Decode(entry, 1).got, AnimFetch::ZeroOffset);
    EXPECT_EQ(Decode(entry, 2).got, AnimFetch::BadIndex);
    EXPECT_EQ(Decode(entry, -1).got, AnimFetch::BadIndex);
    // The palette takes 512 bytes and the frame count the next four, so 515 bytes end inside the
    // count.
    EXPECT_EQ(Decode(std::vector<uint8_t>(entry.begin(), entry.begin() + 515)).got, AnimFetch::NoEntry);

    // A frame count beyond the table, and an offset beyond the entry.
    auto many = entry;
    // The count now reads 65535. Frame 60000 passes as an index, but its slot in the offset table
    // would lie far beyond the bytes there are, so the table must be checked against the entry's
    // size too.
    many[512] = 0xFF;
    many[513] = 0xFF;
    EXPECT_EQ(Decode(many, 60000).got, AnimFetch::NoEntry);
    auto far = entry;
    // Bytes 516 onwards hold the offset of frame 0, low byte first. This one becomes 0xFFF0, far
    // more than the entry's length.
    far[516] = 0xF0;
    far[517] = 0xFF;
    EXPECT_EQ(Decode(far, 0).got, AnimFetch::NoEntry);
    auto header = entry;
    // Offsets count from the end of the palette, hence the 512. This one leaves only the last four
    // bytes of the entry for the frame header.
    const uint32_t off = uint32_t(entry.size() - 512 - 4); // a header that would reach past the end
    for (int i = 0; i < 4; ++i) header[516 + i] = uint8_t(off >> (8 * i));
    EXPECT_EQ(Decode(header, 0).got, AnimFetch::NoEntry);

    // A run longer than the bytes left, and a list without its end marker: drawn up to the
    // end of the entry and no further.
    AnimFrameSpec cut = Frame({{0, 0, {1, 2}}, {1, 0, std::vector<uint8_t>(20, 3)}});
    cut.noEndMarker = true;
    auto bytes = datagen::EncodeAnimEntry(pal, {cut});
    // Cuts ten of the second run's twenty pixels. The header is whole, so decoding still succeeds,
    // and it is the blit and the hit test that must each notice the end.
    bytes.resize(bytes.size() - 10);
    Decoded d = Decode(bytes);
    ASSERT_EQ(d.got, AnimFetch::Ok);
    BlitAnimFrame(false, 0, 4, 4, Whole(), d.f);
    EXPECT_EQ(At(4, 4), 0x1001);
    EXPECT_EQ(At(5, 4), 0x1002);
    // The short run is left out altogether, not drawn as far as its pixels go, and the hit test
    // agrees with the picture.
    EXPECT_EQ(At(4, 5), 0);
    EXPECT_FALSE(HitTestAnimFrame(4, 5, false, 4, 4, d.f.runs, d.f.runsSize));
    EXPECT_TRUE(buffer.GuardsIntact());
}

TEST(AnimFrameBoundsTest, RectReachesTheAnchorLine) {
    AnimFrameRef f;
    f.centreX = 6;
    f.width = 20;
    f.height = 30;
    f.centreY = 5; // positive: the rect still reaches down to the anchor
    // Left is 100 - 6 = 94 and top is 200 - 5 - 30 = 165. The picture itself ends at 195, but the
    // bottom is stretched to the anchor line at 200.
    ClipRect r = AnimFrameBounds(100, 200, f, false);
    EXPECT_EQ(r.left, 94);
    EXPECT_EQ(r.right, 114);
    EXPECT_EQ(r.top, 165);
    EXPECT_EQ(r.bottom, 200);
    // Mirrored, the centre is measured from the right edge: 100 + 6 = 106, and the left edge is 20
    // less.
    r = AnimFrameBounds(100, 200, f, true);
    EXPECT_EQ(r.left, 86);
    EXPECT_EQ(r.right, 106);
    f.centreY = -4; // reaches 4 pixels below the anchor
    r = AnimFrameBounds(100, 200, f, false);
    EXPECT_EQ(r.top, 174);
    EXPECT_EQ(r.bottom, 204);
    // Here s is the first argument less the second, plus 22. 44 is the last value without a shift
    // and 45 the first with one.
    EXPECT_EQ(FigureCellShift(122, 100), 0); // s = 44
    EXPECT_EQ(FigureCellShift(123, 100), 1); // s = 45
    EXPECT_EQ(FigureCellShift(200, 100), 2); // s = 122
}

TEST(AnimTablesTest, EveryDirectionDrawsEachLayerOnceMountFirst) {
    for (int d = 0; d < 8; ++d) {
        // Twenty-five different values whose smallest is 1 and largest 25 can only be each layer
        // once, so no separate check for gaps or repeats is needed.
        std::set<int> layers(equipmentDrawOrder[d], equipmentDrawOrder[d] + 25);
        EXPECT_EQ(layers.size(), 25u) << d;
        EXPECT_EQ(*layers.begin(), 1);
        EXPECT_EQ(*layers.rbegin(), 25);
        EXPECT_EQ(equipmentDrawOrder[d][0], 25);
    }
    // Directions 0, 1, 2 mirror 6, 5, 4.
    for (int d = 0; d < 3; ++d) {
        EXPECT_EQ(animDirIndex[d], animDirIndex[6 - d]);
        EXPECT_EQ(animDirFlip[d], 1);
        EXPECT_EQ(animDirFlip[6 - d], 0);
    }
}

// ------------------------------------------------------------------ entry and frame

class AnimIndexTest : public ::testing::Test {
protected:
    // The tile table is a global pointer, so it is saved and replaced by a zeroed one. Only the
    // five graphics set here have an animation. The torch's animation is 400, the same number as
    // the mobile's body, which the standing tests depend on.
    void SetUp() override {
        saved = CObjectManager::itemTileData;
        CObjectManager::itemTileData = new StaticTileData[CObjectManager::kTileRecords]();
        Garment(kLeft577, 577, 0);
        Garment(kLeft583, 583, 0);
        Garment(kStance, 611, 0);
        Garment(kTorch, 400, 0x800000);
        Garment(kMount, 900, 0);
        mobile = new CMobile(0x10, 400, 0);
    }
    void TearDown() override {
        // The layers only borrow the items, which the vector owns. They are emptied before the
        // mobile is deleted, so that each item is deleted once, by the loop below.
        for (auto*& item : mobile->layers) item = nullptr;
        delete mobile;
        for (CDynamicObj* o : items) delete o;
        delete[] CObjectManager::itemTileData;
        CObjectManager::itemTileData = saved;
    }
    static void Garment(int graphic, int anim, uint32_t flags) {
        CObjectManager::itemTileData[graphic].animation = uint16_t(anim);
        CObjectManager::itemTileData[graphic].flags = flags;
    }
    // The vector's size makes each serial different, and the vector keeps the item until TearDown,
    // so tests can drop it from a layer freely.
    CDynamicObj* Item(int graphic) {
        items.push_back(new CDynamicObj(0x40000000u + uint32_t(items.size()), graphic, 0));
        return items.back();
    }
    // entry, frame for mobile's body 400 facing direction 0 (stored 3), frame counter 12.
    std::pair<int, int> Index(int animId = 400, int direction = 0, int counter = 12, int actionFrame = -1,
                              int actionGroup = 0) {
        // Both outputs start at -1, which is no valid entry or frame, so a value that was never
        // written shows up. An actionFrame of -1 means that no action is playing.
        int entry = -1, frame = -1;
        EXPECT_TRUE(ComputeAnimIndex(animId, direction, counter, actionFrame, 0, actionGroup, mobile->running,
                                     &entry, &frame, mobile));
        return {entry, frame};
    }
    static constexpr int kLeft577 = 100, kLeft583 = 101, kStance = 102, kTorch = 103, kMount = 104;
    StaticTileData* saved = nullptr;
    CMobile* mobile = nullptr;
    std::vector<CDynamicObj*> items;
};

TEST_F(AnimIndexTest, DirectionsShareStoredPosesMirrored) {
    // Human walking: group 0; direction 2 uses stored 1 mirrored, direction 4 the same unmirrored.
    EXPECT_EQ(Index(400, 2).first, 35001);
    EXPECT_EQ(Index(400, 4).first, 35001);
    // The entry number is the same for both directions. Only animDirFlip tells the drawing code to
    // mirror one of them.
    EXPECT_EQ(animDirFlip[2], 1);
    EXPECT_EQ(animDirFlip[4], 0);
    EXPECT_EQ(Index(400, 3).first, 35000);
    EXPECT_EQ(Index(400, 7).first, 35004);
    EXPECT_EQ(Index(400, 8 + 7).first, 35004); // the low three bits
}

TEST_F(AnimIndexTest, HandsPickWalkAndRunGroups) {
    struct Case {
        int leftGraphic; // 0: empty hand
        int running, war;
        int group;
    } cases[] = {
        {0, 0, 0, 0},         {kLeft577, 0, 0, 0}, {kLeft583, 0, 0, 1}, {kLeft577, 1, 0, 2}, {kLeft583, 1, 0, 3},
        {kLeft577, 1, 1, 2},  {kLeft583, 1, 1, 3}, {0, 1, 0, 2},        {kLeft577, 0, 1, 15}, {kLeft583, 0, 1, 15},
        {0, 0, 1, 15},
    };
    // The item's animation matters, not just its presence: 583 moves walking from group 0 to 1 and
    // running from 2 to 3, while 577 acts like an empty hand. War mode changes walking to group 15
    // but leaves running alone.
    for (const Case& c : cases) {
        mobile->layers[LAYER_LEFT_HAND] = c.leftGraphic ? Item(c.leftGraphic) : nullptr;
        mobile->running = c.running;
        mobile->warMode = c.war;
        const auto [entry, frame] = Index();
        // Five stored directions to a group, and direction 0 is stored as 3. Running with 583 in
        // hand gives 35000 + 3 * 5 + 3 = 35018.
        EXPECT_EQ(entry, 35000 + c.group * 5 + 3) << c.leftGraphic << " run " << c.running << " war " << c.war;
        EXPECT_EQ(frame, 12 % 9);
    }
}

TEST_F(AnimIndexTest, StandingPoses) {
    mobile->standing = 1;
    EXPECT_EQ(Index(), std::make_pair(35000 + 4 * 5 + 3, 0)); // peace
    mobile->warMode = 1;
    EXPECT_EQ(Index().first, 35000 + 7 * 5 + 3);
    mobile->layers[LAYER_RIGHT_HAND] = Item(kStance);
    EXPECT_EQ(Index().first, 35000 + 8 * 5 + 3);
    mobile->layers[LAYER_RIGHT_HAND] = nullptr;
    // A light in the left hand whose animation id is the one computed.
    mobile->layers[LAYER_LEFT_HAND] = Item(kTorch);
    // Standing figures otherwise show frame 0, but the light's own animation keeps moving on a
    // cycle of nine: 12 % 9 = 3.
    EXPECT_EQ(Index(400, 0, 12), std::make_pair(35000 + 2 * 5 + 3, 3));
    mobile->warMode = 0;
    EXPECT_EQ(Index(400, 0, 12), std::make_pair(35000 + 0 + 3, 3));
    mobile->layers[LAYER_MOUNT] = Item(kMount);
    EXPECT_EQ(Index(400, 0, 12), std::make_pair(35000 + 28 * 5 + 3, 0)); // cycle 6
    mobile->layers[LAYER_LEFT_HAND] = nullptr;
    EXPECT_EQ(Index(400, 0, 12), std::make_pair(35000 + 25 * 5 + 3, 0));
    // Each body from 400 up has 35 groups of 5, or 175 entries, so 574 starts at 35000 + 174 *
    // 175. It stays in group 0 with the nine-frame cycle although the mobile is mounted.
    EXPECT_EQ(Index(574, 0, 12), std::make_pair(35000 + 174 * 175 + 3, 3));
    mobile->standing = 0;
    EXPECT_EQ(Index(400, 0, 6), std::make_pair(35000 + 23 * 5 + 3, 2)); // mounted walk, cycle 4
    mobile->running = 1;
    EXPECT_EQ(Index(400, 0, 6).first, 35000 + 24 * 5 + 3);
}

TEST_F(AnimIndexTest, RangesCyclesAndActions) {
    mobile->standing = 1;
    // Bodies below 200 have 110 entries each, so the next range starts at 200 * 110 = 22000. Those
    // from 200 to 399 have 65 each, which puts body 400 at 22000 + 200 * 65 = 35000.
    EXPECT_EQ(Index(13, 0, 7), std::make_pair(13 * 110 + 8 * 5 + 3, 2)); // cycle 5
    EXPECT_EQ(Index(20, 0, 7), std::make_pair(20 * 110 + 5 + 3, 0));
    EXPECT_EQ(Index(150, 0, 7), std::make_pair(150 * 110 + 10 + 3, 0));
    EXPECT_EQ(Index(250, 0, 7), std::make_pair(22000 + 50 * 65 + 10 + 3, 0));
    mobile->standing = 0;
    mobile->running = 1;
    EXPECT_EQ(Index(5, 0, 10), std::make_pair(5 * 110 + 19 * 5 + 3, 1));
    EXPECT_EQ(Index(7, 0, 10), std::make_pair(7 * 110 + 3, 1));
    EXPECT_EQ(Index(250, 0, 6), std::make_pair(22000 + 50 * 65 + 5 + 3, 2));
    // In C++ -1 % 4 is -1, so a bare remainder would give a negative frame. The expected result
    // wraps to the last frame, 3.
    EXPECT_EQ(Index(250, 0, -1), std::make_pair(22000 + 50 * 65 + 5 + 3, 3)); // counter below 0
    // Actions: group & 0x7F with the action's frame; 35 and above give group 0, frame 0.
    EXPECT_EQ(Index(400, 3, 0, 4, 12), std::make_pair(35000 + 60, 4));
    EXPECT_EQ(Index(400, 3, 0, 4, 0x80 | 12), std::make_pair(35000 + 60, 4));
    // Group 34 is the last of a body. Group 35 would begin at 35000 + 175, the first entry of body
    // 401, so it falls back instead.
    EXPECT_EQ(Index(400, 3, 0, 4, 34), std::make_pair(35000 + 170, 4));
    EXPECT_EQ(Index(400, 3, 0, 4, 35), std::make_pair(35000, 0));
    int e = 0, f = 0;
    // A negative animation id is refused, while a null mobile is accepted and treated as having no
    // equipment or pose.
    EXPECT_FALSE(ComputeAnimIndex(-1, 0, 0, -1, 0, 0, 0, &e, &f, nullptr));
    EXPECT_TRUE(ComputeAnimIndex(400, 0, 3, -1, 0, 0, 0, &e, &f, nullptr)); // no mobile: walking
    EXPECT_EQ(e, 35003);
}

TEST(CorpseAnimIndexTest, PosesByRangeAndSecondDeath) {
    struct Case {
        int body, dir, entry, frame;
    } cases[] = {
        {100, 0x80 | 2, 100 * 110 + 3 * 5 + 1, 3},
        {100, 3, 100 * 110 + 2 * 5 + 0, 3},
        {170, 0x80 | 4, 170 * 110 + 8 * 5 + 1, 5},
        {300, 0x80 | 7, 22000 + 100 * 65 + 12 * 5 + 4, 5},
        {300, 7, 22000 + 100 * 65 + 8 * 5 + 4, 5},
        {400, 3, 35000 + 21 * 5, 5},
        {401, 0x80 | 0, 35000 + 175 + 22 * 5 + 3, 5},
    };
    // Bit 0x80 of the direction selects the second death pose and the low three bits the facing.
    // Body 401 with 0x80 and direction 0 gives 35000 + 175 + 22 * 5 + 3 = 35288. Body 100 rests on
    // frame 3, the other bodies here on frame 5.
    for (const Case& c : cases) {
        int e = -1, f = -1;
        ASSERT_TRUE(ComputeCorpseAnimIndex(c.body, c.dir, &e, &f));
        EXPECT_EQ(e, c.entry) << c.body;
        EXPECT_EQ(f, c.frame) << c.body;
    }
}

} // namespace
