#include "core/DataFilesFixture.h"

#include "core/CApp.h"
#include "core/VersionFile.h"
#include "tools/datagen/lib/InstallWriter.h"
#include "tools/datagen/lib/MapWriter.h"

#include <cstring>

namespace {

class InstallDataTest : public DataFilesTest {};

// The synthetic install reads back through the client's own readers.
TEST_F(InstallDataTest, SyntheticInstallReadsBackThroughTheCache) {
    std::string install = path("install");
    ASSERT_TRUE(datagen::WriteCacheDataFiles(install));
    ASSERT_TRUE(datagen::WriteVerdata(install));
    ASSERT_TRUE(datagen::WriteInstallSettings(path("settings.ini"), install));
    nvplatform::Settings::setPathForTests(path("settings.ini"));

    CApp::hdConfig = 1;
    FileManager::startup();
    EXPECT_EQ(std::string(FileManager::getHDPath()), install + "/");
    CDHDCache::startup();
    CDHDCache::Init();
    LoadVersionFile();

    // Map cell (12, 12) is the top of the hill: block (1, 1), cell index (4 * 8 + 4).
    const uint8_t* block = CDHDCache::GetRecord(CACHE_MAP0, datagen::MapWriter::blockNumber(1, 1));
    ASSERT_NE(block, nullptr);
    const uint8_t* cell = block + 4 + (4 * 8 + 4) * 3;
    EXPECT_EQ(int8_t(cell[2]), 20);

    // The wall along y = 4 from x = 4: block (0, 0) holds its statics.
    int32_t len = 0, extra = 0;
    const uint8_t* st = CDHDCache::GetCacheItem(CACHE_STAIDX0, CACHE_STATICS0, 0, &len, &extra);
    ASSERT_NE(st, nullptr);
    ASSERT_EQ(len % 7, 0);
    EXPECT_GE(len / 7, 4);
    EXPECT_EQ(st[0] | (st[1] << 8), 0x0064);
    EXPECT_EQ(st[2], 4);
    EXPECT_EQ(st[3], 4);

    // Land tile 7 comes from verdata.mul, in its patched colour.
    const uint8_t* art = CDHDCache::GetCacheItem(CACHE_ARTIDX, CACHE_ART, 7, &len, &extra);
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(len, 2024);
    EXPECT_EQ(art[0] | (art[1] << 8), 0x7C00);
    EXPECT_GE(art, CDHDCache::getVerdataBase());
    // Every data file is present and maps.
    for (int f = 0; f < NUM_CACHE_FILES; ++f) EXPECT_NE(CDHDCache::getFileBase(f), nullptr) << f;
    EXPECT_TRUE(boxes.empty());
}

TEST(LandTileArtTest, DiamondRowsHold1012Pixels) {
    auto art = datagen::MakeLandTileArt(0x1234);
    ASSERT_EQ(art.size(), 2024u);
    EXPECT_EQ(art[0], 0x34);
    EXPECT_EQ(art[1], 0x12);
}

} // namespace
