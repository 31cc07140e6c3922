#include "DataFilesFixture.h"

#include "platform/Files.h"

#include <cstring>

namespace {

class FileManagerTest : public DataFilesTest {};

TEST_F(FileManagerTest, SearchPathsFollowTheInstallOrder) {
    writeSettings();
    FileManager::startup();
    ASSERT_EQ(FileManager::getNumSearchPaths(), 4);
    const std::string hd = path("hd") + "/", cd = path("cd") + "/client/";
    EXPECT_EQ(FileManager::getHDPath(), hd);
    EXPECT_EQ(FileManager::getCDPath(), cd);
    EXPECT_EQ(FileManager::getSearchPath(0), hd);
    EXPECT_EQ(FileManager::getSearchPath(1), cd);
    EXPECT_EQ(FileManager::getSearchPath(2), hd + "tutorial\\");
    EXPECT_EQ(FileManager::getSearchPath(3), cd + "tutorial\\");
}

TEST_F(FileManagerTest, CdOnlyFileInAnotherCaseIsFoundAndReopenedByItsRecord) {
    writeSettings();
    writeFile("cd/Client/Hues.MUL", "0123456789");
    FileManager::startup();

    std::FILE* first = FileManager::open("hues.mul", "rb");
    ASSERT_NE(first, nullptr);
    const OpenFileInfo* rec = FileManager::findOpenFileInfo("hues.mul");
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(std::string(rec->actualName), path("cd") + "/Client/Hues.MUL");
    EXPECT_EQ(rec->size, 10);
    EXPECT_EQ(count(NVREPORT_WARNING,
                    "FileManager::open: failed to open 'hues.mul' with given mode 'rb' on any of paths in searchPaths.\n"),
              1);

    // The name in capitals finds the same record: the stream open under it is closed first and
    // the stored actual name is opened again without a search.
    seen.clear();
    std::FILE* second = FileManager::open("HUES.MUL", "rb");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(FileManager::getNumOpenFiles(), 1);
    EXPECT_EQ(rec->timesOpened, 2);
    EXPECT_EQ(count(NVREPORT_WARNING, "FileManager::open: file '" + path("cd") + "/Client/Hues.MUL' currently open. closing.\n"), 1);
    EXPECT_FALSE(saw("looking for file with name 'as-is'"));
    char buf[4] = {};
    EXPECT_EQ(FileManager::read(buf, 1, 3, second), 3u);
    EXPECT_EQ(std::string(buf, 3), "012");
    FileManager::close(second);
}

TEST_F(FileManagerTest, MissingFileGivesNullThreeWarningsAndNoRecord) {
    writeSettings();
    FileManager::startup();
    seen.clear();
    EXPECT_EQ(FileManager::open("nothere.mul", "rb"), nullptr);
    std::vector<std::string> w = texts(NVREPORT_WARNING);
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0], "FileManager::open: failed to open 'nothere.mul' with given mode 'rb' on any of paths in searchPaths.\n");
    EXPECT_EQ(w[1], "FileManager::open ('fuzzy find'): looking for 'nothere.mul' on searchPaths, but ignoring case.\n");
    EXPECT_EQ(w[2], "FileManager::open: failed to open 'nothere.mul' with given mode 'rb' on any of paths in "
                    "searchPaths, even by ignoring case.\n");
    EXPECT_EQ(FileManager::getNumOpenFiles(), 0);
}

TEST_F(FileManagerTest, BackslashNamesReachSubfolders) {
    writeSettings();
    writeFile("hd/Language/LangCode.iff", "x");
    FileManager::startup();
    std::FILE* f = FileManager::open("language\\langcode.iff", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::string(FileManager::findOpenFileInfo("language\\langcode.iff")->actualName),
              path("hd") + "/Language/LangCode.iff");
    FileManager::close(f);
}

TEST_F(FileManagerTest, InstallValuesDecideTheFoldersOrEndTheProgram) {
    // No settings file at all: the install key is missing.
    EXPECT_THROW(FileManager::startup(), FatalReport);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "NVReport::fatal: |Norvane Online does not appear to be installed correctly on your system. "
                            "Please re-install NV by running the setup.exe program located on your NV CD-ROM\n");
    FileManager::shutdown();

    // The key without ExePath: the same text with a full stop.
    nvplatform::Settings::set("Other", "1");
    EXPECT_THROW(FileManager::startup(), FatalReport);
    EXPECT_EQ(boxes.back(), "NVReport::fatal: |Norvane Online does not appear to be installed correctly on your system. "
                            "Please re-install NV by running the setup.exe program located on your NV CD-ROM.\n");
    FileManager::shutdown();

    // A program name without any separator: the install folder is the current folder, and
    // without InstCDPath no CD search path is added.
    nvplatform::Settings::set("ExePath", "norvane-client-that-does-not-exist.exe");
    seen.clear();
    FileManager::startup();
    EXPECT_STREQ(FileManager::getHDPath(), "");
    EXPECT_EQ(count(NVREPORT_ERROR, "FileManager::setCDPath: CDPath not set\n"), 1);
    ASSERT_EQ(FileManager::getNumSearchPaths(), 3);
    EXPECT_STREQ(FileManager::getSearchPath(1), "tutorial\\");
    EXPECT_STREQ(FileManager::getSearchPath(2), "tutorial\\");
    FileManager::shutdown();

    // A Windows-style program path is cut after its last backslash.
    nvplatform::Settings::set("ExePath", "C:\\Games\\Norvane\\client.exe");
    FileManager::startup();
    EXPECT_STREQ(FileManager::getHDPath(), "C:\\Games\\Norvane\\");
}

