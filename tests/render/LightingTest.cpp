// The light pass (monochrome and coloured, 5-5-5 and 5-6-5), light shapes from the light
// files, and the circle of transparency.
#include "world/WorldFixture.h"

#include "core/BackBuffer.h"
#include "core/CApp.h"
#include "core/Config.h"
#include "core/Globals.h"
#include "render/ArtBlit.h"
#include "render/CircleTrans.h"
#include "render/DrawTestSupport.h"
#include "render/GraphicManager.h"
#include "render/LightLevels.h"
#include "render/LightPass.h"
#include "render/LightTables.h"
#include "render/ViewRender.h"
#include "render/thelightthingie.h"
#include "support/PlayerWithoutRoof.h"
#include "tools/datagen/lib/ArtWriter.h"
#include "tools/datagen/lib/LightWriter.h"
#include "world/ObjectPools.h"

#include <optional>
#include <random>
#include <vector>

namespace {

constexpr int kW = 200, kH = 120;

// c (32 - k) / 32 for one channel, the level held to 0..31.
int Lit(int c, int k) {
    k = k < 0 ? 0 : (k > 31 ? 31 : k);
    return c * (32 - k) / 32;
}

class LightingTest : public worldtest::WorldTest {
protected:
    nvtest::TestBackBuffer buffer{kW, kH};
    std::vector<uint8_t> idx, data;
    std::optional<nvtest::PlayerWithoutRoof> player;

