// The journal: 100 lines at most, the bark prefixes, and the journal file in the user's data
// folder under a safe name, 8-bit and UTF-16.
#include "comms/TextManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/CApp.h"
#include "render/FontManager.h"
#include "tools/datagen/lib/FontWriter.h"

namespace {

namespace fs = std::filesystem;

// Gives every test its own data folder, named from the process id and the test name, and points
// XDG_DATA_HOME at it before the journal starts. Journal files therefore land there and not in the
// user's real folder, and one test cannot read what another wrote.
class Journal : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("nvjournal-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
        TextManager::startup();
    }
    void TearDown() override {
        // The file is closed before its name is freed and its folder removed; an open file would
        // otherwise carry over into the next test.
        CloseJournalFile();
        SetFile(nullptr);
        CApp::saveJournal = 0;
        CApp::journalSaveUnicode = 0;
        TextManager::shutdown();
        fs::remove_all(dir);
    }
    // Replaces the owned name with a fresh new[] copy and turns saving on. With null it only frees
    // the name and leaves saveJournal as it was, so TearDown clears that flag itself.
    static void SetFile(const char* name) {
        delete[] CApp::journalSaveFile;
        CApp::journalSaveFile = nullptr;
        if (!name) return;
        CApp::journalSaveFile = new char[std::strlen(name) + 1];
        std::strcpy(CApp::journalSaveFile, name);
        CApp::saveJournal = 1;
    }
    // Closes the journal first so that buffered lines are on disk before the read. A file that
    // does not exist gives an empty string, just as an empty one does.
    std::string Read(const char* name) {
        CloseJournalFile();
        std::ifstream in(dir / "norvane" / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path dir;
};

TEST_F(Journal, TheHundredAndFirstLineDropsTheOldest) {
    for (int i = 1; i <= 101; ++i) EXPECT_EQ(TextManager::AddJournalLine("line " + std::to_string(i)), std::min(i, 100));
    ASSERT_EQ(TextManager::journal.size(), 100u);
    EXPECT_EQ(TextManager::Texts().front(), "line 2");
    EXPECT_EQ(TextManager::Texts().back(), "line 101");
}

TEST_F(Journal, EachLineKeepsItsHueAsTheOldestGo) {
    for (int i = 1; i <= 101; ++i) TextManager::AddJournalLine("line " + std::to_string(i), i);
    ASSERT_EQ(TextManager::journal.size(), 100u);
    EXPECT_EQ(TextManager::HueOf(0), 2);
    EXPECT_EQ(TextManager::HueOf(99), 101);
    EXPECT_EQ(TextManager::HueOf(100), 0) << "past the newest";
}

TEST_F(Journal, LinesKeepTheirFormHueAndTheMeasureTakenWhenTheyCameIn) {
    // Font 9: blocks 8 rows above the base line and 2 below.
    std::vector<datagen::FontSlot> slots(25);
    slots[9] = datagen::MakeBlockFont(10, 2, 0x7FFF, [](int) { return 5; });
    const auto fonts = datagen::EncodeFontsMul(slots);
    ASSERT_EQ(FontManager::LoadFontsFromMemory(fonts.data(), fonts.size()), 1);
    std::strcpy(TextManager::speakerName, "Mira");
    TextManager::barkPrefixMode = 2;
    TextManager::AddJournalLine("plain \xE9", 4);
    TextManager::barkPrefixMode = 3;
    TextManager::AddJournalLineUnicode(u"\u263A and \u00E9 \U0001F600", 5);
    ASSERT_EQ(TextManager::journal.size(), 2u);
    const JournalLine& a = TextManager::journal[0];
    EXPECT_EQ(a.isUnicode, 0);
    EXPECT_EQ(a.text, "Mira: plain \xE9");
    EXPECT_EQ(a.hue, 4);
    // 8 rows above the base line and 2 below make 10. Rows count from 0, so the last row above the
    // line is row 7.
    EXPECT_EQ(a.height, 10);
    EXPECT_EQ(a.baseLine, 7);
    EXPECT_EQ(a.font, 0);
    const JournalLine& b = TextManager::journal[1];
    EXPECT_EQ(b.isUnicode, 1);
    EXPECT_EQ(b.wideText, u"You see: \u263A and \u00E9 \U0001F600") << "nothing is cut to 8 bits";
    EXPECT_EQ(b.hue, 5);
    EXPECT_EQ(b.height, 18) << "one line of the Unicode fonts";
    EXPECT_EQ(b.baseLine, 0);
    // Texts gives wide lines as UTF-8; the surrogate pair of U+1F600 becomes one four-byte
    // sequence, not two separate characters.
    EXPECT_EQ(TextManager::Texts()[1], "You see: \xE2\x98\xBA and \xC3\xA9 \xF0\x9F\x98\x80");
    FontManager::clearFonts();
}

TEST_F(Journal, ASystemMessageInAMissingFontReachesNeitherTheJournalNorTheFile) {
    SetFile("journal.txt");
    // The null result means that no line was made. Read returns an empty string whether the file
    // is empty or was never created, so the check below holds in both cases.
    EXPECT_EQ(AddSystemMessage(0, 3, "lost"), nullptr);
    EXPECT_TRUE(TextManager::journal.empty());
    EXPECT_EQ(Read("journal.txt"), "");
}

TEST_F(Journal, PrefixModesApplyToOneLineThenReturnToNone) {
    EXPECT_EQ(TextManager::barkPrefixMode, 1);
    std::strcpy(TextManager::speakerName, "Mira");
    TextManager::barkPrefixMode = 2;
    TextManager::AddJournalLine("hello");
    TextManager::barkPrefixMode = 3;
    TextManager::AddJournalLine("a lantern");
    // No mode is set before this line: the previous add has already put the mode back to 1, which
    // adds no prefix.
    TextManager::AddJournalLine("plain");
    EXPECT_EQ(TextManager::Texts(), (std::vector<std::string>{"Mira: hello", "You see: a lantern", "plain"}));
    EXPECT_EQ(TextManager::barkPrefixMode, 1);
}

TEST_F(Journal, FileIsWrittenOnlyWhenAskedInTheDataFolderUnderASafeName) {
    TextManager::AddJournalLine("not saved");
    EXPECT_FALSE(IsJournalFileOpen());
    // Only the last part of the path survives, with its space turned into an underscore, giving
    // my_journal.txt inside the data folder.
    SetFile("../../elsewhere/my journal.txt");
    TextManager::AddJournalLine("first");
    TextManager::AddJournalLineUnicode(u"second");
    EXPECT_TRUE(IsJournalFileOpen());
    EXPECT_EQ(Read("my_journal.txt"), "first\nsecond\n");
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));
}

TEST_F(Journal, UnicodeFileWritesUnitsThenLineFeedAndReturn) {
    SetFile("journal.txt");
    CApp::journalSaveUnicode = 1;
    TextManager::AddJournalLine("");
    TextManager::LogJournalLineUnicode(u"\u00e9");
    // Four bytes for the empty line and six for U+00E9 with its line end make ten. The expected
    // string needs that explicit length because its zero bytes would otherwise end it early.
    const std::string bytes = Read("journal.txt");
    // machine order (little-endian here): an empty line is only 0x000A 0x000D
    EXPECT_EQ(bytes, std::string("\x0A\0\x0D\0\xE9\0\x0A\0\x0D\0", 10));
}

TEST_F(Journal, EightBitFileDropsCharactersAbove127OfAUnicodeLine) {
    SetFile("journal.txt");
    // U+00E9 is 233, above 127, so it is left out with no substitute and "caf" runs straight into
    // the space.
    TextManager::LogJournalLineUnicode(u"caf\u00e9 ok");
    EXPECT_EQ(Read("journal.txt"), "caf ok\n");
}

} // namespace
