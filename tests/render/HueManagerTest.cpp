/*
 * The tests cover the conversion of colour text to 15-bit values and the filling of the static hue
 * table from hues.mul, with a later patch from verdata.mul. The file tests encode generated
 * records, write them into the fixture's folder, start FileManager and then HueManager, and
 * compare table entries with values computed from the same formula. Absent or cut input must leave
 * colour 1 in the unread entries, and the reports are checked as well. The last test checks the
 * generator's own hues.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/CApp.h"
#include "core/DataFilesFixture.h"
#include "core/VersionFile.h"
#include "render/HueManager.h"
#include "tools/datagen/lib/HuesWriter.h"
#include "tools/datagen/lib/InstallWriter.h"
#include "tools/datagen/lib/VerdataWriter.h"

namespace {

using datagen::HueRecord;

TEST(ParseColor, HexNegativeAndDecimal) {
    // Each channel keeps its top five bits: 0xFF8000 gives 31 << 10 | 16 << 5 = 0x7E00. Negative
    // numbers come back unchanged, without any channel conversion.
    const std::pair<const char*, int> cases[] = {
        {"#FF8000", 0x7E00}, {"#ff8000", 0x7E00}, {"16744448", 0x7E00}, // 0xFF8000 in decimal
        {"-35", -35},        {"#FFFFFF", 0x7FFF}, {"#0000F8", 0x001F},  {"0", 0},
        {"#ZZ8000", 0x0200}, // a non-hexadecimal digit counts as 0: 0x00, 0x80, 0x00
        {"#F", 0x7800},      // missing digits count as 0: 0xF0, 0x00, 0x00
        {"99999999999999999999", 0x7FFF}, // saturated to 0x7FFFFFFF, channels 0xFF
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(ParseColor(text), want) << text;
    EXPECT_EQ(ParseColor(nullptr), 0);
}

class HueFiles : public DataFilesTest {
protected:
    void SetUp() override {
        DataFilesTest::SetUp();
        writeSettings(false);
    }
    // The table and handlers are static and would carry over into the next test. The base teardown
    // runs last, mirroring SetUp.
    void TearDown() override {
        HueManager::shutdown();
        VersionFile::clearHandlers();
        CApp::hdConfig = 1;
        DataFilesTest::TearDown();
    }
    // The modulus keeps the generated colours within 1..0x7FFF, values the loader leaves alone, so
    // corrections show only in the three colours set by hand. Entry 9, colour 0 is 9 * 32 + 1 =
    // 289.
    static std::vector<HueRecord> sample() {
        std::vector<HueRecord> v(3000);
        for (int k = 0; k < 3000; ++k)
            for (int i = 0; i < 32; ++i) v[size_t(k)].colors[i] = uint16_t(((k * 32 + i) % 0x7FFF) + 1);
        v[0].colors[0] = 0x8001; // bit 15: becomes 1
        v[0].colors[1] = 0;      // transparent: becomes 1
        v[0].colors[2] = 0x7FFF; // stays
        v[9].tableStart = 0x1234;
        v[9].tableEnd = 0x5678;
        v[9].name = "twentycharacterslong"; // exactly 20: not terminated
        return v;
    }
};

TEST_F(HueFiles, StartupReadsEveryEntrySkippingBlockHeadersAndCorrectsColours) {
    const auto bytes = datagen::EncodeHuesMul(sample(), 0xDEADBEEF);
    ASSERT_EQ(int(bytes.size()), HueManager::kFileSize);
    // 3000 entries make 375 blocks of 8, each with a 4-byte header and 8 records of 88 bytes: 375
    // * 708 = 265500.
    ASSERT_EQ(bytes.size(), 265500u);
    writeFile("hd/hues.mul", std::string(bytes.begin(), bytes.end()));
    FileManager::startup();
    HueManager::startup();
    EXPECT_EQ(count(NVREPORT_MESSAGE, "HueManager::startup: begin.\n"), 1);
    const HueEntry& e0 = HueManager::hueTable[0];
    EXPECT_EQ(e0.colors[0], 1);
    EXPECT_EQ(e0.colors[1], 1);
    EXPECT_EQ(e0.colors[2], 0x7FFF);
    const HueEntry& e9 = HueManager::hueTable[9]; // second block, after its header
    EXPECT_EQ(e9.colors[0], uint16_t(9 * 32 + 1));
    EXPECT_EQ(e9.colors[31], uint16_t(9 * 32 + 31 + 1));
    EXPECT_EQ(e9.tableStart, 0x1234);
    EXPECT_EQ(e9.tableEnd, 0x5678);
    // The length is given explicitly because all 20 bytes of the name are used and no terminator
    // follows.
    EXPECT_EQ(std::string(e9.name, 20), "twentycharacterslong");
    const HueEntry& last = HueManager::hueTable[2999];
    EXPECT_EQ(last.colors[31], uint16_t(((2999 * 32 + 31) % 0x7FFF) + 1));
}

TEST_F(HueFiles, MissingFileReportsAndLeavesEveryColourOne) {
    FileManager::startup();
    // Puts a stale value in the table first, so the final loop proves that startup overwrites old
    // contents even when there is no file.
    HueManager::hueTable[5].colors[3] = 0x1234;
    HueManager::startup();
    std::vector<std::string> errors;
    // Other components may report errors about their own files, so only texts naming HueManager
    // are counted.
    for (const std::string& t : texts(NVREPORT_ERROR))
        if (t.find("HueManager") != std::string::npos) errors.push_back(t);
    ASSERT_EQ(errors.size(), 1u);
    // The text between the prefix and the tail is not compared, so the two ends are checked
    // separately. The size check below keeps the substr start from wrapping round.
    EXPECT_EQ(errors[0].rfind("File:", 0), 0u);
    const std::string tail =
        ", Function:HueManager::CHueManager(): cannot open file ''. in-game colours may no be correct.\n";
    ASSERT_GE(errors[0].size(), tail.size());
    EXPECT_EQ(errors[0].substr(errors[0].size() - tail.size()), tail);
    for (const HueEntry& e : HueManager::hueTable)
        for (uint16_t c : e.colors) ASSERT_EQ(c, 1);
}

TEST_F(HueFiles, ShortFileFillsTheRestWithOne) {
    auto bytes = datagen::EncodeHuesMul(sample());
    bytes.resize(4 + 88 * 3 + 50); // three whole entries and a part of the fourth
    writeFile("hd/hues.mul", std::string(bytes.begin(), bytes.end()));
    FileManager::startup();
    HueManager::startup();
    EXPECT_EQ(HueManager::hueTable[2].colors[5], uint16_t(2 * 32 + 5 + 1));
    // The 50 leftover bytes would cover 25 colours of this entry, yet none is taken: colour 0 is
    // 1, not the 97 stored in the file.
    EXPECT_EQ(HueManager::hueTable[3].colors[0], 1);
    EXPECT_EQ(HueManager::hueTable[100].colors[7], 1);
    EXPECT_EQ(count(NVREPORT_WARNING, "HueManager::startup: hues.mul ends after 3 of 3000 entries.\n"), 1);
    // The return value counts whole entries, so the cut fourth one is left out.
    EXPECT_EQ(HueManager::LoadFromMemory(bytes.data(), int64_t(bytes.size())), 3);
}

// A hue group of verdata.mul replaces the 8 entries after hues.mul was read; its colours are
// taken as they are.
TEST_F(HueFiles, VerdataHueGroupReplacesEightEntries) {
    ASSERT_TRUE(datagen::WriteCacheDataFiles(path("hd")));
    const auto bytes = datagen::EncodeHuesMul(sample());
    writeFile("hd/hues.mul", std::string(bytes.begin(), bytes.end()));
    datagen::VerdataWriter v;
    std::vector<datagen::VerdataWriter::HueEntry> group(8);
    for (int i = 0; i < 8; ++i) {
        group[size_t(i)].colors[0] = uint16_t(0x100 + i);
        group[size_t(i)].colors[1] = 0; // not corrected
        group[size_t(i)].name = "patched";
    }
    // Group 2 covers entries 2 * 8 = 16 to 23. Entries 15 and 24 are checked below to show that
    // the patch does not spill over either end.
    v.addHueGroup(2, group);
    ASSERT_TRUE(v.write(path("hd/verdata.mul")));
    CApp::hdConfig = 1;
    FileManager::startup();
    HueManager::startup();
    CDHDCache::startup();
    CDHDCache::Init();
    // Has to come after HueManager::startup, which fills the whole table and would overwrite the
    // patched entries.
    LoadVersionFile();
    EXPECT_EQ(HueManager::hueTable[15].colors[0], uint16_t(15 * 32 + 1));
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(HueManager::hueTable[16 + i].colors[0], uint16_t(0x100 + i));
        // A 0 read from hues.mul would have become 1; here it stays 0.
        EXPECT_EQ(HueManager::hueTable[16 + i].colors[1], 0);
        EXPECT_STREQ(HueManager::hueTable[16 + i].name, "patched");
    }
    EXPECT_EQ(HueManager::hueTable[24].colors[0], uint16_t(24 * 32 + 1));
}

TEST(HuesWriter, SyntheticHuesHaveNoTransparentColour) {
    const auto hues = datagen::MakeClientHues();
    ASSERT_EQ(hues.size(), 3000u);
    for (const auto& h : hues)
        for (uint16_t c : h.colors) {
            // Together the two bounds mean that the loader's corrections, for 0 and for bit 15,
            // change nothing in the generated hues.
            ASSERT_NE(c, 0);
            ASSERT_LE(c, 0x7FFF);
        }
    // Entry 0 is a grey ramp from dark to light.
    EXPECT_EQ(hues[0].colors[31], 0x7FFF);
    // Compares the two ends, so a flat ramp of 0x7FFF would fail.
    EXPECT_LT(hues[0].colors[0], hues[0].colors[31]);
}

} // namespace