    void SetUp() override {
        WorldTest::SetUp();
        viewScreenOffsetX = viewScreenOffsetY = 0;
        globalLightLevel = personalLightLevel = 0;
        CApp::use565 = 0;
        CApp::coloredLighting = 0;
        // Shape 3: 5 wide, 3 high, values 1..15 row by row (not square, so rows must be w apart).
        datagen::LightShapeSpec s{3, 5, 3, {}};
        for (int i = 0; i < 15; ++i) s.values.push_back(uint8_t(i + 1));
        datagen::LightShapeSpec full{4, 3, 3, std::vector<uint8_t>(9, 31)};
        datagen::MakeLightFiles({s, full}, &idx, &data);
        thelightthingie::SetDataForTests(idx.data(), idx.size(), data.data(), data.size());
        // Lights shine only from shown holders, and nothing is shown before the player exists.
        player.emplace();
    }
    void TearDown() override {
        player.reset();
        thelightthingie::SetDataForTests(nullptr, 0, nullptr, 0);
        globalLightLevel = personalLightLevel = 0;
        CApp::use565 = 0;
        viewScreenOffsetX = viewScreenOffsetY = 0;
        WorldTest::TearDown();
    }
    void Fill(uint16_t p) { std::fill(buffer.bits(), buffer.bits() + kW * kH, p); }
    uint16_t At(int x, int y) { return buffer.bits()[y * kW + x]; }
    // Places the view so that a holder at (cx, cy) in view pixels (its shape centre) lands there.
    void CentreOn(const CObj* o, int cx, int cy, bool mobile) {
        viewScreenOffsetX = o->columnKey * 22 - cx + (mobile ? 1 : 0);
        viewScreenOffsetY = mobile ? o->diagonal * 22 + (5 - static_cast<const CMobile*>(o)->drawZ) * 4 - cy
                                   : o->diagonal * 22 - o->z * 4 + 43 - cy;
    }
};

TEST(LightTablesTest, LevelsAndCurves) {
    EXPECT_EQ(lightLevelTable[0][31], 31);
    EXPECT_EQ(lightLevelTable[0][7], 7);
    EXPECT_EQ(lightLevelTable[16][31], 15);
    EXPECT_EQ(lightLevelTable[31][31], 0);
    EXPECT_EQ(lightLevelTable[8][10], 7); // 240 / 32
    EXPECT_EQ(lightChannelTables[0][31][16], 15);
    EXPECT_EQ(lightChannelTables[1][31][16], 15 << 10);
    EXPECT_EQ(lightChannelTables[2][31][16], 15 << 5);
    EXPECT_EQ(lightCurve8[7], 0);
    EXPECT_EQ(lightCurve8[8], 1);
    EXPECT_EQ(lightCurve8[31], 27);
    EXPECT_EQ(lightCurve16[16], 1);
    EXPECT_EQ(lightCurve16[31], 28);
    EXPECT_EQ(lightCurve24[24], 1);
    EXPECT_EQ(lightCurve24[31], 8);
    struct {
        int graphic, code;
    } codes[] = {{4012, 30}, {2580, 30}, {6570, 666}, {6571, 60}, {5703, 61}, {3634, 40}, {2590, 666},
                 {12500, 31}, {15874, 1}, {3948, 2}, {3630, 62}, {14700, 6}, {1, 666}};
    for (auto c : codes) EXPECT_EQ(LightColorCode(c.graphic), c.code) << c.graphic;
}

TEST_F(LightingTest, AmbientDarknessIsClamped) {
    struct {
        int global, personal, dark;
    } cases[] = {{0, 0, 0}, {12, 12, 0}, {20, 5, 15}, {40, 0, 31}, {5, 10, 0}};
    for (auto c : cases) {
        globalLightLevel = c.global;
        personalLightLevel = c.personal;
        EXPECT_EQ(AmbientDarkness(), c.dark) << c.global << " " << c.personal;
    }
    auto* me = new CPlayerMobile(0x900, 402, 0); // a ghost
    pPlayerObject = me;
    globalLightLevel = 20;
    personalLightLevel = 0;
    EXPECT_EQ(AmbientDarkness(), 0);
    pPlayerObject = nullptr;
    delete me;
}

TEST_F(LightingTest, FullLightKeepsThePictureAndDarkestBlanksIt) {
    const uint16_t p = uint16_t((20 << 10) | (10 << 5) | 5);
    Fill(p);
    globalLightLevel = personalLightLevel = 7;
    MonochromeLightPass(ClipRect{0, 0, kW, kH});
    ColoredLightPass(ClipRect{0, 0, kW, kH});
    EXPECT_EQ(At(0, 0), p);
    EXPECT_EQ(At(kW - 1, kH - 1), p);

    globalLightLevel = 40;
    personalLightLevel = 0;
    MonochromeLightPass(ClipRect{10, 10, 150, 100});
    EXPECT_EQ(At(10, 10), 0);
    EXPECT_EQ(At(149, 99), 0);
    EXPECT_EQ(At(9, 10), p); // outside the rectangle
    EXPECT_EQ(At(150, 99), p);
    EXPECT_TRUE(buffer.GuardsIntact());
}

TEST_F(LightingTest, Writes565WhenTheBufferIs565) {
    // (20, 10, 5) at darkness 8: 20*24/32 = 15, 10*24/32 = 7, 5*24/32 = 3.
    // 5-6-5: 15 << 11 | 7 << 6 | 3 = 0x7800 | 0x1C0 | 3.
    Fill(uint16_t((20 << 10) | (10 << 5) | 5));
    CApp::use565 = 1;
    globalLightLevel = 8;
    MonochromeLightPass(ClipRect{0, 0, 70, 50}); // crosses a block edge both ways
    EXPECT_EQ(At(0, 0), 0x79C3);
    EXPECT_EQ(At(69, 49), 0x79C3);
    EXPECT_EQ(At(70, 0), uint16_t((20 << 10) | (10 << 5) | 5));
    // Full light still turns 5-5-5 white into 5-6-5 white (green's low bit clear).
    Fill(0x7FFF);
    globalLightLevel = 0;
    MonochromeLightPass(ClipRect{0, 0, 4, 4});
    EXPECT_EQ(At(3, 3), 0xFFDF);
    Fill(0x7FFF);
    ColoredLightPass(ClipRect{0, 0, 4, 4});
    EXPECT_EQ(At(0, 0), 0xFFDF);
}

TEST_F(LightingTest, ShapeCutByTheBlockTopContinuesWithItsRows) {
    CDynamicObj* lamp = NewDynamicObj(0x40000100, 0x0A22, 0);
    Item(0x0A22).flags = TileFlag::LightSource;
    lamp->direction = 3; // its own holder: the light id is its direction byte
    lamp->AddToWorld(10, 10, 0);
    ASSERT_TRUE(CObjectManager::lightSources.Contains(lamp));
    ASSERT_TRUE(lamp->inDrawList);
    CentreOn(lamp, 100, 100, false);
    // Shape 5 x 3 centred at (100, 100): x from 98, y from 100 - 1 - 22 = 77.
    Fill(0x7FFF);
    globalLightLevel = 20;
    // The rectangle starts on the shape's second row; a block edge runs at x 101.
    MonochromeLightPass(ClipRect{37, 78, 140, 90});
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 5; ++c) {
            const int v = (r + 1) * 5 + c + 1;
            const int ch = Lit(31, 20 - v);
            EXPECT_EQ(At(98 + c, 78 + r), (ch << 10) | (ch << 5) | ch) << c << "," << r;
        }
    const int amb = Lit(31, 20);
    EXPECT_EQ(At(97, 78), (amb << 10) | (amb << 5) | amb);
    EXPECT_EQ(At(103, 79), (amb << 10) | (amb << 5) | amb);
    EXPECT_EQ(At(100, 80), (amb << 10) | (amb << 5) | amb);
    EXPECT_EQ(At(100, 77), 0x7FFF); // above the rectangle

