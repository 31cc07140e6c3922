// A small synthetic scene drawn through the draw lists and the dirty rectangles: flat and
// textured land and some statics. Scrolling plus the repaint of the uncovered strips must give
// the same pixels as a whole redraw. The last picture is saved as a BMP in the build folder.
#include "render/DrawTestSupport.h"
#include "tests/render/SceneItems.h"

#include <fstream>

#include "render/ArtBlit.h"
#include "render/LandBlit.h"
#include "render/SpanOps.h"
#include "tools/datagen/lib/ArtWriter.h"
#include "world/MapManager.h"

namespace {

using namespace scene;

constexpr int kCentre = 105;
constexpr int kViewW = 320, kViewH = 240;

// The height of a land corner: a small hill in the middle, flat elsewhere.
int8_t Height(int x, int y) {
    if (x < 103 || x > 107 || y < 103 || y > 107) return 0;
    const int d = std::abs(x - 105) + std::abs(y - 105);
    return int8_t((4 - d) * 3 > 0 ? (4 - d) * 3 : 0);
}

struct SceneData {
    std::vector<uint8_t> grass = datagen::EncodeLandArt(datagen::DrawGrassTile());
    std::vector<uint8_t> stone = datagen::EncodeLandArt(datagen::DrawStoneTile());
    std::vector<uint8_t> texture = datagen::EncodeTexture(datagen::DrawTexture(64, datagen::Rgb5(4, 17, 4), 22, 0));
    std::vector<uint8_t> wall = datagen::EncodeRunLengthArt(datagen::DrawWall(false));
    std::vector<uint8_t> tree = datagen::EncodeRunLengthArt(datagen::DrawTree());
    std::vector<uint8_t> floor = datagen::EncodeRunLengthArt(datagen::DrawFloor());
    const uint16_t* px(const std::vector<uint8_t>& v) const { return reinterpret_cast<const uint16_t*>(v.data()); }
    const ArtEntry* art(const std::vector<uint8_t>& v) const { return reinterpret_cast<const ArtEntry*>(v.data()); }
};

class SceneTest : public ::testing::Test {
protected:
    nvtest::TestBackBuffer bb{kViewW, kViewH};
    SceneData data;
    std::vector<CDrawItem*> items;
    Static* mover = nullptr;

    void SetUp() override {
        nvtest::ResetRenderer();
        MapManager::centerX = kCentre;
        MapManager::centerY = kCentre;
        RecenterDrawTable();
        SetView(0, 0);
        for (int y = 100; y <= 110; ++y)
            for (int x = 100; x <= 110; ++x) {
                const bool flat = Height(x, y) == Height(x + 1, y) && Height(x, y) == Height(x + 1, y + 1) &&
                                  Height(x, y) == Height(x, y + 1);
                CDrawItem* land;
                if (flat) land = new FlatLand(x, y, Height(x, y), data.px((x + y) % 5 == 0 ? data.stone : data.grass));
                else {
                    const int8_t c[4] = {Height(x, y), Height(x + 1, y), Height(x + 1, y + 1), Height(x, y + 1)};
                    land = new StretchedLand(x, y, c, data.px(data.texture));
                }
                items.push_back(land);
            }
        for (int x = 100; x <= 104; ++x) items.push_back(new Static(x, 101, 0, data.art(data.wall), SpanCopy));
        items.push_back(new Static(108, 103, 0, data.art(data.tree), SpanCopy));
        items.push_back(new Static(102, 108, 0, data.art(data.tree), SpanBlend75));
        items.push_back(new Static(106, 108, 0, data.art(data.floor), SpanBlend50));
        mover = new Static(103, 104, 0, data.art(data.tree), SpanHueBlend75);
        items.push_back(mover);
        for (CDrawItem* i : items) i->AddToDrawList();
    }
    void TearDown() override {
        for (CDrawItem* i : items) delete i;
        nvtest::ResetRenderer();
    }
    // View offset relative to the scene's centre at view (160, 100).
    void SetView(int ox, int oy) {
        viewScreenOffsetX = WorldX(kCentre, kCentre) - 160 + ox;
        viewScreenOffsetY = WorldY(kCentre, kCentre) - 100 + oy;
    }
    std::vector<uint16_t> View() const {
        std::vector<uint16_t> v(size_t(kViewW) * kViewH);
        for (int y = 0; y < kViewH; ++y)
            for (int x = 0; x < kViewW; ++x) v[size_t(y * kViewW + x)] = bb.ViewPixel(x, y);
        return v;
    }
    std::vector<uint16_t> FullRedraw() {
        ForceDirtyWholeView();
        RenderView();
        return View();
    }
    static int Differences(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
        return n;
    }
};

void SaveBmp(const std::string& path, const std::vector<uint16_t>& px, int w, int h) {
    std::ofstream f(path, std::ios::binary);
    const int rowBytes = (w * 3 + 3) & ~3;
    const uint32_t size = 54 + uint32_t(rowBytes) * h;
    auto u16 = [&](uint16_t v) { f.put(char(v & 0xFF)).put(char(v >> 8)); };
    auto u32 = [&](uint32_t v) { u16(uint16_t(v)), u16(uint16_t(v >> 16)); };
    f.put('B').put('M');
    u32(size), u32(0), u32(54), u32(40), u32(uint32_t(w)), u32(uint32_t(h)), u16(1), u16(24), u32(0);
    u32(uint32_t(rowBytes) * h), u32(2835), u32(2835), u32(0), u32(0);
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const uint16_t p = px[size_t(y * w + x)];
            auto c8 = [](int c) { return char((c << 3) | (c >> 2)); };
            f.put(c8(p & 31)).put(c8((p >> 5) & 31)).put(c8((p >> 10) & 31));
        }
        for (int i = w * 3; i < rowBytes; ++i) f.put(0);
    }
}

