// regions.mul: the three record layouts chosen by the first u16, replacement by id, short and
// missing files, ids outside the table.
#include "core/DataFilesFixture.h"

#include "tools/datagen/lib/RegionWriter.h"
#include "world/RegionManager.h"

#include <cstring>

namespace {

// Writes small regions.mul files, loads them through RegionManager and checks which regions end up
// in its table and with what fields. Load does the whole round: it writes the settings and the
// file, starts FileManager, then RegionManager, whose startup reads the records. Record makes a
// region whose numbers derive from its id, so a value can be traced to the record it came from. A
// test that loads twice shuts FileManager down in between, and TearDown empties the region table
// before the base fixture goes.
class RegionManagerTest : public DataFilesTest {
protected:
    void TearDown() override {
        RegionManager::shutdown();
        DataFilesTest::TearDown();
    }
    void Load(const std::vector<uint8_t>& bytes) {
        writeSettings();
        // Built from the iterator pair, so zero bytes inside the records stay in the file content.
        writeFile("hd/regions.mul", std::string(bytes.begin(), bytes.end()));
        FileManager::startup();
        // Cleared after FileManager has started, so the reports counted later come from
        // RegionManager's startup alone.
        seen.clear();
        RegionManager::startup();
    }
    static datagen::RegionRecord Record(uint16_t id, const std::string& name) {
        datagen::RegionRecord r;
        r.id = id;
        r.name = name;
        // The product is cut to 16 bits: id 7 gives 700 to 705, while id 8191 gives 819105 for i =
        // 5, stored as 32673.
        for (int i = 0; i < 6; ++i) r.values[i] = uint16_t(id * 100 + i);
        // The remaining fields get values that differ from each other, so a field read from the
        // wrong offset shows up as another one's value.
        r.unused = 0xDEADBEEF;
        r.name2 = name + "-2";
        r.trailing[0] = 0x1111;
        r.trailing[1] = 0x2222;
        r.trailing3 = 0x3333;
        r.byteValue = 0x44;
        r.lastValue = 0x5555;
        return r;
    }
};

// Layout A is 58 bytes a record with no tag in front. B and C start with a two-byte tag; B adds
// the second name, two trailing values and a byte (58 + 40 + 4 + 1 = 103), and C two more 16-bit
// values (107). Two C records therefore make 2 + 214 = 216 bytes. Both 0xFACF and 0xFFFF must
// select C.
TEST_F(RegionManagerTest, EachLayoutFillsItsOwnFields) {
    struct Case {
        datagen::RegionLayout layout;
        uint16_t tagC;
        size_t expectedBytes; // two records
        bool hasSecondName, hasLayoutCFields;
    } cases[] = {
        {datagen::RegionLayout::A, 0, 2 * 58, false, false},
        {datagen::RegionLayout::B, 0, 2 + 2 * 103, true, false},
        {datagen::RegionLayout::C, 0xFACF, 2 + 2 * 107, true, true},
        {datagen::RegionLayout::C, 0xFFFF, 2 + 2 * 107, true, true},
    };
    for (const Case& c : cases) {
        // Tags stay below 100000, so the number tells both the layout and the tag of a failing
        // case.
        SCOPED_TRACE(int(c.layout) * 100000 + c.tagC);
        datagen::RegionWriter w;
        w.setLayoutCTag(c.tagC ? c.tagC : 0xFACF);
        w.add(Record(7, "Greywater"));
        w.add(Record(8191, "Edge"));
        const auto bytes = w.bytes(c.layout);
        ASSERT_EQ(bytes.size(), c.expectedBytes);
        Load(bytes);
        EXPECT_EQ(RegionManager::Count(), 2);
        const CRegion* r = RegionManager::GetRegion(7);
        ASSERT_NE(r, nullptr);
        EXPECT_STREQ(r->name, "Greywater");
        for (int i = 0; i < 6; ++i) EXPECT_EQ(r->values[i], 700 + i);
        // Fields that a layout lacks must read as empty or zero, not as bytes of the following
        // record.
        EXPECT_STREQ(r->name2, c.hasSecondName ? "Greywater-2" : "");
        EXPECT_EQ(r->trailing[0], c.hasSecondName ? 0x1111 : 0);
        EXPECT_EQ(r->trailing[1], c.hasSecondName ? 0x2222 : 0);
        EXPECT_EQ(r->byteValue, c.hasSecondName ? 0x44 : 0);
        EXPECT_EQ(r->trailing3, c.hasLayoutCFields ? 0x3333 : 0);
        EXPECT_EQ(r->lastValue, c.hasLayoutCFields ? 0x5555 : 0);
        ASSERT_NE(RegionManager::GetRegion(8191), nullptr);
        EXPECT_STREQ(RegionManager::GetRegion(8191)->name, "Edge");
        EXPECT_EQ(RegionManager::GetRegion(8191)->values[5], uint16_t(8191 * 100 + 5));
        // Exactly one such warning per load, whatever the layout; Load clears the list for each
        // case.
        EXPECT_EQ(count(NVREPORT_WARNING, "RegionManager::readRegionsIntoMemory: ???.\n"), 1);
        FileManager::shutdown();
    }
}

TEST_F(RegionManagerTest, FirstValueBelowTheTagIsTheStartOfTheFirstRecord) {
    // 0xFACD read from the first two name bytes: no tag, 58-byte records from byte 0.
    datagen::RegionWriter w;
    // A record begins with its name, so these two bytes are the file's first u16, read low byte
    // first. Had they been taken for a tag, the name would lose them and the values would shift.
    w.add(Record(3, std::string("\xCD\xFA", 2) + "rest"));
    Load(w.bytes(datagen::RegionLayout::A));
    const CRegion* r = RegionManager::GetRegion(3);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::string(r->name), std::string("\xCD\xFA", 2) + "rest");
    EXPECT_EQ(r->values[0], 300);
}