    // Dirtying the light's area gives the shape's rectangle.
    ClearDirtyRects();
    DirtyLightArea(lamp);
    ASSERT_EQ(dirtyRectCount, 1);
    EXPECT_EQ(dirtyRects[0].left, 98);
    EXPECT_EQ(dirtyRects[0].top, 77);
    EXPECT_EQ(dirtyRects[0].right, 103);
    EXPECT_EQ(dirtyRects[0].bottom, 80);
    // Ids of 100 or more and missing shapes shed nothing.
    lamp->direction = 100;
    ClearDirtyRects();
    DirtyLightArea(lamp);
    lamp->direction = 50;
    DirtyLightArea(lamp);
    EXPECT_EQ(dirtyRectCount, 0);
}

// A lamp placed in the world repaints its whole light area (5 x 3 centred 22 pixels above its
// place), not only its own picture; taken out again, the same area.
TEST_F(LightingTest, ALampPlacedInTheWorldRepaintsItsLightArea) {
    CDynamicObj* lamp = NewDynamicObj(0x40000110, 0x0A22, 0);
    Item(0x0A22).flags = TileFlag::LightSource;
    lamp->direction = 3; // its own holder: shape 3
    lamp->AddToWorld(10, 10, 0);
    CentreOn(lamp, 100, 100, false);
    const ClipRect area{98, 77, 103, 80};
    ClearDirtyRects();
    lamp->RemoveFromWorld();
    EXPECT_FALSE(CObjectManager::lightSources.Contains(lamp));
    EXPECT_TRUE(nvtest::DirtyCovers(area));
    ClearDirtyRects();
    lamp->AddToWorld(10, 10, 0);
    ASSERT_TRUE(CObjectManager::lightSources.Contains(lamp));
    EXPECT_TRUE(nvtest::DirtyCovers(area));
}

TEST_F(LightingTest, HeldTorchShinesFromTheMobileAndARoofWallsALampIn) {
    Item(0x0A22).flags = TileFlag::LightSource;
    Item(0x0A22).quality = 4; // held: the light id comes from tiledata
    auto* m = new CMobile(0x0000BBBB, 400, 0);
    m->AddToWorld(20, 20, 0);
    CDynamicObj* torch = NewDynamicObj(0x40000200, 0x0A22, 0);
    torch->EquipOn(m, LAYER_LEFT_HAND);
    ASSERT_TRUE(CObjectManager::lightSources.Contains(torch));
    CentreOn(m, 50, 60, true);
    Fill(0x7FFF);
    globalLightLevel = 31;
    MonochromeLightPass(ClipRect{0, 0, kW, kH});
    // Shape 4: 3 x 3 of 31 centred on the mobile: x 49..51, y 60 - 1 - 22 = 37..39.
    EXPECT_EQ(At(49, 37), 0x7FFF);
    EXPECT_EQ(At(51, 39), 0x7FFF);
    EXPECT_EQ(At(48, 37), 0);
    EXPECT_EQ(At(50, 40), 0);

    // A lamp with a roof 10 above it in the cell in front sheds no light.
    torch->RemoveFromWorld();
    CDynamicObj* lamp = NewDynamicObj(0x40000201, 0x0A22, 0);
    lamp->direction = 4;
    lamp->AddToWorld(30, 30, 0);
    CDynamicObj* roof = NewDynamicObj(0x40000202, 0x05E0, 0);
    roof->AddToWorld(31, 31, 10);
    CentreOn(lamp, 100, 100, false);
    Fill(0x7FFF);
    MonochromeLightPass(ClipRect{0, 0, kW, kH});
    EXPECT_EQ(At(100, 77), 0);
    // At 4 above it the roof does not count.
    roof->RemoveFromWorld();
    roof->AddToWorld(31, 31, 4);
    Fill(0x7FFF);
    MonochromeLightPass(ClipRect{0, 0, kW, kH});
    EXPECT_EQ(At(100, 77), 0x7FFF);
}

