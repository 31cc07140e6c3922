/*
 * Runs LanguageManager on small language files written to a temporary folder, and checks which
 * language it picks, which sections it finds and caches, and what it logs. The fixture points
 * settings, config and ExePath at that folder and gathers all report text in one string. A test
 * writes its files and sets LANG before it calls startup, because startup is what reads them. The
 * managers keep process-wide state, so the fixture shuts them down both before and after a test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "LanguageSection.h"
#include "core/CApp.h"
#include "core/Config.h"
#include "core/FileManager.h"
#include "core/LanguageManager.h"
#include "core/NVReport.h"
#include "platform/Settings.h"
#include "tools/datagen/lib/IffWriter.h"
#include "tools/datagen/lib/LanguageWriter.h"

namespace fs = std::filesystem;

namespace {

// Thrown in place of ending the process, so a test can go on after a fatal report. The distinct
// type lets EXPECT_THROW tell it from other runtime errors.
struct FatalReport : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class LanguageManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests that run in parallel processes out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("nvlang-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that died before TearDown may have left a folder of the same name. Removing a path
        // that does not exist is no error.
        fs::remove_all(dir);
        fs::create_directories(dir / "language");
        nvplatform::Settings::setPathForTests((dir / "settings.ini").string());
        nvplatform::Settings::set("ExePath", dir.string() + "/");
        // The sink captures this fixture, so TearDown has to take it out before the object goes
        // away. Texts are appended without separators, whatever their level.
        NVReport::setSink([this](NVReportLevel, const std::string& t) { log += t; });
        NVReport::setBoxHook([](const std::string&, const std::string&) {});
        NVReport::setExitHook([](int) { throw FatalReport("fatal"); });
        // Restarted only now that ExePath names the new folder.
        FileManager::shutdown();
        FileManager::startup();
        CApp::resetForTests();
        ResetConfigForTests();
        SetConfigFolderForTests(dir.string());
        LanguageManager::shutdown();
        // With preloading off, the cached section count reflects just what a test loads itself.
        LanguageManager::setPreloadEnabled(false);
        // Copied before setenv below, which may invalidate the pointer getenv returned. An unset
        // LANG is kept as an empty string, since a std::string cannot be built from null.
        savedLang = getenv("LANG") ? getenv("LANG") : "";
        // LC_ALL takes precedence over LANG, so a value from the developer's shell would override
        // the locale a test sets.
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("LANG", "C", 1);
    }
    void TearDown() override {
        LanguageManager::shutdown();
        LanguageManager::setPreloadEnabled(true);
        SetConfigFolderForTests("");
        FileManager::shutdown();
        NVReport::setSink(nullptr);
        NVReport::setExitHook(nullptr);
        NVReport::setBoxHook(nullptr);
        nvplatform::Settings::setPathForTests("");
        setenv("LANG", savedLang.c_str(), 1);
        fs::remove_all(dir);
    }
    // The stream is a temporary and closes at the end of the statement, so the bytes are in the
    // file when this returns. It creates no folders: the parent of rel must exist already, and
    // SetUp makes just "language".
    void writeBytes(const std::string& rel, const std::vector<uint8_t>& b) {
        std::ofstream(dir / rel, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), long(b.size()));
    }
    void writeCodes(std::vector<datagen::LanguageCodeSpec> codes) {
        writeBytes("language/langcode.iff", datagen::BuildLangCodeIff(codes));
    }
    // The language and section name stored inside the file are given apart from the file name, so
    // a test can make them disagree.
    void writeSection(const std::string& rel, const std::string& lang, const std::string& section,
                      std::vector<std::string> texts) {
        datagen::SectionSpec s;
        s.languageCode = lang;
        s.sectionName = section;
        for (auto& t : texts) s.strings.push_back(datagen::U16(t));
        writeBytes(rel, datagen::BuildLanguageSection(s));
    }
    fs::path dir;
    std::string log;
    std::string savedLang;
};

// The region matters where a language has variants: en_US gives "enu" but en_GB gives "eng".
// Encoding and modifier are ignored, so "pt_BR.utf8@x" gives "ptb". "C" and "POSIX" name no
// language and give an empty string.
TEST_F(LanguageManagerTest, LocaleNamesBecomeThreeLetterCodes) {
    EXPECT_EQ(LanguageManager::languageCodeForLocale("de_DE.UTF-8"), "deu");
    EXPECT_EQ(LanguageManager::languageCodeForLocale("en_US.UTF-8"), "enu");
    EXPECT_EQ(LanguageManager::languageCodeForLocale("en_GB"), "eng");
    EXPECT_EQ(LanguageManager::languageCodeForLocale("pt_BR.utf8@x"), "ptb");
    EXPECT_EQ(LanguageManager::languageCodeForLocale("fr"), "fra");
    EXPECT_EQ(LanguageManager::languageCodeForLocale("C"), "");
    EXPECT_EQ(LanguageManager::languageCodeForLocale("POSIX"), "");
    // Both variables are set to show which one wins. The locale comes back whole, with its
    // encoding suffix.
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    setenv("LANG", "de_DE", 1);
    EXPECT_EQ(LanguageManager::systemLocale(), "ja_JP.UTF-8");
    unsetenv("LC_ALL");
}

TEST_F(LanguageManagerTest, CodesFromLangcodeAndTheUsersLanguage) {
    // "DEU" is listed in capitals but is expected back as "deu", so the case in the file must not
    // matter.
    writeCodes({{"DEU", 102, "German", "Germany"}, {"xyz", 63, "Test", "Nowhere"}});
    setenv("LANG", "de_DE.UTF-8", 1);
    LanguageManager::startup();
    EXPECT_STREQ(LanguageManager::getUserLanguageCodeString(), "deu");
    EXPECT_STREQ(LanguageManager::getLanguageName(), "German");
    // Null asks for the number of the user's own language, here German with 102.
    EXPECT_EQ(LanguageManager::getLanguageNumber(nullptr), 102);
    EXPECT_EQ(LanguageManager::getLanguageNumber("xyz"), 0);  // 63 is stored as 0
    // An unlisted code yields 101, the number that English has by default.
    EXPECT_EQ(LanguageManager::getLanguageNumber("qqq"), 101);
    EXPECT_STREQ(LanguageManager::getDefaultFileExtension(), "enu");
}

TEST_F(LanguageManagerTest, UnlistedOrMissingLanguageFallsBackToEnglish) {
    setenv("LANG", "it_IT", 1);  // no langcode.iff: only the default exists
    LanguageManager::startup();
    EXPECT_STREQ(LanguageManager::getUserLanguageCodeString(), "enu");
    // The missing file is reported but is not fatal: a fatal report would throw out of startup and
    // fail the test.
    EXPECT_NE(log.find("no bytes read"), std::string::npos);
    EXPECT_NE(log.find("not supported by the Translation Server"), std::string::npos);
    EXPECT_EQ(LanguageManager::getLanguageNumber(nullptr), 101);
}

// LANG is "C" here, so the language can come only from nv.cfg. "frances" has to end up as the
// listed "fra", and the line's carriage return must do no harm. Falling back would give "enu"
// instead.
TEST_F(LanguageManagerTest, NvCfgNamesTheUsersLanguage) {
    writeCodes({{"fra", 103, "French", "France"}});
    std::ofstream(dir / "nv.cfg") << "UserLanguageCodeString=frances\r\n";
    LanguageManager::startup();
    EXPECT_STREQ(LanguageManager::getUserLanguageCodeString(), "fra");
}

TEST_F(LanguageManagerTest, SixthNameAndTheCacheAnswersLaterRequests) {
    writeCodes({{"deu", 102, "German", "Germany"}});
    setenv("LANG", "de_DE", 1);
    writeSection("language/intro.enu", "enu", "intro", {"Hello", "World"});
    LanguageManager::startup();
    // German is asked for, but the only file on disk is the English one, so the section returned
    // carries "enu".
    LanguageSection* s = LanguageManager::loadSection("intro", "deu", "intro");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->languageCode, "enu");
    EXPECT_EQ(LanguageManager::loadSection("intro", "deu", "intro"), s);
    EXPECT_EQ(LanguageManager::findSection("intro", "deu", "intro", false), s);
    // The last argument demands the exact language. The cached section is English, so a strict
    // request for German finds nothing, while the loose one above accepts it.
    EXPECT_EQ(LanguageManager::findSection("intro", "deu", "intro", true), nullptr);
    EXPECT_EQ(LanguageManager::getCachedSectionCount(), 1);
    // A forced reload replaces it rather than adding a second.
    LanguageSection* again = LanguageManager::loadSection("intro", "deu", "intro", true);
    // The pointer s is not used from here on, since the reload replaced the section it pointed to.
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(LanguageManager::getCachedSectionCount(), 1);
}

TEST_F(LanguageManagerTest, ASectionNamedOtherwiseInsideIsNotLoadedAgain) {
    // The file is called gt_0000 but the section inside is called "general". A cache that compared
    // only the inner name would miss on each request and add another copy.
    writeSection("gt_0000.enu", "enu", "general", {"a"});
    LanguageManager::startup();
    LanguageSection* first = LanguageManager::loadSection("gt_0000", "enu", "gt_0000");
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(LanguageManager::loadSection("gt_0000", "enu", "gt_0000"), first);
    EXPECT_EQ(LanguageManager::getCachedSectionCount(), 1);
    // Exact requests for a language it is not in load the file, and find the cached copy.
    for (int i = 0; i < 3; ++i) LanguageManager::loadSection("gt_0000", "deu", "gt_0000", false, false, true);
    EXPECT_EQ(LanguageManager::getCachedSectionCount(), 1);
}

TEST_F(LanguageManagerTest, MissingSectionsWarnOrAreFatalWhenAskedFor) {
    LanguageManager::startup();
    EXPECT_EQ(LanguageManager::loadSection("nothere", "enu", "nothere"), nullptr);
    EXPECT_NE(log.find("LanguageSection::load: cannot load from file 'nothere'."), std::string::npos);
    // Emptied so that the next search can match only what the second call reports.
    log.clear();
    // The fifth argument makes a missing section fatal. The exit hook then throws, where the call
    // above just returned null.
    EXPECT_THROW(LanguageManager::loadSection("nothere", "enu", "nothere", false, true), FatalReport);
    EXPECT_NE(log.find("no section <nothere> found for language <enu> in file <nothere>."), std::string::npos);
}

TEST_F(LanguageManagerTest, PreloadsTheSyntheticInstallsSections) {
    ASSERT_TRUE(datagen::WriteLanguageFiles(dir.string()));
    // Must come before startup, which does the preloading.
    LanguageManager::setPreloadEnabled(true);
    LanguageManager::startup();
    EXPECT_EQ(LanguageManager::getCachedSectionCount(), 11 + 6 + 46);
    LanguageSection* intro = LanguageManager::findSection("intro", "enu", "intro");
    ASSERT_NE(intro, nullptr);
    // Starts at a value the check below rejects, so the 1 must have been written by the call.
    int index = -1;
    EXPECT_NE(intro->getStrForFrame(20, &index), nullptr);
    EXPECT_EQ(index, 1);
    LanguageSection* options = LanguageManager::findSection("options", "enu", "options");
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->characterSize, 2);
}

// Short country names, oversized and unknown chunks, and a zero tag in langcode.iff; and the
// reports of a start, in the words the log shows.
TEST_F(LanguageManagerTest, LangcodeOddChunksAreSkippedAndStartIsReported) {
    // Built by hand, because the file needs malformed items between valid ones. The three nested
    // forms give the path /DATA/LANG/WIN3 seen in the messages.
    datagen::IffWriter w;
    w.beginForm("DATA");
    w.beginForm("LANG");
    w.beginForm("WIN3");
    w.beginChunk("CODE");
    w.putString("ENG");
    // 0x0166 is 358, and its lowest byte 0x66 is 102, the id expected below.
    w.putInt32(0x0166); // only the lowest byte: 0x66
    w.putString("English");
    w.putString("UK"); // three bytes left for the last text
    w.endChunk();
    w.beginChunk("CODE");
    w.putString("big");
    w.putInt32(1);
    w.putString(std::string(1100, 'n'));
    w.putString("x");
    w.endChunk();
    w.chunk("XTRA", {1, 2});
    w.beginForm("SUBF");
    w.endForm();
    w.putBytes({0, 0, 0, 0, 0, 0, 0, 0}); // an item with tag 0
    w.endForm();
    w.endForm();
    w.endForm();
    writeBytes("language/langcode.iff", w.bytes());
    setenv("LANG", "en_GB", 1);
    LanguageManager::startup();

    EXPECT_STREQ(LanguageManager::getUserLanguageCodeString(), "eng");
    LanguageCode* eng = LanguageManager::getUserLanguageCode();
    ASSERT_NE(eng, nullptr);
    EXPECT_STREQ(eng->code, "eng");
    EXPECT_EQ(eng->id, 0x66);
    EXPECT_EQ(eng->country, "UK");
    EXPECT_EQ(LanguageManager::getLanguageNumber("big"), 101); // skipped: not listed
    const std::string fn = " LanguageManager::loadLanguageCodes:\n";
    // The tag shown is the first four bytes of the skipped chunk's body: b, i, g and the closing
    // zero, which is printed as a question mark.
    EXPECT_NE(log.find("File:langcode.iff, Path:/DATA/LANG/WIN3/CODE: Ignoring Unusually large CHUNK CODE. Tag at "
                       "current position = 'big?'." + fn),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("File:langcode.iff, Path:/DATA/LANG/WIN3: Ignoring Unexpected FORM or CHUNK. Tag at current "
                       "position = 'XTRA'." + fn),
              std::string::npos);
    EXPECT_NE(log.find("File:langcode.iff, Path:/DATA/LANG/WIN3: Ignoring Unexpected FORM or CHUNK. Tag at current "
                       "position = 'FORM'." + fn),
              std::string::npos);
    // The four zero bytes of the tag print as four question marks. The literal is split because
    // two question marks followed by an apostrophe form a trigraph, which some language modes turn
    // into a caret.
    EXPECT_NE(log.find("File:langcode.iff, Path:/DATA/LANG/WIN3: Very Strange Error. Maybe Premature EOF? Tag at "
                       "current position = '????" "'." + fn),
              std::string::npos);

    // The start's own lines, in order.
    const char* steps[] = {
        "LanguageManager::loadLanguageCodes: loaded ",
        "LanguageManager::loadLanguageCodes: loaded language codes.\n",
        "LanguageManager::setLanguageDefaults: start...\n",
        "LanguageManager::setUserLanguageCodeString: userLanguageCodeString='eng'.\n",
        "LanguageManager::setLanguageDefaults: stop...\n",
        "LanguageManager::findSupportedLanguages.\n",
        "LanguageManager::startup: user language set to 'eng'.\n",
    };
    size_t at = 0;
    for (const char* step : steps) {
        // Each search starts one past the previous hit, so the steps must appear in this order,
        // though other lines may stand between them. The first step is a prefix of the second, and
        // therefore needs an earlier line of its own.
        size_t found = log.find(step, at);
        ASSERT_NE(found, std::string::npos) << step;
        at = found + 1;
    }

    log.clear();
    LanguageManager::preLoad();
    // Position 0 means that these two lines open the log, which was just cleared. The direct call
    // does its work although SetUp turned preloading off.
    EXPECT_EQ(log.find("LanguageManager::preLoad.\nLanguageManager::preLoad: user language set to 'eng'.\n"), 0u) << log;
    // No section files exist in this folder, so preloading reports the failures and carries on.
    EXPECT_NE(log.find("LanguageSection::load: cannot load from file 'skill46'.\n"), std::string::npos);
    log.clear();
    // A forced load announces itself first, then still returns null when there is no file.
    EXPECT_EQ(LanguageManager::loadSection("intro", "eng", "intro", true), nullptr);
    EXPECT_EQ(log.find("LanguageManager::loadSection: forcing load of section 'intro' from file 'intro'\n"), 0u) << log;
}

}  // namespace
