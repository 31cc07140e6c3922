// The skill tables: names from the skills data and their order, the groups of skillgrp.mul.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/CApp.h"
#include "core/FileManager.h"
#include "core/NVReport.h"
#include "platform/Settings.h"
#include "windows/Skills.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// The static is filled by its lambda on the first call only, so every test in one process shares
// the same folder. The process id in its name keeps test processes that run at the same time
// apart.
fs::path TestFolder() {
    static fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("nv-skills-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// Builds a skills entry: the flag byte, then the name with no terminating zero, so the entry's
// length alone marks where the name ends. Entry(1, "apple") is 6 bytes, and an empty name still
// leaves the flag byte.
Bytes Entry(uint8_t flags, const std::string& name) {
    // Sized once: GCC's -O3 misreads the growth of a one-byte vector as an out-of-bounds copy.
    Bytes b(1 + name.size());
    b[0] = flags;
    std::copy(name.begin(), name.end(), b.begin() + 1);
    return b;
}

// Appends the value low byte first. Shifting it as unsigned gives a negative group its two's
// complement bytes: -2 becomes FE FF FF FF.
void Put32(Bytes& b, int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

// The copy leaves out the terminator and relies on the zero fill, so the name must be shorter than
// kSkillGroupNameBytes.
Bytes GroupName(const char* name) {
    Bytes b(kSkillGroupNameBytes, 0);
    std::memcpy(b.data(), name, std::strlen(name));
    return b;
}

class SkillsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink captures this fixture, so TearDown has to take it out before the fixture is
        // destroyed.
        NVReport::setSink([this](NVReportLevel, const std::string& t) { reports.push_back(t); });
        NVReport::setBoxHook([](const std::string&, const std::string&) {});
        // A requested exit becomes a thrown int, which fails the running test instead of ending
        // the whole test process.
        NVReport::setExitHook([](int code) { throw code; });
        nvplatform::Settings::setPathForTests((TestFolder() / "settings.cfg").string());
        nvplatform::Settings::set("ExePath", TestFolder().string() + "/");
        if (!FileManager::isStarted()) FileManager::startup();
        // The skill tables are globals that outlive a test. The group count is not reset here, so
        // each test that uses groups sets it first.
        std::memset(skillGroupOf, 0, sizeof skillGroupOf);
        std::strcpy(CApp::acctID, "acct");
        std::strcpy(CApp::serverName, "Shard");
        std::strcpy(CApp::name, "Hero");
    }
    void TearDown() override {
        NVReport::setSink(nullptr);
        NVReport::setExitHook(nullptr);
        NVReport::setBoxHook(nullptr);
    }
    // Feeds the loader from a map. A missing key gives null, while a present but empty entry gives
    // a valid pointer with length 0. The two must stay distinct because an empty vector's data()
    // may itself be null.
    void Load(const std::map<int, Bytes>& entries) {
        LoadSkillNamesFrom([&](int n, int32_t* length) -> const uint8_t* {
            auto it = entries.find(n);
            if (it == entries.end()) return nullptr;
            *length = int32_t(it->second.size());
            static const uint8_t kNothing = 0; // a present entry of no bytes
            return it->second.empty() ? &kNothing : it->second.data();
        });
    }
    bool Reported(const std::string& part) const {
        for (const std::string& r : reports)
            if (r.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> reports;
};

TEST_F(SkillsTest, NamesFillTheTableInLoadedPositionsAndSortByteWise) {
    // Entry 2 is absent: later skills move up one. "Zeal" < "apple" (upper case first); the two
    // "Lore" skills keep their loaded order.
    Load({{0, Entry(1, "apple")}, {1, Entry(2, "Lore")}, {3, Entry(0, "Zeal")}, {4, Entry(3, "Lore")},
          {5, Entry(0, "")}, {48, Entry(1, "Last")}, {49, Entry(1, "Never")}});
    ASSERT_EQ(numSkills, 6);
    EXPECT_STREQ(skillNames[2], "Zeal");
    // The flag byte moves with its name: position 2 holds entry 3. The value is kept whole, so the
    // 3 checked next is not reduced to 1.
    EXPECT_EQ(skillUsable[2], 0);
    EXPECT_EQ(skillUsable[3], 3);
    EXPECT_STREQ(skillNames[4], "");
    EXPECT_STREQ(skillNames[5], "Last"); // entry 48 is the last one read; 49 is never read
    // Each element is the loaded position of the skill at that sorted place: "", "Last", "Lore"
    // (1), "Lore" (3), "Zeal", "apple". The initializer zeroes the rest, so the loop also requires
    // the unused tail of skillOrder to be 0.
    const uint8_t order[kMaxSkills] = {4, 5, 1, 3, 2, 0};
    for (int i = 0; i < kMaxSkills; ++i) EXPECT_EQ(skillOrder[i], order[i]) << i;
}

TEST_F(SkillsTest, BadEntriesAreCutOrDropped) {
    // Entry 0 has not even a flag byte and is dropped, so the 120-letter name lands at position 0.
    Load({{0, Bytes{}}, {1, Entry(1, std::string(120, 'x'))}});
    ASSERT_EQ(numSkills, 1);
    EXPECT_EQ(std::strlen(skillNames[0]), 79u);
    EXPECT_TRUE(Reported("skill entry 0 has length 0"));
    EXPECT_TRUE(Reported("cut to 79"));
}

TEST_F(SkillsTest, GroupsSaveToTheCharactersFolderAndLoadBack) {
    numSkillGroups = 3;
    std::strcpy(skillGroupNames[1], "Combat");
    std::strcpy(skillGroupNames[2], "Crafts");
    skillGroupOf[4] = 2;
    skillGroupOf[7] = 1;
    skillGroupOf[49] = -1;
    SaveSkillGroups();
    const fs::path file = TestFolder() / "Desktop/acct/Shard/Hero/skillgrp.mul";
    ASSERT_TRUE(fs::exists(file));
    // A 4-byte count, 17 bytes for each group except group 0, whose name is not stored, and 4
    // bytes for each of 50 skills.
    EXPECT_EQ(fs::file_size(file), 4u + 2 * 17 + 200); // 238 bytes
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    EXPECT_FALSE(fs::exists(TestFolder() / "skillgrp.mul"));

    // Spoils the count, the assignments and group 0's name, so that the values checked below must
    // come from LoadSkillGroups.
    numSkillGroups = 7;
    std::memset(skillGroupOf, 0, sizeof skillGroupOf);
    std::strcpy(skillGroupNames[0], "x");
    LoadSkillGroups();
    EXPECT_EQ(numSkillGroups, 3);
    EXPECT_STREQ(skillGroupNames[0], "Miscellaneous");
    EXPECT_STREQ(skillGroupNames[1], "Combat");
    EXPECT_STREQ(skillGroupNames[2], "Crafts");
    EXPECT_EQ(skillGroupOf[4], 2);
    EXPECT_EQ(skillGroupOf[7], 1);
    EXPECT_EQ(skillGroupOf[49], -1);

    // A name that tries to leave the folder stays inside Desktop.
    std::strcpy(CApp::name, "..");
    // Each dot and slash turns into an underscore, so "../up" becomes "___up".
    std::strcpy(CApp::serverName, "../up");
    numSkillGroups = 1;
    SaveSkillGroups();
    EXPECT_TRUE(fs::exists(TestFolder() / "Desktop/acct/___up/__/skillgrp.mul"));
    EXPECT_EQ(fs::file_size(TestFolder() / "Desktop/acct/___up/__/skillgrp.mul"), 204u);

    // Without a character there is no folder: nothing is written.
    CApp::name[0] = 0;
    SaveSkillGroups();
    EXPECT_FALSE(fs::exists(TestFolder() / "skillgrp.mul"));
    EXPECT_TRUE(Reported("no character is chosen"));
}

TEST_F(SkillsTest, BadGroupFilesAreClippedOrDropped) {
    struct Case {
        const char* what;
        Bytes file;
        bool kept;
        int groups;
        const char* report;
    };
    const Bytes name = GroupName("Magic");
    // Count 2 means one stored name, since group 0 has none. Put32 then appends the assignments,
    // with skill 3 in group 1.
    Bytes good(4 + name.size());  // sized once, as in Entry
    good[0] = 2;
    std::copy(name.begin(), name.end(), good.begin() + 4);
    for (int s = 0; s < kMaxSkills; ++s) Put32(good, s == 3 ? 1 : 0);
    Bytes unterminated = good;
    // Overwrites all 17 bytes, leaving no zero in the field; the loader has to cut the name to 16
    // letters.
    std::memset(unterminated.data() + 4, 'A', 17);
    Bytes tooMany;
    Put32(tooMany, 13);
    // Room for 12 names and all the assignments, so the count is what gets this file refused, not
    // its length.
    tooMany.resize(4 + 12 * 17 + 200, 0);
    Bytes none;
    Put32(none, 0);
    Bytes negative = good;
    negative[4 + 17 + 4 * 5] = 0xFE; // group -2 for skill 5
    negative[4 + 17 + 4 * 5 + 1] = negative[4 + 17 + 4 * 5 + 2] = negative[4 + 17 + 4 * 5 + 3] = 0xFF;
    // "short groups" keeps 16 bytes of assignments, skills 0 to 3, so skill 3 still loads as group
    // 1 and skill 5 falls back to 0.
    const std::vector<Case> cases = {
        {"short count", Bytes{1, 0}, false, 1, "too short for its count"},
        {"too many groups", tooMany, false, 1, "holds 13 groups"},
        {"no groups", none, false, 1, "holds 0 groups"},
        {"short groups", Bytes(good.begin(), good.begin() + 4 + 17 + 16), true, 2, "the missing part"},
        {"unterminated name", unterminated, true, 2, "has no end"},
        {"negative group", negative, true, 2, "moved to group 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reports.clear();
        numSkillGroups = 1;
        std::memset(skillGroupOf, 0, sizeof skillGroupOf);
        // True means the file was used, even if parts were repaired; a refused file leaves just
        // the one group.
        EXPECT_EQ(ParseSkillGroups(c.file.data(), c.file.size()), c.kept);
        EXPECT_EQ(numSkillGroups, c.groups);
        EXPECT_TRUE(Reported(c.report));
        if (c.report == std::string("has no end")) {
            EXPECT_EQ(std::string(skillGroupNames[1]), std::string(16, 'A'));
        }
        if (c.kept) {
            EXPECT_EQ(skillGroupOf[3], 1);
            EXPECT_EQ(skillGroupOf[5], 0);
            EXPECT_LT(std::strlen(skillGroupNames[1]), size_t(kSkillGroupNameBytes));
        }
    }
}

} // namespace