// A light's whole area is repainted when it is equipped, when its holder moves and when it is
// taken off; the player's moves repaint the circle of transparency too.
TEST_F(LightingTest, LightAreasAreRepaintedWhenLightsComeGoAndMove) {
    Item(0x0A22).flags = TileFlag::LightSource;
    Item(0x0A22).quality = 4; // shape 4: 3 x 3
    auto* m = new CMobile(0x0000BBBC, 400, 0);
    m->AddToWorld(10, 10, 0); // in range of the player, so the movement update keeps it
    CentreOn(m, 50, 60, true);
    const ClipRect area{49, 37, 52, 40}; // centred on (50, 60 - 1 - 22)
    CDynamicObj* torch = NewDynamicObj(0x40000210, 0x0A22, 0);
    ClearDirtyRects();
    torch->EquipOn(m, LAYER_LEFT_HAND);
    EXPECT_TRUE(nvtest::DirtyCovers(area));

    ClearDirtyRects();
    m->DirtyAttachedLights();
    EXPECT_TRUE(nvtest::DirtyCovers(area));
    // Not listed: nothing to repaint.
    m->RemoveFromDrawList();
    ClearDirtyRects();
    m->DirtyAttachedLights();
    EXPECT_EQ(dirtyRectCount, 0);
    m->AddToDrawList();

    // A step of the mobile repaints the area it leaves.
    ClearDirtyRects();
    m->steps[0] = MobileStep{11, 10, 0, 400, 2, 0};
    m->stepCount = 1;
    CObjectManager::UpdateMovement();
    EXPECT_TRUE(nvtest::DirtyCovers(area));

    CentreOn(m, 50, 60, true);
    ClearDirtyRects();
    torch->RemoveFromWorld();
    EXPECT_TRUE(nvtest::DirtyCovers(area));

    // The player's circle of transparency.
    CApp::useCircleTrans = 1;
    player.reset();
    auto* me = new CPlayerMobile(0x0000BBBD, 400, 0);
    pPlayerObject = me;
    me->AddToWorld(30, 30, 0);
    CircleTrans::left = 60, CircleTrans::top = 20, CircleTrans::right = 90, CircleTrans::bottom = 50;
    ClearDirtyRects();
    me->DirtyAttachedLights();
    EXPECT_TRUE(nvtest::DirtyCovers(ClipRect{60, 20, 90, 50}));
    CApp::useCircleTrans = 0;
    me->RemoveFromWorld();
    pPlayerObject = nullptr;
    delete me;
}

TEST_F(LightingTest, ColoredGreenLightBrightensOnlyGreen) {
    Item(7885).flags = TileFlag::LightSource;
    CDynamicObj* lamp = NewDynamicObj(0x40000300, 7885, 0);
    lamp->direction = 4;
    lamp->AddToWorld(12, 12, 0);
    CentreOn(lamp, 60, 60, false);
    globalLightLevel = 31;
    for (int use565 = 0; use565 < 2; ++use565) {
        CApp::use565 = uint8_t(use565);
        Fill(0x7FFF);
        ColoredLightPass(ClipRect{0, 0, kW, kH});
        // Code 1: green level 31 - lightCurve16[31] = 3, red and blue stay 31.
        const int g = Lit(31, 3); // 28
        EXPECT_EQ(At(60, 37), use565 ? (g << 6) : (g << 5)) << use565;
        EXPECT_EQ(At(0, 0), 0) << use565;
    }
    // The plain (orange, code 30) light: red by v, green by v / 2, blue not at all.
    Item(4012).flags = TileFlag::LightSource;
    lamp->RemoveFromWorld();
    CDynamicObj* fire = NewDynamicObj(0x40000301, 4012, 0);
    fire->direction = 4;
    fire->AddToWorld(12, 12, 0);
    CentreOn(fire, 60, 60, false);
    CApp::use565 = 0;
    Fill(0x7FFF);
    ColoredLightPass(ClipRect{0, 0, kW, kH});
    EXPECT_EQ(At(60, 37), (Lit(31, 0) << 10) | (Lit(31, 31 - 15) << 5) | Lit(31, 31));
}

