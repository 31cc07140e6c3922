// tiledata.mul: record offsets across the 32-record group headers, and loading.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/FileManager.h"
#include "core/NVReport.h"
#include "platform/Settings.h"
#include "tools/datagen/lib/ByteWriter.h"
#include "tools/datagen/lib/TileDataWriter.h"
#include "world/CObjectManager.h"
#include "world/TileData.h"

// Checks where each record of tiledata.mul lies and that loading puts its fields into the right
// table entry. Both sections hold groups of 32 records behind a 4-byte header, so the tests look
// at records 31 and 32, on either side of a header, and at the last one, 16383. The loading tests
// point the settings at a temporary directory, start FileManager, load, and free the tables at the
// end.
TEST(TileData, RecordOffsetsSkipEveryGroupHeader) {
    struct Case {
        int n;
        size_t land, item;
    } cases[] = {
        // land: group g at g * 836, its records from 4 on, 26 bytes each
        // items: from 428032, group g at g * 1188, records from 4 on, 37 bytes each
        {0, 4, 428032 + 4},
        {31, 4 + 31 * 26, 428032 + 4 + 31 * 37},
        {32, 836 + 4, 428032 + 1188 + 4},
        {33, 836 + 4 + 26, 428032 + 1188 + 4 + 37},
        {16383, 511 * 836 + 4 + 31 * 26, 428032 + 511 * 1188 + 4 + 31 * 37},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tiledata::LandRecordOffset(c.n), c.land) << c.n;
        EXPECT_EQ(tiledata::StaticRecordOffset(c.n), c.item) << c.n;
    }
    // 512 groups in each section: 512 * 836 = 428032 and 512 * 1188 = 608256.
    EXPECT_EQ(tiledata::kFileSize, 428032u + 608256u);
}

TEST(TileData, LoadsRecordsOnBothSidesOfAHeader) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("nvtiles-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    nvplatform::Settings::setPathForTests((dir / "settings.ini").string());
    nvplatform::Settings::set("ExePath", dir.string() + "/");
    // Should the hook be called, the thrown code fails the test instead of letting it go on.
    NVReport::setExitHook([](int code) { throw code; });
    datagen::TileDataWriter w;
    w.Land(31).flags = 0x11223344;
    w.Land(31).texture = 0x0102;
    w.Land(31).name = "twenty-one characters";  // cut to 20, no terminator
    w.Land(32).texture = 7;
    auto& item = w.Item(32);
    item.flags = 0x00200800;
    item.weight = 9;
    item.quality = 4;
    item.misc = 0xA0B0C0D0;
    item.animation = 0x1234;
    item.hue = 0x0035;
    item.extra = 0x0506;
    item.height = 12;
    item.name = "chest";
    w.Item(16383).height = 99;
    std::vector<uint8_t> bytes = w.Encode();
    ASSERT_EQ(bytes.size(), tiledata::kFileSize);
    ASSERT_TRUE(datagen::WriteFileBytes((dir / "tiledata.mul").string(), bytes));
    FileManager::startup();
    CObjectManager::LoadTileData();
    // Closed before the checks, so the values have to come from the tables in memory.
    FileManager::shutdown();
    ASSERT_NE(CObjectManager::itemTileData, nullptr);
    const LandTileData& l31 = CObjectManager::LandTile(31);
    EXPECT_EQ(l31.flags, 0x11223344u);
    EXPECT_EQ(l31.texture, 0x0102);
    // The length is given because the 20 characters fill the field without a terminator.
    EXPECT_EQ(std::string(l31.name, 20), "twenty-one character");
    EXPECT_EQ(CObjectManager::LandTile(32).texture, 7);
    const StaticTileData& s = CObjectManager::ItemTile(32);
    EXPECT_EQ(s.flags, 0x00200800u);
    EXPECT_EQ(s.weight, 9);
    EXPECT_EQ(s.quality, 4);
    EXPECT_EQ(s.misc, 0xA0B0C0D0u);
    EXPECT_EQ(s.animation, 0x1234);
    EXPECT_EQ(s.hue, 0x0035);
    EXPECT_EQ(s.extra, 0x0506);
    EXPECT_EQ(s.height, 12);
    EXPECT_STREQ(s.name, "chest");
    EXPECT_EQ(CObjectManager::ItemTile(16383).height, 99);
    // Never set by this test, so it must still be zero: item 32's data has not slipped back across
    // the header.
    EXPECT_EQ(CObjectManager::ItemTile(31).flags, 0u);
    EXPECT_TRUE(IsContainerGraphic(32));
    // Comes after the last check, since l31 and s are bound by reference to table entries.
    CObjectManager::FreeTileData();
    NVReport::setExitHook(nullptr);
    nvplatform::Settings::setPathForTests("");
    std::filesystem::remove_all(dir);
}

// A missing file is reported as an error but is not fatal: the exit hook would throw out of the
// test. The tables must exist all the same, filled with zeros, so that lookups such as
// ItemTile(100) work.
TEST(TileData, MissingFileLeavesZeroTablesAndReports) {
    auto dir = std::filesystem::temp_directory_path() / ("nvtiles-none-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    nvplatform::Settings::setPathForTests((dir / "settings.ini").string());
    nvplatform::Settings::set("ExePath", dir.string() + "/");
    std::vector<std::string> errors;
    NVReport::setSink([&](NVReportLevel l, const std::string& t) {
        if (l == NVREPORT_ERROR) errors.push_back(t);
    });
    NVReport::setExitHook([](int code) { throw code; });
    FileManager::startup();
    CObjectManager::LoadTileData();
    FileManager::shutdown();
    // Asserted first because back() on an empty vector is undefined. Only the last error is
    // compared, which allows for earlier ones.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("CObjectManager::SetItemTileData: cannot open 'tiledata.mul'."), std::string::npos);
    ASSERT_NE(CObjectManager::itemTileData, nullptr);
    EXPECT_EQ(CObjectManager::ItemTile(100).flags, 0u);
    CObjectManager::FreeTileData();
    // The sink holds a reference to the local errors vector, so it has to be removed before the
    // test returns.
    NVReport::setSink(nullptr);
    NVReport::setExitHook(nullptr);
    nvplatform::Settings::setPathForTests("");
    std::filesystem::remove_all(dir);
}
