// The light files mapped from the install folder by thelightthingie.
#include "core/DataFilesFixture.h"

#include "core/FileManager.h"
#include "render/thelightthingie.h"
#include "tools/datagen/lib/LightWriter.h"

namespace {

// Both tests write settings, start FileManager and then thelightthingie; only the first writes
// light files beforehand, so they cover the mapped and the unmapped state.
class LightFilesTest : public DataFilesTest {};

TEST_F(LightFilesTest, StartupMapsBothFilesAndShutdownLetsThemGo) {
    writeSettings();
    ASSERT_TRUE(datagen::WriteLightFiles(path("hd")));
    FileManager::startup();
    // Drops what FileManager's startup reported, so the count below covers only thelightthingie's
    // own startup.
    seen.clear();
    thelightthingie::startup();
    // Summing both report kinds accepts the line as either one, but only once in total.
    EXPECT_EQ(count(NVREPORT_MESSAGE, "thelightthingie::startup:\n") + count(NVREPORT_OUTPUT, "thelightthingie::startup:\n"), 1);
    ASSERT_NE(thelightthingie::lightIdx, nullptr);
    ASSERT_NE(thelightthingie::lightData, nullptr);
    LightShape s;
    ASSERT_TRUE(thelightthingie::GetShape(2, &s));
    EXPECT_EQ(s.width, 80);
    EXPECT_EQ(s.height, 70);
    // Values run row by row, 80 to a row, so this is column 40 of row 35, index 2840, half a pixel
    // off centre each way.
    EXPECT_GE(s.values[35 * 80 + 40], 30); // next to the glow's centre (39.5, 34.5)
    EXPECT_LE(s.values[35 * 80 + 40], 31);
    EXPECT_EQ(s.values[0], 0);             // its corner
    EXPECT_FALSE(thelightthingie::GetShape(0, &s));
    EXPECT_FALSE(thelightthingie::GetShape(100, &s));
    thelightthingie::shutdown();
    EXPECT_EQ(thelightthingie::lightIdx, nullptr);
    EXPECT_FALSE(thelightthingie::GetShape(2, &s));
}

TEST_F(LightFilesTest, MissingFilesLeaveTheBasesNull) {
    writeSettings();
    FileManager::startup();
    thelightthingie::startup();
    EXPECT_EQ(thelightthingie::lightIdx, nullptr);
    EXPECT_EQ(thelightthingie::lightData, nullptr);
    LightShape s;
    EXPECT_FALSE(thelightthingie::GetShape(1, &s));
    // Shutdown must also cope with bases that were never mapped.
    thelightthingie::shutdown();
}

} // namespace