// Count gives the ids in use, not the records read: two records with id 12 count once.
TEST_F(RegionManagerTest, LaterRecordOfTheSameIdReplacesTheEarlier) {
    datagen::RegionWriter w;
    w.add(Record(12, "First"));
    w.add(Record(12, "Second"));
    Load(w.bytes(datagen::RegionLayout::B));
    EXPECT_EQ(RegionManager::Count(), 1);
    EXPECT_STREQ(RegionManager::GetRegion(12)->name, "Second");
}

// Forty characters fill the name field of the file and leave no room for a terminator. The string
// comparisons stop at the right place only if the loaded name has a zero after its fortieth
// character.
TEST_F(RegionManagerTest, FullFortyCharacterNameStaysTerminated) {
    const std::string forty(40, 'N');
    datagen::RegionWriter w;
    datagen::RegionRecord r = Record(5, forty);
    r.name2 = std::string(40, 'M');
    w.add(r);
    Load(w.bytes(datagen::RegionLayout::C));
    ASSERT_NE(RegionManager::GetRegion(5), nullptr);
    EXPECT_EQ(std::string(RegionManager::GetRegion(5)->name), forty);
    EXPECT_EQ(std::string(RegionManager::GetRegion(5)->name2), std::string(40, 'M'));
}

TEST_F(RegionManagerTest, ShortFileKeepsTheWholeRecordsReadSoFar) {
    datagen::RegionWriter w;
    w.add(Record(1, "One"));
    w.add(Record(2, "Two"));
    auto bytes = w.bytes(datagen::RegionLayout::C);
    // Leaves 215 bytes: the tag and first record take 109, and the other 106 are one short of a
    // record.
    bytes.resize(bytes.size() - 1); // the second record loses its last byte
    Load(bytes);
    EXPECT_NE(RegionManager::GetRegion(1), nullptr);
    EXPECT_EQ(RegionManager::GetRegion(2), nullptr);
    EXPECT_EQ(RegionManager::Count(), 1);
}

// The valid record comes last, which proves that a bad id skips just its own record and does not
// end the reading. GetRegion must also answer null for ids outside the table, negative ones
// included.
TEST_F(RegionManagerTest, IdsOutsideTheTableAreSkippedWithAWarning) {
    datagen::RegionWriter w;
    w.add(Record(8192, "Beyond"));
    w.add(Record(65535, "Far"));
    w.add(Record(4, "Inside"));
    Load(w.bytes(datagen::RegionLayout::B));
    EXPECT_EQ(RegionManager::Count(), 1);
    EXPECT_NE(RegionManager::GetRegion(4), nullptr);
    EXPECT_EQ(RegionManager::GetRegion(8192), nullptr);
    EXPECT_EQ(RegionManager::GetRegion(-1), nullptr);
    EXPECT_TRUE(saw("region id 8192 is outside the table"));
    EXPECT_TRUE(saw("region id 65535 is outside the table"));
}