// Random pictures under a large random light shape, every ambient level, both passes and both
// pixel formats, over rectangles at odd places and widths: each pixel is checked against the
// plain per-channel formula.
TEST_F(LightingTest, EveryPixelMatchesThePerChannelFormula) {
    std::mt19937 rng(17);
    datagen::LightShapeSpec big{6, 37, 29, {}};
    for (int i = 0; i < big.width * big.height; ++i) big.values.push_back(uint8_t(rng() % 41));
    std::vector<uint8_t> bigIdx, bigData;
    datagen::MakeLightFiles({big}, &bigIdx, &bigData);
    thelightthingie::SetDataForTests(bigIdx.data(), bigIdx.size(), bigData.data(), bigData.size());
    Item(4012).flags = TileFlag::LightSource; // coloured code 30: red by v, green by v / 2
    CDynamicObj* fire = NewDynamicObj(0x40000400, 4012, 0);
    fire->direction = 6;
    fire->AddToWorld(14, 14, 0);
    CentreOn(fire, 90, 70, false);
    const int sx = 90 - big.width / 2, sy = 70 - big.height / 2 - 22;
    std::vector<uint16_t> before(kW * kH);
    const ClipRect rects[] = {{0, 0, kW, kH}, {71, 25, 130, 70}, {83, 30, 84, 61}, {3, 1, 150, 119}};
    for (int ambient : {0, 1, 9, 22, 31})
        for (int colored = 0; colored < 2; ++colored)
            for (int use565 = 0; use565 < 2; ++use565)
                for (const ClipRect& r : rects) {
                    for (auto& p : before) p = uint16_t(rng());
                    std::copy(before.begin(), before.end(), buffer.bits());
                    globalLightLevel = ambient;
                    CApp::use565 = uint8_t(use565);
                    if (colored) ColoredLightPass(r);
                    else MonochromeLightPass(r);
                    int wrong = 0;
                    for (int y = 0; y < kH; ++y)
                        for (int x = 0; x < kW; ++x) {
                            const uint16_t p = before[y * kW + x];
                            uint16_t want = p;
                            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom && (ambient || use565)) {
                                int kr = ambient, kg = ambient, kb = ambient;
                                if (x >= sx && x < sx + big.width && y >= sy && y < sy + big.height) {
                                    const int v = big.values[size_t(y - sy) * big.width + (x - sx)];
                                    if (colored) {
                                        kr -= std::min(v, 31), kg -= std::min(v, 31) / 2;
                                    } else {
                                        kr -= v, kg -= v, kb -= v;
                                    }
                                }
                                const int cr = Lit((p >> 10) & 31, kr), cg = Lit((p >> 5) & 31, kg), cb = Lit(p & 31, kb);
                                want = uint16_t(use565 ? (cr << 11 | cg << 6 | cb) : (cr << 10 | cg << 5 | cb));
                            }
                            if (buffer.bits()[y * kW + x] != want && wrong++ < 5)
                                ADD_FAILURE() << "pixel " << x << "," << y << " ambient " << ambient << " colored "
                                              << colored << " 565 " << use565 << ": " << buffer.bits()[y * kW + x]
                                              << " != " << want;
                        }
                    EXPECT_EQ(wrong, 0);
                }
    EXPECT_TRUE(buffer.GuardsIntact());
    fire->RemoveFromWorld();
}

