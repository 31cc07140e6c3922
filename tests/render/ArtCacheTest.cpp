// Art and textures through the CD/HD cache: the install's art validates and draws, bad
// entries and short textures are refused with a report.
#include "core/DataFilesFixture.h"

#include "core/CApp.h"
#include "render/ArtBlit.h"
#include "render/GraphicManager.h"
#include "render/LandBlit.h"
#include "tools/datagen/lib/ArtWriter.h"
#include "tools/datagen/lib/InstallWriter.h"
#include "tools/datagen/lib/WorldWriter.h"

namespace {

class ArtCacheTest : public DataFilesTest {
protected:
    std::string install;
    void Start(const datagen::IndexedFileWriter& art, const datagen::IndexedFileWriter& tex) {
        install = path("install");
        ASSERT_TRUE(datagen::WriteCacheDataFiles(install));
        ASSERT_TRUE(art.write(install + "/artidx.mul", install + "/art.mul"));
        ASSERT_TRUE(tex.write(install + "/texidx.mul", install + "/texmaps.mul"));
        ASSERT_TRUE(datagen::WriteInstallSettings(path("settings.ini"), install));
        nvplatform::Settings::setPathForTests(path("settings.ini"));
        CApp::hdConfig = 1;
        FileManager::startup();
        CDHDCache::startup();
        CDHDCache::Init();
    }
    bool Warned(const std::string& start) const {
        for (const auto& s : seen)
            if (s.level == NVREPORT_WARNING && s.text.rfind(start, 0) == 0) return true;
        return false;
    }
};

TEST_F(ArtCacheTest, InstallArtReadsBackAndValidates) {
    Start(datagen::MakeInstallArt(), datagen::MakeInstallTexmaps());
    for (const auto& k : datagen::world::kKinds) {
        if (k.graphic == datagen::world::kRoof.graphic || k.graphic == datagen::world::kStairs.graphic ||
            k.graphic == datagen::world::kFloor.graphic || k.graphic == datagen::world::kWall.graphic ||
            k.graphic == datagen::world::kWallCorner.graphic || k.graphic == datagen::world::kTree.graphic) {
            const ArtEntry* a = GetArt(0x4000 + k.graphic);
            ASSERT_NE(a, nullptr) << k.name;
            EXPECT_GT(a->width, 0);
        }
    }
    const ArtEntry* tree = GetArt(0x4000 + datagen::world::kTree.graphic);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->width, 64);
    EXPECT_EQ(tree->height, 100);
    EXPECT_NE(GetArtPixel(tree, 32, 80), 0); // the trunk
    EXPECT_EQ(GetArtPixel(tree, 0, 99), 0);
    EXPECT_NE(GetLandArtPixels(datagen::world::kLandGrass), nullptr);
    // A land id beyond the file falls back to art 0; a static id beyond it is missing.
    EXPECT_EQ(GetLandArtPixels(0x3000), GetLandArtPixels(0));
    EXPECT_EQ(GetArt(0x4000 + 0x3000), nullptr);
    // The land lookup takes the id's low 15 bits; an id of the statics range is no land tile.
    const ArtEntry* grass = GraphicManager::getLandArt(datagen::world::kLandGrass);
    ASSERT_NE(grass, nullptr);
    EXPECT_EQ(grass->words(), GetLandArtPixels(datagen::world::kLandGrass));
    EXPECT_EQ(GraphicManager::getLandArt(0x8000 | datagen::world::kLandGrass), grass);
    EXPECT_EQ(GraphicManager::getLandArt(0x4000 + datagen::world::kTree.graphic), GraphicManager::getLandArt(0));
    EXPECT_NE(GraphicManager::getLandArt(0), nullptr);
    int size = -1;
    EXPECT_NE(GetTexture(datagen::world::kLandGrass, &size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_NE(GetTexture(datagen::world::kLandStone, &size), nullptr);
    EXPECT_EQ(size, 1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ArtCacheTest, BadEntriesAreRefused) {
    datagen::IndexedFileWriter art, tex;
    std::vector<uint8_t> good = datagen::EncodeRunLengthArt(datagen::DrawBox(6, 4, 0x1234));
    art.setItem(0, datagen::MakeLandTileArt(0x0101));
    art.setItem(1, std::vector<uint8_t>(100, 1)); // a land tile too short
    art.setItem(0x4001, good);
    std::vector<uint8_t> cut(good.begin(), good.end() - 4);
    art.setItem(0x4002, cut); // the last row's end run cut off
    std::vector<uint8_t> wide = good;
    wide[4] = 2; // width 2: runs of 6 pixels reach past it
    art.setItem(0x4003, wide);
    tex.setItem(0, std::vector<uint8_t>(64 * 64 * 2, 3), 0);
    tex.setItem(1, std::vector<uint8_t>(64 * 64 * 2, 3), 1); // says 128 x 128
    tex.setItem(2, std::vector<uint8_t>(64 * 64 * 2, 3), 7); // no such size
    Start(art, tex);
    EXPECT_NE(GetArt(0x4001), nullptr);
    EXPECT_NE(GetArt(0x4001), nullptr); // the second look is remembered, same answer
    EXPECT_EQ(GetArt(0x4002), nullptr);
    EXPECT_EQ(GetArt(0x4003), nullptr);
    EXPECT_TRUE(Warned("GetArt: art 16386 is not well formed"));
    EXPECT_EQ(GetArt(1), nullptr);
    EXPECT_TRUE(Warned("GetArt: land art 1 is 100 bytes"));
    EXPECT_EQ(GetLandArtPixels(1), GetLandArtPixels(0)); // falls back to art 0
    int size = -1;
    EXPECT_NE(GetTexture(0, &size), nullptr);
    EXPECT_EQ(GetTexture(1, &size), nullptr);
    EXPECT_EQ(size, -1);
    EXPECT_EQ(GetTexture(2, &size), nullptr);
    EXPECT_TRUE(Warned("GetTexture: texture 1 has size index 1"));
}

} // namespace