TEST_F(FileManagerTest, TenthSearchPathEndsTheProgram) {
    writeSettings();
    FileManager::startup(); // four paths
    for (int i = 0; i < 5; ++i) FileManager::addSearchPath("extra/");
    EXPECT_EQ(FileManager::getNumSearchPaths(), 9);
    EXPECT_THROW(FileManager::addSearchPath("tenth/"), FatalReport);
    EXPECT_NE(boxes.back().find("FileManager::addSearchPath: numSearchPaths >= MAX_SEARCH_PATHS."), std::string::npos);
    std::string longPath(512, 'a');
    EXPECT_THROW(FileManager::addSearchPath(longPath.c_str()), FatalReport);
}

TEST_F(FileManagerTest, LoadReadsWholeFilesAndRefusesEmptyOnes) {
    writeSettings();
    writeFile("hd/data.bin", std::string("abc\0def", 7));
    writeFile("hd/empty.bin", "");
    FileManager::startup();

    char* buf = nullptr;
    ASSERT_EQ(FileManager::load("data.bin", &buf), 7);
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(std::memcmp(buf, "abc\0def", 7), 0);
    delete[] buf;

    char given[16] = {};
    char* p = given;
    EXPECT_EQ(FileManager::load("data.bin", &p), 7);
    EXPECT_EQ(p, given);
    EXPECT_EQ(std::memcmp(given, "abc\0def", 7), 0);
    EXPECT_EQ(FileManager::findOpenFileInfo("data.bin")->timesOpened, 2);
    EXPECT_FALSE(FileManager::findOpenFileInfo("data.bin")->isOpen);

    seen.clear();
    char* none = nullptr;
    EXPECT_EQ(FileManager::load("empty.bin", &none), 0);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(count(NVREPORT_ERROR, "FileManager::load: len=0.\n"), 1);
    EXPECT_EQ(count(NVREPORT_WARNING, "FileManager::load: failed to load 'empty.bin'.\n"), 1);
}

TEST_F(FileManagerTest, HandlesThatTheTableDoesNotHold) {
    writeSettings();
    writeFile("hd/a.txt", "hello");
    FileManager::startup();
    seen.clear();
    FileManager::close(nullptr);
    EXPECT_TRUE(texts(NVREPORT_WARNING).empty());

    std::FILE* f = FileManager::open("a.txt", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(FileManager::seek(f, 2, SEEK_SET), 0);
    FileManager::close(f);
    seen.clear();
    FileManager::close(f); // the same handle again
    EXPECT_EQ(count(NVREPORT_WARNING, "FileManager::close: trying to close unopened or unknown file!\n"), 1);
    EXPECT_THROW(FileManager::seek(f, 0, SEEK_SET), FatalReport);
    EXPECT_NE(boxes.back().find("FileManager::seek: trying to seek into unopened or unknown file!\n"), std::string::npos);
}

TEST_F(FileManagerTest, OpenBeforeStartupStartsItWithAWarning) {
    writeSettings();
    writeFile("hd/a.txt", "x");
    std::FILE* f = FileManager::open("a.txt", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(FileManager::isStarted());
    EXPECT_EQ(count(NVREPORT_WARNING,
                    "FileManager::open: had to startup FileManager. NV startup code needs to be re-designed!\n"),
              1);
    FileManager::close(f);
}

TEST(FilesTest, CaseBlindLookupPrefersExactComponentsAndRejectsMissing) {
    auto root = std::filesystem::temp_directory_path() / ("nvfiles-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Data" / "Sub");
    std::ofstream(root / "Data" / "Sub" / "File.TXT") << "1";
    std::ofstream(root / "Data" / "Sub" / "file.txt") << "2";
    std::string base = root.string();
    EXPECT_EQ(nvplatform::ToHostPath("a\\b\\c"), "a/b/c");
    EXPECT_EQ(nvplatform::FindPathIgnoringCase(base + "\\data\\SUB\\file.txt").value_or(""), base + "/Data/Sub/file.txt");
    std::string blind = nvplatform::FindPathIgnoringCase(base + "/DATA/sub/FILE.txt").value_or("");
    EXPECT_TRUE(blind == base + "/Data/Sub/File.TXT" || blind == base + "/Data/Sub/file.txt") << blind;
    EXPECT_FALSE(nvplatform::FindPathIgnoringCase(base + "/data/none/file.txt").has_value());
    EXPECT_FALSE(nvplatform::FindPathIgnoringCase("").has_value());
    std::filesystem::remove_all(root);
}

} // namespace