TEST_F(SceneTest, ScrollingAndStripsEqualAWholeRedraw) {
    const auto first = FullRedraw();
    // Something of every kind was drawn.
    EXPECT_GT(kViewW * kViewH - std::count(first.begin(), first.end(), uint16_t(0)), kViewW * kViewH / 2);

    struct Step {
        int dx, dy;
    } walk[] = {{-22, -22}, {44, 0}, {-3, 5}, {0, -44}, {22, 22}, {17, -9}, {-44, 0}, {22, -22}};
    int ox = 0, oy = 0;
    std::vector<std::pair<std::pair<int, int>, std::vector<uint16_t>>> seen;
    for (const Step& s : walk) {
        ox -= s.dx; // the picture moves right: the view's zero point moves left
        oy -= s.dy;
        SetView(ox, oy);
        ScrollView(s.dx, s.dy);
        EXPECT_FALSE(fullRedrawPending);
        RenderView();
        seen.push_back({{ox, oy}, View()});
    }
    // A listed item that moves dirties where it was and where it is now.
    mover->locX = 104;
    mover->locY = 106;
    mover->AddToDrawList();
    EXPECT_GT(dirtyRectCount, 0);
    RenderView();
    const auto moved = View();
    EXPECT_NE(viewRingOffset, 0);

    // The same places drawn whole, in a back buffer of their own.
    const auto movedFull = FullRedraw();
    EXPECT_EQ(Differences(moved, movedFull), 0);
    mover->locX = 103;
    mover->locY = 104;
    mover->AddToDrawList();
    for (const auto& [pos, picture] : seen) {
        SetView(pos.first, pos.second);
        EXPECT_EQ(Differences(picture, FullRedraw()), 0) << pos.first << "," << pos.second;
    }
    SetView(0, 0);
    const auto last = FullRedraw();
    EXPECT_EQ(Differences(last, first), 0);
    SaveBmp(std::string(NV_BINARY_DIR) + "/drawlists-scene.bmp", last, kViewW, kViewH);
    EXPECT_TRUE(bb.GuardsIntact());
}

// Every pixel inside the land's outline is painted: a textured cell leaves no seam against
// the flat cells beside it, on any side.
TEST_F(SceneTest, LandLeavesNoHoles) {
    std::fill(bb.bits(), bb.bits() + kViewW * kViewH, uint16_t(0));
    const auto view = FullRedraw();
    // The land of cells 100..110 is a diamond centred on view (160, 122), 242 pixels to each
    // corner; the hill in the middle only raises it. Look well inside.
    int holes = 0;
    for (int y = 0; y < kViewH; ++y)
        for (int x = 0; x < kViewW; ++x)
            if (std::abs(x - 160) + std::abs(y - 122) < 190 && view[size_t(y * kViewW + x)] == 0) {
                if (holes++ < 5) ADD_FAILURE() << "hole at " << x << "," << y;
            }
    EXPECT_EQ(holes, 0);
}

// Roof clipping blackens the repainted rectangles first (clipped land leaves holes).
TEST_F(SceneTest, RoofClipStartsFromBlack) {
    std::fill(bb.bits(), bb.bits() + kViewW * kViewH, uint16_t(0x7FFF));
    DrawManager::clipRoofs = 1;
    ClearDirtyRects();
    const ClipRect far{0, 0, 4, 4}; // a corner no item covers
    DirtyRect(&far);
    RenderView();
    EXPECT_EQ(bb.ViewPixel(0, 0), 0);
    EXPECT_EQ(bb.ViewPixel(4, 4), 0x7FFF);
    DrawManager::clipRoofs = 0;
}

} // namespace
