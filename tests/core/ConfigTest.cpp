/*
 * Runs the reading, saving and options-window access of the nv.cfg and login.cfg settings against
 * a real temporary folder. A test typically writes a config file or sets fields directly, calls
 * the reader or one of the savers, then checks the CApp fields, the file text or the log. CApp and
 * the config values are process-wide, so the fixture resets them before each test, and a test that
 * simulates a restart resets them again halfway. Account passwords go to a credential store held
 * in memory, which outlives such a reset.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/BackBuffer.h"
#include "core/CApp.h"
#include "core/Config.h"
#include "core/Globals.h"
#include "media/MusicManager.h"
#include "media/SoundManager.h"
#include "platform/Platform.h"
#include "platform/null/NullBackend.h"
#include "core/FileManager.h"
#include "core/NVReport.h"
#include "tools/datagen/lib/ConfigWriter.h"
#include "platform/CredentialStore.h"
#include "platform/Settings.h"
#include "render/GraphicManager.h"

namespace fs = std::filesystem;

namespace {

// Turns a fatal report into an exception, so one test fails with the message and the remaining
// tests still run.
struct FatalReport : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Points the config folder, settings file, log, boxes, exit and credential store at replacements
// the test controls. The sink and exit hook capture this, so TearDown has to clear them before the
// fixture object goes away.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep test processes that run side by side out of each
        // other's folder. The folder is emptied first in case an aborted run left one with the
        // same name.
        dir = fs::temp_directory_path() / ("nvcfg-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The path is redirected before anything is set, so that ExePath on the next line goes to
        // the test's own settings.
        nvplatform::Settings::setPathForTests((dir / "settings.ini").string());
        nvplatform::Settings::set("ExePath", dir.string() + "/");
        NVReport::setSink([this](NVReportLevel, const std::string& t) { log += t; });
        NVReport::setBoxHook([](const std::string&, const std::string&) {});
        // Only the last 300 characters of the log go into the message. The size check keeps the
        // unsigned subtraction from wrapping when the log is shorter.
        NVReport::setExitHook([this](int) { throw FatalReport("fatal: " + log.substr(log.size() > 300 ? log.size() - 300 : 0)); });
        CApp::resetForTests();
        ResetConfigForTests();
        FileManager::shutdown();
        FileManager::startup();
        SetConfigFolderForTests(dir.string());
        nvplatform::CredentialStore::setInstanceForTests(nvplatform::CredentialStore::createMemory());
    }
    // The folder is deleted last, once the file manager is shut down and the config and settings
    // paths no longer point into it.
    void TearDown() override {
        SetConfigFolderForTests("");
        FileManager::shutdown();
        nvplatform::CredentialStore::setInstanceForTests(nullptr);
        NVReport::setSink(nullptr);
        NVReport::setExitHook(nullptr);
        NVReport::setBoxHook(nullptr);
        nvplatform::Settings::setPathForTests("");
        fs::remove_all(dir);
    }
    // Binary mode keeps "\r\n" and a lone "\r" exactly as given, which the line-end and rewrite
    // tests rely on. The stream is a temporary, so the file is closed before the next statement
    // reads it.
    void write(const std::string& rel, const std::string& text) {
        fs::path p = dir / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    std::string read(const std::string& rel) {
        std::ifstream f(dir / rel, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // Every file below the folder, concatenated.
    std::string allFiles() {
        // settings.ini has its path in this folder too, so a password that ended up there would
        // also be found.
        std::string all;
        for (auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file()) all += read(fs::relative(e.path(), dir).string());
        return all;
    }
    // Replaces nv.cfg but resets no globals: a value from an earlier call stays unless the new
    // text changes it.
    void readMain(const std::string& text) {
        write("nv.cfg", text);
        CApp::readConfig("nv.cfg", 1);
    }
    // These three fields form the per-character path, Desktop/acct/shard/name. snprintf cuts a
    // long value to its buffer and still ends it with a zero.
    void setCharacter(const char* acct, const char* shard, const char* name) {
        std::snprintf(CApp::acctID, sizeof CApp::acctID, "%s", acct);
        std::snprintf(CApp::serverName, sizeof CApp::serverName, "%s", shard);
        std::snprintf(CApp::name, sizeof CApp::name, "%s", name);
    }
    fs::path dir;
    std::string log;
};

TEST_F(ConfigTest, DirectiveTableHasItsIdsGapsAndSwappedPairs) {
    std::vector<int> order;
    // The table has no stored length; the entry with a null name ends it.
    for (const ConfigDirective* d = configDirectives; d->name; ++d) order.push_back(d->id);
    EXPECT_EQ(order.size(), 128u);  // ids 0-128 without 21
    EXPECT_EQ(LookupConfigDirective("soundvol"), 6);
    EXPECT_EQ(LookupConfigDirective("SOUND"), 5);
    // Lookup ignores letter case but not a trailing space. A name that is not found gives CFG_END,
    // not a negative number or an exception.
    EXPECT_EQ(LookupConfigDirective("Sound "), CFG_END);
    EXPECT_EQ(LookupConfigDirective("Unknown"), CFG_END);
    // The four pairs stand swapped in the table.
    auto pos = [&](int id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
    EXPECT_LT(pos(28), pos(27));
    EXPECT_LT(pos(39), pos(38));
    EXPECT_LT(pos(97), pos(96));
    EXPECT_LT(pos(116), pos(115));
    // find returns the end for an absent id, so a position equal to the table size proves that 21
    // has no entry.
    EXPECT_EQ(pos(21), static_cast<long>(order.size()));
    EXPECT_STREQ(ConfigDirectiveName(23), "use565");
}

TEST_F(ConfigTest, ValuesAndClamps) {
    // The value is fetched through a function because it must be read after the line has been
    // parsed, not when the table is built.
    struct Case {
        const char* line;
        std::function<int()> get;
        int want;
    };
    // Colours shrink from 8 to 5 bits a channel: F8 >> 3 is 31, and three of those pack to 0x7FFF;
    // 0xFF8000 gives 31, 16 and 0, so 0x7C00 + 0x200 = 0x7E00. A negative hue is kept as it is.
    // 258 keeps its low byte, 258 - 256 = 2. Numbers out of range move to the nearest limit: a
    // delay of 50 rises to 100, a font of 5 drops to 2. Switches differ in the words they take:
    // "true" gives 0 for FullScreen but 1 for PopupHelpEnabled.
    std::vector<Case> cases = {
        {"SoundVol=128", [] { return CApp::soundVol; }, 128},
        {"SoundVol = 128", [] { return CApp::soundVol; }, 0},  // value "= 128"
        {"FullScreen=YES", [] { return int(CApp::fullScreen); }, 1},
        {"FullScreen=true", [] { return int(CApp::fullScreen); }, 0},
        {"PopupHelpEnabled=true", [] { return int(CApp::popupHelpEnabled); }, 1},
        {"DefaultChar=3", [] { return CApp::defaultChar; }, 3},
        {"ToolTipPreDelay=50", [] { return CApp::toolTipPreDelay; }, 100},
        {"ToolTipFont=5", [] { return configValues().toolTipFont; }, 2},
        {"SkillReportDiff=500", [] { return CApp::skillReportDiff; }, 100},
        {"LastServerID=-3", [] { return CApp::lastServerID; }, 0},
        {"PopupHelpPersistant=Off", [] { return int(CApp::popupHelpPersistant); }, 0},
        {"PopupHelpPersistant=maybe", [] { return int(CApp::popupHelpPersistant); }, 1},
        {"ChatColorText=#F8F8F8", [] { return CApp::chatColorText; }, 0x7FFF},
        {"CombatHueColor=16744448", [] { return CApp::combatHueColor; }, 0x7E00},  // 0xFF8000
        {"CombatHueColor=-35", [] { return CApp::combatHueColor; }, -35},
        {"NextLoginKey=258", [] { return int(CApp::nextLoginKey); }, 2},
        {"MouseThread=fast", [] { return int(CApp::mouseThread); }, 1},
        {"HdUsage=MAX", [] { return CApp::hdConfig; }, 1},
        {"HdUsage=min", [] { return CApp::hdConfig; }, 0},
    };
    for (const Case& c : cases) {
        // Several cases share a directive, so a value left by one could make the next pass by
        // accident.
        CApp::resetForTests();
        ResetConfigForTests();
        readMain(std::string(c.line) + "\r\n");
        EXPECT_EQ(c.get(), c.want) << c.line;
    }
    CApp::resetForTests();
    // From here on each field is preset, and a refused value must leave it alone. DefaultChar=7 is
    // not clamped like the numbers above: the 2 survives.
    CApp::defaultChar = 2;
    readMain("DefaultChar=7\n");
    EXPECT_EQ(CApp::defaultChar, 2);
    CApp::allowWindowResize = 0;
    readMain("AllowWindowResize=maybe\n");
    EXPECT_EQ(CApp::allowWindowResize, 0);
    CApp::mouseThread = 1;
    readMain("Mouse=medium\n");
    EXPECT_EQ(CApp::mouseThread, 1);
}

TEST_F(ConfigTest, LinesEndingsValuesAndTheLastLineWins) {
    // LF, CR, CR LF and LF CR line ends; a value ends at a tab; an empty value is skipped.
    readMain("SoundVol=10\rMusicVol=20\n\rBarkTimeModifier=30\r\nChatSpaceWidth=9\tcomment\nSoundVol=\nSoundVol=77\n");
    // Of the three SoundVol lines the first gives 10, the empty one changes nothing and the last
    // gives 77.
    EXPECT_EQ(CApp::soundVol, 77);
    EXPECT_EQ(CApp::musicVol, 20);
    EXPECT_EQ(CApp::barkTimeModifier, 30);
    EXPECT_EQ(CApp::chatSpaceWidth, 9);
}

TEST_F(ConfigTest, LoginServersOnlyFromTheLoginFile) {
    // The same line is ignored in nv.cfg and accepted from login.cfg, which is read with 0 as the
    // second argument.
    readMain("LoginServer=10.0.0.1,7775\n");
    EXPECT_EQ(CApp::numLoginServers, 0);
    write("login.cfg", "LoginServer=10.0.0.1,7775\nLoginServer=login.example,80\nBackupLoginServer=1.2.3.4,12345\n");
    CApp::readConfig("login.cfg", 0);
    ASSERT_EQ(CApp::numLoginServers, 2);
    EXPECT_EQ(CApp::loginServers[0].address, 0x0A000001u);
    EXPECT_EQ(CApp::loginServers[0].port, 7775);
    // An entry that is not in numeric form has address 0 and keeps its whole text in host, the
    // comma and port included. Code that connects must therefore check for 0 before using address.
    EXPECT_EQ(CApp::loginServers[1].address, 0u);
    EXPECT_EQ(CApp::loginServers[1].host, "login.example,80");
    EXPECT_EQ(CApp::loginServerIndex, 0);
    ASSERT_EQ(CApp::numBackupLoginServers, 1);
    EXPECT_EQ(CApp::backupLoginServers[0].address, 0x01020304u);
}

TEST_F(ConfigTest, NumericAddresses) {
    // The check is on the form: the accepted ports have four or five digits, while 80 with two and
    // 123456 with six are refused, as is an octet of four digits.
    EXPECT_TRUE(IsNumericAddress("10.0.0.1,7775"));
    EXPECT_TRUE(IsNumericAddress("127.0.0.1,28888"));
    EXPECT_FALSE(IsNumericAddress("10.0.0.1,80"));
    EXPECT_FALSE(IsNumericAddress("10.0.0.1,123456"));
    EXPECT_FALSE(IsNumericAddress("1000.0.0.1,7775"));
    EXPECT_FALSE(IsNumericAddress("10.0.0,7775"));
    EXPECT_FALSE(IsNumericAddress("host,7775"));
    // A numeric form out of range is not made into a wrapped address.
    write("login.cfg", "LoginServer=999.0.0.1,7775\n");
    // 999 does not fit a byte and would wrap to 999 - 768 = 231, a different host. The line is
    // dropped instead and the count stays 0.
    CApp::readConfig("login.cfg", 0);
    EXPECT_EQ(CApp::numLoginServers, 0);
}

TEST_F(ConfigTest, ResolveServerAddress) {
    int a, b, c, d, port;
    ResolveServerAddress("127.0.0.1,2593", &a, &b, &c, &d, &port);
    EXPECT_EQ((std::vector<int>{a, b, c, d, port}), (std::vector<int>{127, 0, 0, 1, 2593}));
    // Without a comma there is no port to read, and the output is set to 0 rather than left as it
    // was.
    ResolveServerAddress("localhost", &a, &b, &c, &d, &port);
    EXPECT_EQ(a, 127);
    EXPECT_EQ(port, 0);
    // Names under .invalid are reserved and never resolve, so the lookup fails on any network. The
    // octets become 0, yet the port is still delivered, so a caller has to test the address and
    // not the port.
    ResolveServerAddress("no-such-host.invalid,7775", &a, &b, &c, &d, &port);
    EXPECT_EQ((std::vector<int>{a, b, c, d, port}), (std::vector<int>{0, 0, 0, 0, 7775}));
}

TEST_F(ConfigTest, GamePlayWindowSizeOnlyTakesKnownSizes) {
    readMain("GamePlayWindowSize=800x600\n");
    // The manager holds the last accepted size between reads, which is why the refused 1x1 below
    // still shows 800.
    EXPECT_EQ(GraphicManager::getGameplayWindowPixelWidth(), 800);
    readMain("GamePlayWindowSize=1x1\n");  // refused instead of ending the program
    EXPECT_EQ(GraphicManager::getGameplayWindowPixelWidth(), 800);
    readMain("GamePlayWindowSize=640x480\n");
    EXPECT_EQ(GraphicManager::getGameplayWindowPixelHeight(), 480);
}

TEST_F(ConfigTest, RewriteChangesTheFirstLineAndKeepsTheRest) {
    write("nv.cfg", "PlayerName=Anna\r\nSoundVol=10\r\n;note\r\nSoundVol=20\r\n");
    // A save replaces the first matching line, while reading lets the last one win. With a
    // duplicate further down, the saved 99 is therefore read back as 20.
    saveGlobalConfigDirective(CFG_SoundVol, "99");
    EXPECT_EQ(read("nv.cfg"), "PlayerName=Anna\r\nSoundVol=99\r\n;note\r\nSoundVol=20\r\n");
    CApp::readConfig("nv.cfg", 1);
    EXPECT_EQ(CApp::soundVol, 20);  // reading takes the last
    // A directive that has no line yet is appended, ended by "\n" alone; the lines already there
    // keep their "\r\n".
    saveGlobalConfigDirective(CFG_LastTip, "4");
    EXPECT_EQ(read("nv.cfg"), "PlayerName=Anna\r\nSoundVol=99\r\n;note\r\nSoundVol=20\r\nLastTip=4\n");
}

TEST_F(ConfigTest, AValueWithALineEndInjectsNothing) {
    write("nv.cfg", "PlayerName=Anna\r\n");
    // The value is cut at its first CR or LF, so one save can change or add one line only.
    // "Bob\r\nAcctPassword=stolen" is stored as "Bob", and the second call likewise keeps just
    // "Smith".
    saveGlobalConfigDirective(CFG_PlayerName, "Bob\r\nAcctPassword=stolen");
    saveGlobalConfigDirective(CFG_AcctLastName, "Smith\nLoginServer=6.6.6.6,6666");
    EXPECT_EQ(read("nv.cfg"), "PlayerName=Bob\r\nAcctLastName=Smith\n");
}

TEST_F(ConfigTest, OptionLinesBelowTheSeparator) {
    write("nv.cfg", "AcctID=acct\r\nPlayerName=Anna\r\nSound=off\r\n;------------------------------\r\nMusic=on\r\n\r\n");
    CApp::chatColorSelfText = 0x1234;  // differs from 0x7FFF
    CApp::chatColorSelfName = 0x7FFF;
    configValues().highlightColors[4] = 100;  // HighlightColorEnemy, default 144
    CApp::soundVol = 128;
    SetSavedRadioConfigOption("FullScreenRes", "1024x768");
    // nv.cfg has not been read at this point, so the options come from memory: the file's
    // Sound=off is replaced by Sound=on. Lines that are not options stay above the separator in
    // their order, and the option lines are written anew below it.
    SaveConfigOptionsOldWay();
    std::string text = read("nv.cfg");
    EXPECT_EQ(text.find("AcctID=acct\r\nPlayerName=Anna\r\n;------------------------------\r\nSound=on\r\n"), 0u) << text;
    // Each 5-bit channel is shifted back up by 3, so 31 becomes 248, or f8. Reading "#f8f8f8"
    // shifts it down again, and the colour survives the round trip.
    EXPECT_NE(text.find("ChatColorSelfName=#f8f8f8\r\n"), std::string::npos);
    EXPECT_NE(text.find("HighlightColorEnemy=100\r\n"), std::string::npos);
    EXPECT_NE(text.find("SoundVol=128\r\n"), std::string::npos);
    EXPECT_NE(text.find("FullScreenRes=1024x768\r\n"), std::string::npos);
    EXPECT_EQ(text.find("MusicVol="), std::string::npos);  // at its default
    EXPECT_EQ(text.find("Sound=off"), std::string::npos);
    EXPECT_EQ(FormatConfigColor(0x7FFF), "#f8f8f8");
    // Read back, the options keep their values.
    CApp::resetForTests();
    // Without the reset the checks below would pass on the values set at the top of the test,
    // whatever the file held.
    ResetConfigForTests();
    CApp::readConfig("nv.cfg", 1);
    EXPECT_EQ(CApp::chatColorSelfName, 0x7FFF);
    EXPECT_EQ(CApp::soundVol, 128);
}

TEST_F(ConfigTest, OptionsByNameMatchByPrefixAndDeferredOptionsWait) {
    EXPECT_TRUE(IsCheckboxConfigOption("Sound"));
    EXPECT_EQ(GetDefaultCheckboxConfigOption("AssumePlayAsGhost"), 0);
    EXPECT_EQ(GetSavedCheckboxConfigOption("AssumePlayAsGhost"), 1);
    EXPECT_EQ(GetSavedSliderConfigOption("Sound"), 255);  // prefix of SoundVol
    // The options window's names are also accepted as zero-terminated 16-bit text, and the
    // trailing "$" does not keep MouseThread from being found.
    const uint16_t name[] = {'M', 'o', 'u', 's', 'e', 'T', 'h', 'r', 'e', 'a', 'd', '$', 0};
    SetSavedCheckboxConfigOption(name, 0);
    EXPECT_EQ(CApp::mouseThread, 1);  // takes effect at the next start
    // A deferred option has two values: the running one stays 1, while the saved one, which the
    // getter returns, is already 0. resolutionChanged records that something is waiting.
    EXPECT_EQ(GetSavedCheckboxConfigOption(name), 0);
    EXPECT_EQ(configValues().resolutionChanged, 1);
    EXPECT_TRUE(IsConfigOptionLine("MouseThread=off"));
    EXPECT_TRUE(IsConfigOptionLine(";------------------------------"));
    EXPECT_FALSE(IsConfigOptionLine("PlayerName=x"));
}

TEST_F(ConfigTest, GamePlayWindowSizeRaisesFullScreenRes) {
    SetSavedRadioConfigOption("GamePlayWindowSize", "800x600");
    // The larger play window is not refused. The full-screen resolution is raised to fit it, and
    // the log says why.
    EXPECT_EQ(GetSavedRadioConfigOption("FullScreenRes"), "800x600");
    EXPECT_NE(log.find("cannot set 'GamePlayWindowSize' to '800x600' unless 'FullScreenRes' is at least '800x600'"),
              std::string::npos);
    EXPECT_EQ(configValues().resolutionChanged, 1);
}

TEST_F(ConfigTest, PerCharacterFileSkipsAndNeverGetsAccountSecrets) {
    setCharacter("acct", "Shard", "Anna");
    // FullScreen and the account password are not taken from a per-character file, so their fields
    // keep the reset values, while SoundVol is applied.
    write("Desktop/acct/Shard/Anna/nv.cfg", "SoundVol=42\r\nFullScreen=on\r\nAcctPassword=xyz\r\nNumPassTries=3\r\n");
    CApp::readConfig("nv.cfg", 1);
    EXPECT_EQ(CApp::soundVol, 42);
    EXPECT_EQ(CApp::fullScreen, 0);
    EXPECT_EQ(CApp::acctPassword[0], '\0');
    // With a character set, a save could reach that character's file. Neither directive may show
    // up there, even though remembering is switched on in memory as well.
    saveConfigDirective(CFG_RememberAcctPW, "on");
    saveConfigDirective(CFG_NumPassTries, "2");
    CApp::rememberAcctPW = 1;
    SaveConfigOptions();
    std::string pc = read("Desktop/acct/Shard/Anna/nv.cfg");
    // The file started with AcctPassword and NumPassTries lines, so saving has to remove them and
    // not merely avoid adding them.
    EXPECT_EQ(pc.find("AcctPassword"), std::string::npos) << pc;
    EXPECT_EQ(pc.find("RememberAcctPW"), std::string::npos) << pc;
    EXPECT_EQ(pc.find("NumPassTries"), std::string::npos) << pc;
    EXPECT_NE(pc.find("SoundVol=42"), std::string::npos) << pc;
}

TEST_F(ConfigTest, SavingWithoutAPerCharacterFileWritesOnlyTheGlobalOne) {
    write("nv.cfg", "PlayerName=Anna\r\n");
    setCharacter("acct", "Shard", "Anna");
    // The character is known but has no file, and saving does not create one. The separator in
    // nv.cfg shows that the options went to the global file.
    SaveConfigOptions();
    EXPECT_FALSE(fs::exists(dir / "Desktop"));
    EXPECT_NE(read("nv.cfg").find(";------------------------------"), std::string::npos);
}

TEST_F(ConfigTest, UnsafeNamesNeverLeaveTheDesktopFolder) {
    setCharacter("../..", "a/b", "x\ny");
    std::string p = PerCharacterConfigPath();
    // Characters are replaced one for one, so "../.." turns into five underscores. A single dot
    // inside a name, as in "Mr. Smith", is kept, but a name that is only "." or empty becomes "_".
    EXPECT_EQ(p, "Desktop\\_____\\a_b\\x_y\\nv.cfg");
    EXPECT_EQ(p.find(".."), std::string::npos);
    EXPECT_EQ(MakeSafePathComponent(""), "_");
    EXPECT_EQ(MakeSafePathComponent("."), "_");
    EXPECT_EQ(MakeSafePathComponent("a\\b:c"), "a_b_c");
    EXPECT_EQ(MakeSafePathComponent("Mr. Smith"), "Mr. Smith");
    // A save under such names writes below the install folder only.
    fs::create_directories(dir / "Desktop/_____/a_b/x_y");
    write("nv.cfg", "");
    // The path is built with backslashes, yet the file must appear under the folders made above
    // with forward slashes.
    saveConfigDirective(CFG_SoundVol, "5");
    EXPECT_TRUE(fs::exists(dir / "Desktop/_____/a_b/x_y/nv.cfg"));
    // Taken literally, the account "../.." would climb from Desktop to the folder beside this one,
    // so that is where a stray a_b is looked for.
    EXPECT_FALSE(fs::exists(dir.parent_path() / "a_b"));
}

TEST_F(ConfigTest, AccountPasswordLivesOnlyInTheCredentialStore) {
    write("nv.cfg", "AcctID=acct\r\nRememberAcctPW=on\r\n");
    // Reading first sets the account id, which is the key the password is stored under.
    CApp::readConfig("nv.cfg", 1);
    char scrambled[32] = "Secret-42";
    // Scrambling works in place: from here the buffer holds the scrambled form, and the clear text
    // is only in the literals.
    CApp::ScramblePassword(scrambled);
    saveConfigDirective(CFG_AcctPassword, scrambled);
    // A volume of 1 differs from the default 255, which gives the save an option line to write.
    CApp::soundVol = 1;
    SaveConfigOptions();
    std::string files = allFiles();
    EXPECT_EQ(files.find("Secret-42"), std::string::npos);
    // Both forms are searched for, since the scrambled text would give the password away just as
    // the clear one would. The store itself holds the clear text.
    EXPECT_EQ(files.find(scrambled), std::string::npos);
    EXPECT_EQ(log.find("Secret-42"), std::string::npos);
    EXPECT_EQ(log.find(scrambled), std::string::npos);
    EXPECT_EQ(*nvplatform::CredentialStore::instance().read("acct"), "Secret-42");
    // The next start finds it in the store.
    CApp::resetForTests();
    ResetConfigForTests();
    // The memory store was not reset, so it plays the part of the system's store after a restart.
    // The file supplies the account id and RememberAcctPW=on, and the store supplies the password.
    CApp::readConfig("nv.cfg", 1);
    EXPECT_STREQ(CApp::acctPassword, "Secret-42");
}

TEST_F(ConfigTest, OldScrambledPasswordIsMigratedThenNeverWritten) {
    char scrambled[32] = "oldpass";
    CApp::ScramblePassword(scrambled);
    write("nv.cfg", std::string("AcctID=acct\r\nRememberAcctPW=on\r\nAcctPassword=") + scrambled + "\r\nSoundVol=3\r\n");
    // Reading does the whole migration: it unscrambles the old value into the field, puts it in
    // the store and rewrites the file.
    CApp::readConfig("nv.cfg", 1);
    EXPECT_STREQ(CApp::acctPassword, "oldpass");
    EXPECT_EQ(*nvplatform::CredentialStore::instance().read("acct"), "oldpass");
    std::string text = read("nv.cfg");
    EXPECT_EQ(text.find(scrambled), std::string::npos) << text;
    // The directive's line stays with an empty value, which the reader skips, so the next start
    // does not overwrite the password from the store.
    EXPECT_NE(text.find("AcctPassword=\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("SoundVol=3"), std::string::npos);
}

TEST_F(ConfigTest, NoCredentialStoreMeansNotRememberedNeverClearText) {
    // Replaces the memory store from SetUp before the read, so both the read and the save run
    // without a working store.
    nvplatform::CredentialStore::setInstanceForTests(nvplatform::CredentialStore::createUnavailable());
    write("nv.cfg", "AcctID=acct\r\nRememberAcctPW=on\r\n");
    CApp::readConfig("nv.cfg", 1);
    char scrambled[32] = "Secret-42";
    CApp::ScramblePassword(scrambled);
    saveConfigDirective(CFG_AcctPassword, scrambled);
    // When the store cannot take the password, it is dropped and the log says so. Falling back to
    // the file in either form would break the rule that the file never holds it.
    EXPECT_EQ(allFiles().find("Secret-42"), std::string::npos);
    EXPECT_EQ(allFiles().find(scrambled), std::string::npos);
    EXPECT_NE(log.find("cannot be remembered"), std::string::npos);
}

TEST_F(ConfigTest, FilterPasswordIsKeptAsASaltedHash) {
    char scrambled[32] = "kids";
    CApp::ScramblePassword(scrambled);
    write("nv.cfg", std::string("FilterPassword=") + scrambled + "\r\nFilterPWOn=on\r\n");
    // An old scrambled value is turned into a hash during the read, and the file is rewritten in
    // that form. The clear-text field stays empty, so a password can only be checked, not shown
    // again.
    CApp::readConfig("nv.cfg", 1);
    EXPECT_TRUE(CheckFilterPassword("kids"));
    EXPECT_FALSE(CheckFilterPassword("Kids"));  // letter case counts
    EXPECT_EQ(CApp::filterPassword[0], '\0');
    std::string text = read("nv.cfg");
    EXPECT_EQ(text.find(scrambled), std::string::npos) << text;
    EXPECT_NE(text.find("FilterPassword=$nvpw1$"), std::string::npos) << text;
    // Two hashes of the same password differ (salted) and both verify.
    std::string first = FilterPasswordHash();
    SetFilterPassword("kids");
    // A fresh salt goes into each hash, so comparing two hash texts says nothing about the
    // passwords. Use CheckFilterPassword for that.
    EXPECT_NE(FilterPasswordHash(), first);
    EXPECT_TRUE(CheckFilterPassword("kids"));
    // Read back from the hash form.
    saveGlobalConfigDirective(CFG_FilterPassword, FilterPasswordHash().c_str());
    // Drops the hash held in memory, so the checks below depend on the text saved in nv.cfg.
    ResetConfigForTests();
    CApp::readConfig("nv.cfg", 1);
    EXPECT_TRUE(CheckFilterPassword("kids"));
    EXPECT_FALSE(CheckFilterPassword("kid"));
}

TEST_F(ConfigTest, DatagenConfigFilesReadBack) {
    ASSERT_TRUE(datagen::WriteConfigFiles(dir.string(), "127.0.0.1,2593"));
    CApp::readConfig("nv.cfg", 1);
    CApp::readConfig("login.cfg", 0);
    EXPECT_EQ(CApp::soundVol, 200);
    ASSERT_EQ(CApp::numLoginServers, 1);
    EXPECT_EQ(CApp::loginServers[0].address, 0x7F000001u);
    EXPECT_EQ(CApp::loginServers[0].port, 2593);
}

TEST_F(ConfigTest, MissingFileIsAnErrorOnly) {
    // No nv.cfg exists here. A fatal report would throw through the exit hook and fail the test,
    // so getting past this call shows the error is only logged, and the volume keeps its default
    // of 255.
    CApp::readConfig("nv.cfg", 1);
    EXPECT_NE(log.find("File:"), std::string::npos);
    EXPECT_NE(log.find("Config.cpp, Function:CApp::readConfig: cannot open file ''.\n"), std::string::npos) << log;
    EXPECT_EQ(CApp::soundVol, 255);
}

// The options window's changes reach the managers and the display at once.
TEST_F(ConfigTest, OptionSideEffectsReachSoundMusicAndTheDisplay) {
    // Both flags are set directly, so that the change to 0 below can only come from the options.
    SoundManager::enabled = MusicManager::enabled = 1;
    SetSavedCheckboxConfigOption("Sound", 0);
    SetSavedCheckboxConfigOption("Music", 0);
    EXPECT_EQ(SoundManager::enabled, 0);
    EXPECT_EQ(MusicManager::enabled, 0);
    EXPECT_EQ(CApp::sound, 0);
    SetSavedSliderConfigOption("SoundVol", 40);
    SetSavedSliderConfigOption("MusicVol", 60);
    EXPECT_EQ(SoundManager::volume, 40);
    EXPECT_EQ(MusicManager::volume, 60);
    SetSavedCheckboxConfigOption("Sound", 1);
    SetSavedCheckboxConfigOption("Music", 1);
    EXPECT_EQ(SoundManager::enabled, 1);
    EXPECT_EQ(MusicManager::enabled, 1);

    auto p = std::make_unique<nvplatform::Platform>();
    auto d = std::make_unique<nvplatform::NullDisplay>();
    // The platform takes ownership of the display below. This plain pointer stays valid only until
    // the old platform is installed again at the end.
    nvplatform::NullDisplay* display = d.get();
    display->boxesToStderr = false;
    p->display = std::move(d);
    // Install hands back the previous platform, which has to be kept so that later tests get it
    // back.
    auto old = nvplatform::Install(std::move(p));
    display->createWindow("test", 640, 480);
    fullScreenActive = 0;
    CApp::inGame = 1;  // the configured resolution applies in the world

    SetSavedCheckboxConfigOption("FullScreen", 1);
    EXPECT_EQ(fullScreenActive, 1);
    EXPECT_TRUE(display->isFullScreen());
    EXPECT_EQ(CApp::fullScreen, 1);
    // A new resolution while full screen: left and entered again at that size.
    SetSavedRadioConfigOption("FullScreenRes", "800x600");
    EXPECT_EQ(fullScreenActive, 1);
    // The globals are checked along with the flag, because drawing code depends on the new size
    // and not just on the mode.
    EXPECT_EQ(screenWidth, 800);
    EXPECT_EQ(screenHeight, 600);
    SetSavedCheckboxConfigOption("FullScreen", 0);
    EXPECT_EQ(fullScreenActive, 0);
    EXPECT_FALSE(display->isFullScreen());
    EXPECT_EQ(CApp::fullScreen, 0);
    // Only a change switches: the window stays a window.
    SetSavedCheckboxConfigOption("FullScreen", 0);
    EXPECT_FALSE(display->isFullScreen());

    // The fixture does not restore the screen size, the back buffer or the platform, so this test
    // puts them back itself.
    CApp::inGame = 0;
    DeleteBackBuffer();
    screenWidth = 640;
    screenHeight = 480;
    nvplatform::Install(std::move(old));
}

// Only a line whose whole first word names an option belongs below the separator: a directive
// whose name begins an option's name stays where the user wrote it.
TEST_F(ConfigTest, OnlyWholeOptionNamesAreOptionLines) {
    struct Case {
        const char* line;
        bool option;
    } cases[] = {
        {"Sound=on", true},          {"MouseThread=off", true}, {"%SpeechHue=5", true},
        {"HighlightColorEnemy=9", true}, {"Language=Deutsch", true},
        {"Mouse=slow", false},       {"S=1", false},            {"Sou=on", false},
        {"%Speech=1", false},        {"sound=on", false},       {"MouseThread$=on", false},
    };
    // Here the word before "=" must equal an option name exactly, letter case included. "Mouse"
    // only begins MouseThread, "sound" is in the wrong case and "MouseThread$" is too long. The
    // getters and setters by name are looser and accept such forms, so the two matches must not be
    // merged.
    for (const Case& c : cases) EXPECT_EQ(IsConfigOptionLine(c.line), c.option) << c.line;

    write("nv.cfg", "Mouse=slow\r\nS=1\r\n");
    CApp::readConfig("nv.cfg", 1);
    SaveConfigOptionsOldWay();
    std::string text = read("nv.cfg");
    // Mouse=slow turns the mouse thread off, and the save writes that below the separator as
    // MouseThread=off. The user's own line stays above, unchanged.
    EXPECT_EQ(text.find("Mouse=slow\r\nS=1\r\n;------------------------------\r\n"), 0u) << text;
    EXPECT_NE(text.find("MouseThread=off\r\n"), std::string::npos) << text;
}

}  // namespace