TEST(LightShapeReader, ChecksEveryRecordAgainstTheFiles) {
    std::vector<uint8_t> idx, data;
    datagen::MakeLightFiles({datagen::MakeRoundLight(1, 6, 4), {99, 2, 2, {1, 2, 3, 4}}}, &idx, &data);
    LightShape s;
    ASSERT_TRUE(ParseLightShape(idx.data(), idx.size(), data.data(), data.size(), 1, &s));
    EXPECT_EQ(s.width, 6);
    EXPECT_EQ(s.height, 4);
    EXPECT_EQ(s.values, data.data());
    ASSERT_TRUE(ParseLightShape(idx.data(), idx.size(), data.data(), data.size(), 99, &s));
    EXPECT_EQ(s.values[3], 4);
    EXPECT_FALSE(ParseLightShape(idx.data(), idx.size(), data.data(), data.size(), 0, &s));   // unused
    EXPECT_FALSE(ParseLightShape(idx.data(), idx.size(), data.data(), data.size(), 100, &s)); // no such id
    EXPECT_FALSE(ParseLightShape(idx.data(), idx.size(), data.data(), data.size() - 1, 99, &s)); // cut short
    EXPECT_FALSE(ParseLightShape(idx.data(), 12 * 99, data.data(), data.size(), 99, &s)); // idx too short
    // A record claiming more pixels than its length.
    std::vector<uint8_t> bad = idx;
    bad[12 * 99 + 8] = 3;
    EXPECT_FALSE(ParseLightShape(bad.data(), bad.size(), data.data(), data.size(), 99, &s));
    // A negative offset.
    bad = idx;
    bad[12 * 99 + 3] = 0x80;
    EXPECT_FALSE(ParseLightShape(bad.data(), bad.size(), data.data(), data.size(), 99, &s));

    // Through the light files: a damaged record is reported once.
    nvtest::ReportCapture reports;
    bad = idx;
    bad[12 * 99 + 8] = 3;
    thelightthingie::SetDataForTests(bad.data(), bad.size(), data.data(), data.size());
    EXPECT_FALSE(thelightthingie::GetShape(99, &s));
    EXPECT_FALSE(thelightthingie::GetShape(99, &s));
    EXPECT_FALSE(thelightthingie::GetShape(0, &s)); // unused slot: not an error
    EXPECT_EQ(reports.lines.size(), 1u);
    thelightthingie::SetDataForTests(nullptr, 0, nullptr, 0);
}

class CircleTransTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        savedW = GraphicManager::getGameplayWindowPixelWidth();
        savedH = GraphicManager::getGameplayWindowPixelHeight();
        GraphicManager::setGameplayWindowPixelWidthAndHeight(640, 480);
        viewScreenOffsetX = viewScreenOffsetY = 0;
    }
    void TearDown() override {
        GraphicManager::setGameplayWindowPixelWidthAndHeight(savedW, savedH);
        CircleTrans::Reset();
        WorldTest::TearDown();
    }
    int savedW = 0, savedH = 0;
};

TEST_F(CircleTransTest, RadiusClampsAndTheBlendChoice) {
    CircleTrans::Reset();
    EXPECT_EQ(CircleTrans::radius, 64);
    EXPECT_EQ(CircleTrans::radiusSquared, 4096);
    EXPECT_EQ(CircleTrans::shift, 12);
    EXPECT_EQ(CircleTrans::blend, &CircleTrans::BlendShift);
    EXPECT_EQ(CircleTrans::centerX, 320);
    EXPECT_EQ(CircleTrans::centerY, 240);
    EXPECT_EQ(CircleTrans::left, 320 - 65);
    EXPECT_EQ(CircleTrans::bottom, 240 + 65);
    struct {
        int in, radius, shift;
    } cases[] = {{1, 2, 2}, {-5, 2, 2}, {300, 256, 16}, {256, 256, 16}, {3, 3, 0}, {100, 100, 0}, {32, 32, 10}};
    for (auto c : cases) {
        CircleTrans::SetRadius(c.in);
        EXPECT_EQ(CircleTrans::radius, c.radius) << c.in;
        EXPECT_EQ(CircleTrans::radiusSquared, c.radius * c.radius) << c.in;
        EXPECT_EQ(CircleTrans::shift, c.shift) << c.in;
        EXPECT_EQ(CircleTrans::blend, c.shift ? &CircleTrans::BlendShift : &CircleTrans::BlendDivide) << c.in;
    }
    // The configuration reaches the circle.
    ASSERT_NE(configHooks().circleTransSetRadius, nullptr);
    configHooks().circleTransSetRadius(40);
    EXPECT_EQ(CircleTrans::radius, 40);

    CircleTrans::SetPos(-4, 900);
    EXPECT_EQ(CircleTrans::centerX, 0);
    EXPECT_EQ(CircleTrans::centerY, 479);
    CircleTrans::SetPos(700, 10);
    EXPECT_EQ(CircleTrans::centerX, 639);
    EXPECT_EQ(CircleTrans::top, 10 - 41);
}

