// Drawing of effects through the art cache: the picture rectangle and the blit of a standing
// effect, unrotated, turned half round and blended.
#include "core/DataFilesFixture.h"

#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "render/ArtBlit.h"
#include "render/BlendTables.h"
#include "render/HueManager.h"
#include "render/ViewRender.h"
#include "tools/datagen/lib/ArtWriter.h"
#include "tools/datagen/lib/InstallWriter.h"
#include "world/CMissileGump.h"

#include <vector>

namespace {

constexpr int kPitch = 64;

class EffectDrawTest : public DataFilesTest {
protected:
    std::vector<uint16_t> target = std::vector<uint16_t>(kPitch * kPitch, 0);

    void SetUp() override {
        DataFilesTest::SetUp();
        // Graphic 1: 4 x 2 pixels 1..8 row by row.
        datagen::Picture p(4, 2);
        for (int i = 0; i < 8; ++i) p.pixels[size_t(i)] = uint16_t(i + 1);
        datagen::IndexedFileWriter art;
        art.setItem(0x4001, datagen::EncodeRunLengthArt(p));
        const std::string install = path("install");
        ASSERT_TRUE(datagen::WriteCacheDataFiles(install));
        ASSERT_TRUE(art.write(install + "/artidx.mul", install + "/art.mul"));
        ASSERT_TRUE(datagen::MakeInstallTexmaps().write(install + "/texidx.mul", install + "/texmaps.mul"));
        ASSERT_TRUE(datagen::WriteInstallSettings(path("settings.ini"), install));
        nvplatform::Settings::setPathForTests(path("settings.ini"));
        CApp::hdConfig = 1;
        FileManager::startup();
        CDHDCache::startup();
        CDHDCache::Init();
        viewScreenOffsetX = viewScreenOffsetY = 0;
        SetBlitTarget(target.data(), kPitch);
        BuildBlendTables();
    }
    void TearDown() override {
        while (CGumpManager::firstGump) delete CGumpManager::firstGump;
        SetBlitTarget(nullptr, 0);
        DataFilesTest::TearDown();
    }
    uint16_t At(int x, int y) const { return target[size_t(y) * kPitch + x]; }

    // A standing effect of graphic 1 whose point is moved to (20, 30) of the view.
    CMissileGump* Effect(int angle, uint32_t mode) {
        auto* e = new CMissileGump(5, 5, 0, 1, 10, 20, 0, 0, 0, mode);
        CGumpManager::AddGump(e, nullptr, 1);
        e->x = 20;
        e->y = 30;
        e->angle = uint8_t(angle);
        e->drawItem->CalcScreenRect();
        return e;
    }
};

TEST_F(EffectDrawTest, UnrotatedArtStandsCentredOnThePoint) {
    viewScreenOffsetX = 1000;
    viewScreenOffsetY = 2000;
    CMissileGump* e = Effect(0, 0);
    // Left = 20 - 4 / 2, top = 30 - 2, in world pixels.
    const ClipRect r = e->drawItem->screenRect;
    EXPECT_EQ(r.left, 1018);
    EXPECT_EQ(r.top, 2028);
    EXPECT_EQ(r.right, 1022);
    EXPECT_EQ(r.bottom, 2030);
    e->drawItem->DrawClip(ClipRect{0, 0, kPitch, kPitch});
    EXPECT_EQ(At(18, 28), 1);
    EXPECT_EQ(At(21, 28), 4);
    EXPECT_EQ(At(18, 29), 5);
    EXPECT_EQ(At(21, 29), 8);
    EXPECT_EQ(At(17, 28), 0);
    EXPECT_EQ(At(22, 29), 0);
    // The clip cuts.
    std::fill(target.begin(), target.end(), 0);
    e->drawItem->DrawClip(ClipRect{20, 0, kPitch, 29});
    EXPECT_EQ(At(19, 28), 0);
    EXPECT_EQ(At(20, 28), 3);
    EXPECT_EQ(At(20, 29), 0);
}

TEST_F(EffectDrawTest, HalfTurnSamplesAboutTheCentre) {
    // Angle 128: C = -65536, S = 0, centre (2, 1): pixel (q, r) samples column 4 - q and row
    // 2 - r, so row 0 (row 2) and column 0 (column 4) fall outside the art.
    CMissileGump* e = Effect(128, 0);
    const ClipRect r = e->drawItem->screenRect;
    EXPECT_EQ(r.left, 18);
    EXPECT_EQ(r.top, 28);
    EXPECT_EQ(r.right, 22);
    EXPECT_EQ(r.bottom, 30);
    e->drawItem->DrawClip(ClipRect{0, 0, kPitch, kPitch});
    EXPECT_EQ(At(18, 29), 0);
    EXPECT_EQ(At(19, 29), 8);
    EXPECT_EQ(At(20, 29), 7);
    EXPECT_EQ(At(21, 29), 6);
    for (int x = 17; x < 23; ++x) EXPECT_EQ(At(x, 28), 0) << x;
}

TEST_F(EffectDrawTest, AdditiveModeBlendsOverTheScreen) {
    const uint16_t grey = datagen::Rgb5(10, 10, 10);
    std::fill(target.begin(), target.end(), grey);
    CMissileGump* e = Effect(0, 2); // mode 2: min(s + d, 31) per channel
    e->drawItem->DrawClip(ClipRect{0, 0, kPitch, kPitch});
    EXPECT_EQ(At(18, 28), datagen::Rgb5(10, 10, 11)); // pixel 1: blue 1
    EXPECT_EQ(At(21, 29), datagen::Rgb5(10, 10, 18)); // pixel 8: blue 8
    EXPECT_EQ(At(17, 28), grey);
}

TEST_F(EffectDrawTest, DrawArtItemPlacesTheArtAtTheRectangle) {
    viewScreenOffsetX = 100;
    viewScreenOffsetY = 100;
    EXPECT_EQ(DrawArtItem(1, 0, ClipRect{105, 107, 109, 109}, ClipRect{0, 0, kPitch, kPitch}, 0, 0), 1);
    EXPECT_EQ(At(5, 7), 1);
    EXPECT_EQ(At(8, 8), 8);
    EXPECT_EQ(DrawArtItem(2, 0, ClipRect{105, 107, 109, 109}, ClipRect{0, 0, kPitch, kPitch}, 0, 0), 0);
}

// An effect of hue H is recoloured by entry H of the hue table, unrotated and rotated.
TEST_F(EffectDrawTest, EffectHueUsesEntryH) {
    HueEntry saved[2] = {HueManager::hueTable[4], HueManager::hueTable[5]};
    for (int i = 0; i < 32; ++i) {
        HueManager::hueTable[4].colors[i] = 0x001F;
        HueManager::hueTable[5].colors[i] = 0x7C00;
    }
    viewScreenOffsetX = viewScreenOffsetY = 100;
    for (int angle : {0, 128}) {
        std::fill(target.begin(), target.end(), 0);
        EXPECT_EQ(DrawArtItem(1, angle, ClipRect{105, 107, 109, 109}, ClipRect{0, 0, kPitch, kPitch}, 5, 0), 1);
        int red = 0, other = 0;
        for (uint16_t p : target) {
            if (p == 0x7C00) ++red;
            else if (p != 0) ++other;
        }
        EXPECT_GT(red, 0) << angle;
        EXPECT_EQ(other, 0) << angle;
    }
    HueManager::hueTable[4] = saved[0];
    HueManager::hueTable[5] = saved[1];
}

} // namespace