TEST_F(RegionManagerTest, AtMost8192RecordsAreRead) {
    datagen::RegionWriter w;
    for (int i = 0; i < 8192; ++i) w.add(Record(uint16_t(i), "R"));
    w.add(Record(0, "Extra")); // record 8193 would replace region 0
    Load(w.bytes(datagen::RegionLayout::A));
    EXPECT_EQ(RegionManager::Count(), 8192);
    // The count would be 8192 even if the extra record were read, since it reuses id 0; the name
    // is what tells.
    EXPECT_STREQ(RegionManager::GetRegion(0)->name, "R");
}

// The missing file needs the start sequence written out, because Load would create the file.
TEST_F(RegionManagerTest, MissingOrEmptyFileLeavesTheTableEmpty) {
    writeSettings();
    FileManager::startup();
    seen.clear();
    RegionManager::startup();
    EXPECT_EQ(RegionManager::Count(), 0);
    EXPECT_EQ(count(NVREPORT_WARNING, "RegionManager::readRegionsIntoMemory: cannot open file 'regions.mul'.\n"), 1);
    EXPECT_EQ(count(NVREPORT_MESSAGE, "RegionManager::startup: begin.\n"), 1);
    FileManager::shutdown();

    Load({0x01}); // not even the first u16
    EXPECT_EQ(RegionManager::Count(), 0);
}

TEST_F(RegionManagerTest, StartupEmptiesTheTableBeforeReading) {
    datagen::RegionWriter w;
    w.add(Record(9, "Old"));
    Load(w.bytes(datagen::RegionLayout::C));
    ASSERT_EQ(RegionManager::Count(), 1);
    // Only FileManager is shut down here. The region table still holds id 9, so the second startup
    // itself has to drop it.
    FileManager::shutdown();
    datagen::RegionWriter w2;
    w2.add(Record(10, "New"));
    Load(w2.bytes(datagen::RegionLayout::C));
    EXPECT_EQ(RegionManager::GetRegion(9), nullptr);
    EXPECT_NE(RegionManager::GetRegion(10), nullptr);
}

TEST_F(RegionManagerTest, InstallRegionsLoad) {
    writeSettings();
    ASSERT_TRUE(datagen::WriteRegionFiles(path("hd")));
    FileManager::startup();
    RegionManager::startup();
    ASSERT_NE(RegionManager::GetRegion(1), nullptr);
    EXPECT_STREQ(RegionManager::GetRegion(1)->name, "Greywater Hamlet");
    EXPECT_STREQ(RegionManager::GetRegion(1)->name2, "hamlet");
}

}  // namespace

namespace {
// Runs without the fixture, so it silences the reports itself and needs neither a file nor a
// startup call. The null call must return despite its length of 10, and shutdown then empties the
// table that the memory read had filled.
TEST(RegionBytesTest, MemoryCopyReadsLikeTheFile) {
    NVReport::setSink([](NVReportLevel, const std::string&) {});
    datagen::RegionWriter w;
    datagen::RegionRecord r;
    r.id = 77;
    r.name = "Copy";
    r.values[2] = 9;
    w.add(r);
    const auto bytes = w.bytes(datagen::RegionLayout::B);
    RegionManager::readRegionsFromMemory(bytes.data(), bytes.size());
    ASSERT_NE(RegionManager::GetRegion(77), nullptr);
    EXPECT_STREQ(RegionManager::GetRegion(77)->name, "Copy");
    EXPECT_EQ(RegionManager::GetRegion(77)->values[2], 9);
    RegionManager::readRegionsFromMemory(nullptr, 10); // nothing to read
    RegionManager::shutdown();
    EXPECT_EQ(RegionManager::Count(), 0);
    // The sink is global and would otherwise stay in place for later tests.
    NVReport::setSink(nullptr);
}
}  // namespace