TEST_F(CircleTransTest, BlendMixesByDistance) {
    CircleTrans::SetRadius(64);
    // d2 1024 of 4096: a quarter of the drawn pixel, three quarters of what was there.
    // (31 * 1024 + 0 * 3072) >> 12 = 7; (0 * 1024 + 20 * 3072) >> 12 = 15.
    EXPECT_EQ(CircleTrans::BlendShift(0x7FFF, 0, 1024), (7 << 10) | (7 << 5) | 7);
    EXPECT_EQ(CircleTrans::BlendShift(0, uint16_t(20 << 5), 1024), 15 << 5);
    CircleTrans::SetRadius(3); // 9, divided
    EXPECT_EQ(CircleTrans::BlendDivide(uint16_t(31), uint16_t(0), 4), 13); // 124 / 9

    // A span through the circle: the centre keeps the background, outside is drawn.
    constexpr int kPitch = 32;
    std::vector<uint16_t> target(kPitch * kPitch, 0x0010);
    SetBlitTarget(target.data(), kPitch);
    CircleTrans::centerX = 10;
    CircleTrans::centerY = 5;
    CircleTrans::SetRadius(4); // 16, shift 4
    std::vector<uint16_t> src(kPitch, 0x7C00);
    CircleTrans::BlendSpan(&SpanCopy, target.data() + 5 * kPitch, src.data(), kPitch);
    EXPECT_EQ(target[5 * kPitch + 10], 0x0010);             // d2 0
    EXPECT_EQ(target[5 * kPitch + 14], 0x7C00);             // d2 16 = the rim: the object fully
    EXPECT_EQ(target[5 * kPitch + 12], (7 << 10) | 12);     // d2 4: 31*4/16 = 7, 16*12/16 = 12
    EXPECT_EQ(target[5 * kPitch + 20], 0x7C00);             // outside
    // A row farther than the radius goes straight through the operator.
    CircleTrans::BlendSpan(&SpanCopy, target.data() + 20 * kPitch, src.data(), kPitch);
    EXPECT_EQ(target[20 * kPitch + 10], 0x7C00);

    // Art blitted through the circle: 4 red pixels from (8, 7), d2 = 8, 5, 4, 5.
    datagen::Picture p;
    p.width = 4;
    p.height = 1;
    p.pixels.assign(4, 0x7C00);
    std::vector<uint8_t> bytes = datagen::EncodeRunLengthArt(p);
    bytes.resize(bytes.size() + 2);
    std::fill(target.begin(), target.end(), 0x0010);
    BlitArtClippedCircle(&SpanCopy, reinterpret_cast<const ArtEntry*>(bytes.data()), ClipRect{0, 0, kPitch, kPitch},
                         8, 7);
    EXPECT_EQ(target[7 * kPitch + 8], (15 << 10) | 8);  // 31*8/16 = 15, 16*8/16 = 8
    EXPECT_EQ(target[7 * kPitch + 10], (7 << 10) | 12); // d2 4
    EXPECT_EQ(target[7 * kPitch + 11], (9 << 10) | 11); // d2 5: 155/16 = 9, 176/16 = 11
    EXPECT_EQ(target[7 * kPitch + 12], 0x0010);          // past the art
    SetBlitTarget(nullptr, 0);
}

TEST_F(CircleTransTest, OnlyTallStaticsFade) {
    CircleTrans::Reset();
    auto* me = new CPlayerMobile(0x901, 400, 0);
    pPlayerObject = me;
    me->z = 0;
    struct Case {
        int graphic, z, height;
        bool dynamic, covers;
    } cases[] = {{0x0100, 0, 6, false, true}, {0x0100, 0, 5, false, false}, {6040, 0, 20, false, false},
                 {0x0100, 0, 20, true, false}};
    for (const Case& c : cases) {
        Item(c.graphic).height = uint8_t(c.height);
        CObj* o = c.dynamic ? static_cast<CObj*>(NewDynamicObj(0x40000400, c.graphic, 0)) : new CObj();
        o->graphic = uint16_t(c.graphic);
        o->z = int16_t(c.z);
        o->screenRect = ClipRect{CircleTrans::centerX - 5, CircleTrans::centerY - 5, CircleTrans::centerX + 5,
                                 CircleTrans::centerY + 5};
        EXPECT_EQ(CircleTrans::Covers(o), c.covers) << c.graphic << " " << c.height;
        // Away from the circle nothing fades.
        o->screenRect = ClipRect{0, 0, 10, 10};
        EXPECT_FALSE(CircleTrans::Covers(o));
        o->Release();
    }
    pPlayerObject = nullptr;
    delete me;
}

} // namespace
