// The draw pass skips the cells whose pictures lie away from its rectangle. Whatever it skips,
// a frame drawn rectangle by rectangle must equal, pixel for pixel, what a walk over every
// listed item of every cell paints in the same rectangles: on a scene whose pictures reach far
// from their cells (tall and wide art, raised and sunken items), after items moved, went and
// came, and when a picture changes while it is drawn.
#include "render/DrawTestSupport.h"
#include "tests/render/SceneItems.h"

#include <memory>

#include "render/ArtBlit.h"
#include "render/SpanOps.h"
#include "tools/datagen/lib/ArtWriter.h"

namespace {

using namespace scene;
using nvtest::PlainItem;

constexpr int kW = 400, kH = 300, kCentre = 300;
constexpr uint16_t kBackground = 0x0421;

// The walk before any cell was skipped: every cell of the order, every item whose picture
// meets the rectangle (edges count), in list order.
void WalkEveryCell(const ClipRect& rect) {
    SetBlitTarget(backBufferBits, screenWidth);
    const ClipRect w{rect.left + viewScreenOffsetX, rect.top + viewScreenOffsetY, rect.right + viewScreenOffsetX,
                     rect.bottom + viewScreenOffsetY};
    for (int n = 0; n < DrawManager::drawOrderCount; ++n) {
        const int off = DrawManager::drawOrder[n];
        for (CDrawItem* i = DrawCellHeadByIndex(DrawManager::tableBaseX + (off & 63), DrawManager::tableBaseY + (off >> 6));
             i; i = i->nextDraw) {
            const ClipRect& s = i->screenRect;
            if (s.top <= w.bottom && s.bottom >= w.top && s.left <= w.right && s.right >= w.left && !i->IsHidden())
                i->DrawClip(rect);
        }
    }
}

struct Arts {
    std::vector<uint8_t> grass = datagen::EncodeLandArt(datagen::DrawGrassTile());
    std::vector<uint8_t> texture = datagen::EncodeTexture(datagen::DrawTexture(64, datagen::Rgb5(4, 17, 4), 22, 0));
    std::vector<std::vector<uint8_t>> statics{
        datagen::EncodeRunLengthArt(datagen::DrawBox(20, 220, datagen::Rgb5(25, 5, 5))),  // a tall pole
        datagen::EncodeRunLengthArt(datagen::DrawBox(170, 24, datagen::Rgb5(5, 5, 25))),  // a wide beam
        datagen::EncodeRunLengthArt(datagen::DrawTree()),
        datagen::EncodeRunLengthArt(datagen::DrawWall(false)),
        datagen::EncodeRunLengthArt(datagen::DrawBox(12, 12, datagen::Rgb5(30, 30, 0))),
    };
    const ArtEntry* art(size_t k) const { return reinterpret_cast<const ArtEntry*>(statics[k % statics.size()].data()); }
};

class DrawCellBoundsTest : public ::testing::Test {
protected:
    nvtest::TestBackBuffer bb{kW, kH};
    Arts arts;
    std::vector<std::unique_ptr<CDrawItem>> items;
    std::vector<Static*> statics;
    uint32_t seed = 12345;

    int Next(int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % uint32_t(n));
    }
    Static* AddStatic() {
        static const int zs[] = {-30, 0, 0, 10, 40, 90};
        auto s = std::make_unique<Static>(kCentre - 16 + Next(33), kCentre - 16 + Next(33), zs[Next(6)],
                                          arts.art(size_t(Next(5))), SpanCopy);
        s->AddToDrawList();
        statics.push_back(s.get());
        items.push_back(std::move(s));
        return statics.back();
    }
    void SetUp() override {
        nvtest::ResetRenderer();
        fullRedrawPending = 1; // no dirty list: the test names its rectangles
        MapManager::centerX = kCentre;
        MapManager::centerY = kCentre;
        RecenterDrawTable();
        viewScreenOffsetX = WorldX(kCentre, kCentre) - kW / 2;
        viewScreenOffsetY = WorldY(kCentre, kCentre) - kH / 2;
        const auto* grass = reinterpret_cast<const uint16_t*>(arts.grass.data());
        const auto* tex = reinterpret_cast<const uint16_t*>(arts.texture.data());
        for (int y = kCentre - 14; y <= kCentre + 14; ++y)
            for (int x = kCentre - 14; x <= kCentre + 14; ++x) {
                if ((x + 2 * y) % 4 == 0) {
                    const int8_t c[4] = {0, int8_t(x % 3), 4, int8_t(y % 2 ? 0 : 5)};
                    items.push_back(std::make_unique<StretchedLand>(x, y, c, tex));
                } else {
                    items.push_back(std::make_unique<FlatLand>(x, y, (x * y) % 3, grass));
                }
                items.back()->AddToDrawList();
            }
        for (int i = 0; i < 150; ++i) AddStatic();
    }
    void TearDown() override {
        items.clear();
        nvtest::ResetRenderer();
    }

    void Fill(const ClipRect& r) {
        for (int y = r.top; y < r.bottom; ++y)
            std::fill(bb.bits() + y * kW + r.left, bb.bits() + y * kW + r.right, kBackground);
    }
    std::vector<uint16_t> Frame() { return {bb.bits(), bb.bits() + size_t(kW) * kH}; }
    // The expected frame: the background, then every cell walked over the whole view.
    std::vector<uint16_t> Expected() {
        Fill(ClipRect{0, 0, kW, kH});
        WalkEveryCell(ClipRect{0, 0, kW, kH});
        return Frame();
    }
    // Starting from expected, each rectangle cleared and drawn again by the pass under test;
    // returns the pixels that differ.
    int Redrawn(const std::vector<uint16_t>& expected, const std::vector<ClipRect>& rects) {
        std::copy(expected.begin(), expected.end(), bb.bits());
        for (const ClipRect& r : rects) {
            Fill(r);
            DrawCellsInRect(r);
        }
        int diff = 0;
        for (size_t i = 0; i < expected.size(); ++i) diff += bb.bits()[i] != expected[i];
        return diff;
    }
    // Pixels of r the scene paints (so that no case passes on an empty rectangle).
    static int Painted(const std::vector<uint16_t>& frame, const ClipRect& r) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += frame[size_t(y * kW + x)] != kBackground;
        return n;
    }
};

const std::vector<std::vector<ClipRect>> kRectSets = {
    {{0, 0, kW, kH}},
    {{0, 0, 22, kH}, {0, 0, kW, 22}},                   // the strips of a diagonal step
    {{kW - 22, 0, kW, kH}, {0, kH - 22, kW - 22, kH}},  // and of the opposite one
    {{37, 41, 61, 90}, {300, 10, 320, 20}, {0, 290, 400, 300}, {199, 149, 201, 151}},
    {{0, 0, 1, 1}, {kW - 1, 0, kW, 1}, {0, kH - 1, 1, kH}, {kW - 1, kH - 1, kW, kH}, {150, 0, 151, kH}},
    {{100, 60, 300, 240}, {120, 80, 140, 100}},  // overlapping: the inner one drawn twice
};

TEST_F(DrawCellBoundsTest, RectanglesEqualTheWalkOverEveryCell) {
    // The first pass finds every cell's bounds as they were at listing; later passes tighten them.
    for (int round = 0; round < 2; ++round) {
        const auto expected = Expected();
        for (size_t k = 0; k < kRectSets.size(); ++k) {
            int painted = 0;
            for (const ClipRect& r : kRectSets[k]) painted += Painted(expected, r);
            EXPECT_GT(painted, 0) << k;
            EXPECT_EQ(Redrawn(expected, kRectSets[k]), 0) << "round " << round << ", set " << k;
        }
    }
    EXPECT_TRUE(bb.GuardsIntact());
}

TEST_F(DrawCellBoundsTest, ItemsThatMovedWentOrCameAreDrawnWhereTheyAreNow) {
    const auto before = Expected();
    for (const auto& set : kRectSets) ASSERT_EQ(Redrawn(before, set), 0);
    // Raised and sunk in place, moved to far cells, released, and new ones listed.
    for (size_t i = 0; i < statics.size(); i += 3) {
        statics[i]->z = int16_t(statics[i]->z + (i % 2 ? 60 : -45));
        statics[i]->AddToDrawList();
    }
    for (size_t i = 1; i < statics.size(); i += 5) {
        statics[i]->locX = int16_t(kCentre - 16 + Next(33));
        statics[i]->locY = int16_t(kCentre - 16 + Next(33));
        statics[i]->AddToDrawList();
    }
    for (size_t i = 2; i < statics.size(); i += 7) statics[i]->RemoveFromDrawList();
    for (int i = 0; i < 30; ++i) AddStatic();
    const auto after = Expected();
    ASSERT_NE(before, after);
    for (size_t k = 0; k < kRectSets.size(); ++k) EXPECT_EQ(Redrawn(after, kRectSets[k]), 0) << "set " << k;
    EXPECT_TRUE(bb.GuardsIntact());
}

// An item whose picture grows when it is drawn (a figure finds its frame only then), and that
// may relist another item while drawing.
class GrowingItem : public PlainItem {
public:
    GrowingItem(int x, int y) : PlainItem(x, y, 0) {}
    void DrawClip(const ClipRect& r) override {
        PlainItem::DrawClip(r);
        picture = grown;
        screenRect = grown;
        if (relist) relist->AddToDrawList();
    }
    ClipRect grown{0, 0, 0, 0};
    CDrawItem* relist = nullptr;
};

TEST_F(DrawCellBoundsTest, APictureThatChangesWhileDrawnIsFoundByTheNextRectangle) {
    items.clear();
    statics.clear();
    nvtest::ResetRenderer();
    fullRedrawPending = 1;
    RecenterDrawTable();
    viewScreenOffsetX = viewScreenOffsetY = 0;
    PlainItem other(kCentre + 3, kCentre, 0);
    other.picture = ClipRect{300, 200, 310, 210};
    other.AddToDrawList();
    for (const bool relisting : {false, true}) {
        GrowingItem g(kCentre, kCentre);
        g.picture = ClipRect{10, 10, 20, 20};
        g.grown = ClipRect{10, 10, 20, 250};
        g.relist = relisting ? &other : nullptr;
        g.AddToDrawList();
        DrawCellsInRect(ClipRect{0, 0, 40, 40});   // meets the first picture, which then grows
        DrawCellsInRect(ClipRect{0, 200, 40, 240}); // meets only the grown picture
        EXPECT_EQ(g.drawn, 2) << relisting;
        g.RemoveFromDrawList();
    }
    other.RemoveFromDrawList();
}

} // namespace
