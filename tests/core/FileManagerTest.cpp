/*
 * Checks how FileManager builds its search paths from the settings, opens files through them and
 * remembers each name in a table of records. The usual flow is to write the settings and files,
 * call startup, clear the captured lines, and then compare results with the exact report texts.
 * The manager is static, so state carries over within a test until shutdown, which the fixture
 * also calls at the end. Fatal reports arrive as FatalReport exceptions, and their text is read
 * from the last recorded box. One test at the side covers the case-blind path lookup of the
 * platform layer directly.
 */
#include "DataFilesFixture.h"

#include "platform/Files.h"

#include <cstring>

namespace {

class FileManagerTest : public DataFilesTest {};

TEST_F(FileManagerTest, SearchPathsFollowTheInstallOrder) {
    writeSettings();
    FileManager::startup();
    // An assertion that stops the test, since the indexed calls below need four entries.
    ASSERT_EQ(FileManager::getNumSearchPaths(), 4);
    // The settings name "cd/" alone; startup appends "client/" to it. The tutorial folders are
    // then added behind both main folders, hard disk first, with a backslash at their end.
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
    // Both the folder "Client" and the file name differ in case from what is searched, "client/"
    // and "hues.mul". On a case-sensitive file system the exact search therefore fails on all four
    // paths, and the second search, which ignores case, has to correct both parts.
    writeFile("cd/Client/Hues.MUL", "0123456789");
    FileManager::startup();

    std::FILE* first = FileManager::open("hues.mul", "rb");
    ASSERT_NE(first, nullptr);
    // The record is looked up by the name the caller gave, while actualName keeps the spelling
    // found on disk.
    const OpenFileInfo* rec = FileManager::findOpenFileInfo("hues.mul");
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(std::string(rec->actualName), path("cd") + "/Client/Hues.MUL");
    EXPECT_EQ(rec->size, 10);
    // One warning marks the failed exact search; it is written although the open as a whole
    // succeeds.
    EXPECT_EQ(count(NVREPORT_WARNING,
                    "FileManager::open: failed to open 'hues.mul' with given mode 'rb' on any of paths in searchPaths.\n"),
              1);

    // The name in capitals finds the same record: the stream open under it is closed first and
    // the stored actual name is opened again without a search.
    seen.clear();
    // This open closes the stream in first, so first must not be used or closed after it.
    std::FILE* second = FileManager::open("HUES.MUL", "rb");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(FileManager::getNumOpenFiles(), 1);
    // The pointer fetched before the reopen still shows the current values, because the record is
    // updated in place and not replaced.
    EXPECT_EQ(rec->timesOpened, 2);
    EXPECT_EQ(count(NVREPORT_WARNING, "FileManager::open: file '" + path("cd") + "/Client/Hues.MUL' currently open. closing.\n"), 1);
    // That line is written when a search of the paths begins, so its absence shows that the stored
    // name was used directly.
    EXPECT_FALSE(saw("looking for file with name 'as-is'"));
    char buf[4] = {};
    // The new stream starts at the beginning of the file: three items of one byte give "012".
    EXPECT_EQ(FileManager::read(buf, 1, 3, second), 3u);
    EXPECT_EQ(std::string(buf, 3), "012");
    FileManager::close(second);
}

TEST_F(FileManagerTest, MissingFileGivesNullThreeWarningsAndNoRecord) {
    writeSettings();
    FileManager::startup();
    seen.clear();
    // A miss passes through both searches: the exact one fails, the one ignoring case is
    // announced, and that one fails too. These are the three warnings, in this order.
    EXPECT_EQ(FileManager::open("nothere.mul", "rb"), nullptr);
    std::vector<std::string> w = texts(NVREPORT_WARNING);
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0], "FileManager::open: failed to open 'nothere.mul' with given mode 'rb' on any of paths in searchPaths.\n");
    EXPECT_EQ(w[1], "FileManager::open ('fuzzy find'): looking for 'nothere.mul' on searchPaths, but ignoring case.\n");
    EXPECT_EQ(w[2], "FileManager::open: failed to open 'nothere.mul' with given mode 'rb' on any of paths in "
                    "searchPaths, even by ignoring case.\n");
    // A record is added only after a successful open, so a missing file takes no place in the
    // table.
    EXPECT_EQ(FileManager::getNumOpenFiles(), 0);
}

TEST_F(FileManagerTest, BackslashNamesReachSubfolders) {
    writeSettings();
    writeFile("hd/Language/LangCode.iff", "x");
    FileManager::startup();
    // The backslash has to be turned into the host's separator and both parts matched without
    // regard to case before "Language/LangCode.iff" is reached. The record is still found under
    // the caller's spelling with the backslash.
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
    // The three paths are the empty install folder at index 0 and two tutorial entries. Both of
    // these read "tutorial\\" because the hard disk path and the CD path in front of them are
    // empty.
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
    // Adding the same folder again still takes a place, so four paths and five equal ones make
    // nine, the most the table takes.
    for (int i = 0; i < 5; ++i) FileManager::addSearchPath("extra/");
    EXPECT_EQ(FileManager::getNumSearchPaths(), 9);
    EXPECT_THROW(FileManager::addSearchPath("tenth/"), FatalReport);
    EXPECT_NE(boxes.back().find("FileManager::addSearchPath: numSearchPaths >= MAX_SEARCH_PATHS."), std::string::npos);
    // With nine paths present and 512 characters in the name, this call runs into a limit either
    // way, so just the exception is checked. The text for the length is compared in a later test,
    // where the table still has room.
    std::string longPath(512, 'a');
    EXPECT_THROW(FileManager::addSearchPath(longPath.c_str()), FatalReport);
}

TEST_F(FileManagerTest, LoadReadsWholeFilesAndRefusesEmptyOnes) {
    writeSettings();
    // The length is given because the bytes contain a zero; without it the string would end after
    // "abc" and the file would hold 3 bytes in place of 7.
    writeFile("hd/data.bin", std::string("abc\0def", 7));
    writeFile("hd/empty.bin", "");
    FileManager::startup();

    // A null pointer asks load to allocate the buffer. It then belongs to the caller, who frees it
    // with delete[].
    char* buf = nullptr;
    ASSERT_EQ(FileManager::load("data.bin", &buf), 7);
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(std::memcmp(buf, "abc\0def", 7), 0);
    delete[] buf;

    // A pointer that is not null is taken as the caller's own buffer and filled in place, so it
    // must be large enough for the whole file: here 16 bytes for 7. The pointer itself must come
    // back unchanged.
    char given[16] = {};
    char* p = given;
    EXPECT_EQ(FileManager::load("data.bin", &p), 7);
    EXPECT_EQ(p, given);
    EXPECT_EQ(std::memcmp(given, "abc\0def", 7), 0);
    // Both loads went through the same record, which counts two openings, and load closed the file
    // again by itself.
    EXPECT_EQ(FileManager::findOpenFileInfo("data.bin")->timesOpened, 2);
    EXPECT_FALSE(FileManager::findOpenFileInfo("data.bin")->isOpen);

    seen.clear();
    char* none = nullptr;
    // An empty file counts as a failed load: the length is 0, no buffer is allocated, and there is
    // both an error and a warning. A caller cannot tell from the 0 alone that the file exists.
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
    // Closing null does nothing and is not reported, so callers may close a stream that never
    // opened.
    FileManager::close(nullptr);
    EXPECT_TRUE(texts(NVREPORT_WARNING).empty());

    std::FILE* f = FileManager::open("a.txt", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(FileManager::seek(f, 2, SEEK_SET), 0);
    FileManager::close(f);
    seen.clear();
    // The closed handle no longer belongs to an open record. For close this is just a warning,
    // while seek with the same handle ends the program, so the two calls must be kept apart when
    // their checks change.
    FileManager::close(f); // the same handle again
    EXPECT_EQ(count(NVREPORT_WARNING, "FileManager::close: trying to close unopened or unknown file!\n"), 1);
    EXPECT_THROW(FileManager::seek(f, 0, SEEK_SET), FatalReport);
    EXPECT_NE(boxes.back().find("FileManager::seek: trying to seek into unopened or unknown file!\n"), std::string::npos);
}

TEST_F(FileManagerTest, OpenBeforeStartupStartsItWithAWarning) {
    writeSettings();
    writeFile("hd/a.txt", "x");
    // There is deliberately no startup call before this one: open runs it itself, which needs the
    // settings to be in place already, and then finds the file as usual.
    std::FILE* f = FileManager::open("a.txt", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(FileManager::isStarted());
    EXPECT_EQ(count(NVREPORT_WARNING,
                    "FileManager::open: had to startup FileManager. NV startup code needs to be re-designed!\n"),
              1);
    FileManager::close(f);
}

// A plain test without the fixture, since the lookup uses neither the report nor the settings. It
// makes and removes its own folder, named after the process id.
TEST(FilesTest, CaseBlindLookupPrefersExactComponentsAndRejectsMissing) {
    auto root = std::filesystem::temp_directory_path() / ("nvfiles-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Data" / "Sub");
    // Two names that differ just in case need a case-sensitive file system; elsewhere the second
    // write would replace the first file.
    std::ofstream(root / "Data" / "Sub" / "File.TXT") << "1";
    std::ofstream(root / "Data" / "Sub" / "file.txt") << "2";
    std::string base = root.string();
    EXPECT_EQ(nvplatform::ToHostPath("a\\b\\c"), "a/b/c");
    // Each part of the path is matched by itself: "data" and "SUB" have no exact match and fall
    // back to the spelling on disk, while "file.txt" exists exactly and wins over "File.TXT".
    // Backslashes in the input come back as slashes.
    EXPECT_EQ(nvplatform::FindPathIgnoringCase(base + "\\data\\SUB\\file.txt").value_or(""), base + "/Data/Sub/file.txt");
    // "FILE.txt" matches neither file exactly, and the order in which a folder lists its entries
    // is not fixed, so either file is a correct answer.
    std::string blind = nvplatform::FindPathIgnoringCase(base + "/DATA/sub/FILE.txt").value_or("");
    EXPECT_TRUE(blind == base + "/Data/Sub/File.TXT" || blind == base + "/Data/Sub/file.txt") << blind;
    // One folder that matches in no spelling makes the whole lookup fail; no partial path is
    // returned.
    EXPECT_FALSE(nvplatform::FindPathIgnoringCase(base + "/data/none/file.txt").has_value());
    EXPECT_FALSE(nvplatform::FindPathIgnoringCase("").has_value());
    std::filesystem::remove_all(root);
}

// An optional file (ignore.lst, chardata.mul) that was opened once and then deleted is simply
// missing the next time: the program goes on, and the record serves the name again.
TEST_F(FileManagerTest, AFileThatWentAwayIsMissingNotFatal) {
    writeSettings();
    writeFile("hd/ignore.lst", "a");
    FileManager::startup();
    std::FILE* f = FileManager::open("ignore.lst", "rb");
    ASSERT_NE(f, nullptr);
    FileManager::close(f);
    std::filesystem::remove(dir / "hd/ignore.lst");

    seen.clear();
    EXPECT_EQ(FileManager::open("ignore.lst", "rb"), nullptr);
    EXPECT_TRUE(boxes.empty());
    std::vector<std::string> w = texts(NVREPORT_WARNING);
    // The first warning says that the recorded file has gone. The other three are those of an
    // ordinary miss, because open falls back to the full search.
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w[0], "FileManager::open: file '" + path("hd") + "/ignore.lst' was opened before, but is no longer there.\n");
    EXPECT_EQ(w[3], "FileManager::open: failed to open 'ignore.lst' with given mode 'rb' on any of paths in searchPaths, "
                    "even by ignoring case.\n");
    // The record outlives the deleted file, so the name keeps its one place in the table.
    EXPECT_EQ(FileManager::getNumOpenFiles(), 1);

    // Found again on another search path: the same record, now naming that file.
    writeFile("cd/client/ignore.lst", "bb");
    f = FileManager::open("ignore.lst", "rb");
    ASSERT_NE(f, nullptr);
    const OpenFileInfo* rec = FileManager::findOpenFileInfo("ignore.lst");
    EXPECT_EQ(std::string(rec->actualName), path("cd") + "/client/ignore.lst");
    // Counts the first open and this one; the failed attempt in between added nothing. The size is
    // taken anew as well, 2 bytes for "bb" after 1 for "a".
    EXPECT_EQ(rec->timesOpened, 2);
    EXPECT_EQ(rec->size, 2);
    EXPECT_EQ(FileManager::getNumOpenFiles(), 1);
    FileManager::close(f);

    // Writing makes the file again where the record names it.
    std::filesystem::remove(dir / "cd/client/ignore.lst");
    // The file is gone but its folder is still there, so mode "wb" can create it at the recorded
    // name. It appears in the CD folder, where the record last found it, and not in the first
    // search path.
    f = FileManager::open("ignore.lst", "wb");
    ASSERT_NE(f, nullptr);
    FileManager::close(f);
    EXPECT_TRUE(std::filesystem::exists(dir / "cd/client/ignore.lst"));
    EXPECT_EQ(rec->timesOpened, 3);

    // A whole folder removed (a character's desktop folder): no folder on any path, null.
    writeFile("hd/Desktop/acct/chardata.mul", "c");
    f = FileManager::open("Desktop\\acct\\chardata.mul", "rb");
    ASSERT_NE(f, nullptr);
    FileManager::close(f);
    std::filesystem::remove_all(dir / "hd/Desktop");
    // Writing does not create folders. With "Desktop" gone, neither the recorded name nor the name
    // on any search path can be created, so the result is null and no box appears.
    EXPECT_EQ(FileManager::open("Desktop\\acct\\chardata.mul", "wb"), nullptr);
    EXPECT_TRUE(boxes.empty());

    // openAbsolute has nowhere else to look.
    writeFile("abs.txt", "x");
    f = FileManager::openAbsolute(path("abs.txt").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    FileManager::close(f);
    std::filesystem::remove(dir / "abs.txt");
    seen.clear();
    EXPECT_EQ(FileManager::openAbsolute(path("abs.txt").c_str(), "rb"), nullptr);
    EXPECT_EQ(count(NVREPORT_WARNING, "FileManager::openAbsolute: failed to open '" + path("abs.txt") + "'.\n"), 1);
}

// A file that is still there but refuses the new mode keeps the fatal report.
TEST_F(FileManagerTest, AKnownNameThatCannotBeReopenedIsFatal) {
    writeSettings();
    writeFile("hd/a.txt", "x");
    FileManager::startup();
    std::FILE* f = FileManager::open("a.txt", "rb");
    ASSERT_NE(f, nullptr);
    FileManager::close(f);
    // The mode "q" makes the open fail although the file exists. That is what separates this case
    // from a deleted file, which gives a warning and null.
    EXPECT_THROW(FileManager::open("a.txt", "q"), FatalReport); // the runtime refuses the mode
    EXPECT_EQ(boxes.back(), "NVReport::fatal: |FileManager::open: file 'a.txt' was opened before, but cannot be opened "
                            "again. check for illegal access mode.\n");
    // openAbsolute searches the same table by given name, so it finds the record made by open and
    // fails on the reopen, with its own name in the text.
    EXPECT_THROW(FileManager::openAbsolute("a.txt", "q"), FatalReport);
    EXPECT_EQ(boxes.back(), "NVReport::fatal: |FileManager::openAbsolute: file 'a.txt' was opened before, but cannot be "
                            "opened again. check for illegal access mode.\n");
}

// The report lines of a start, an open through the search, a reopen, a short read and the table.
TEST_F(FileManagerTest, EveryStepIsReportedWithItsText) {
    writeSettings();
    writeFile("cd/client/hues.mul", "0123456789");
    FileManager::startup();
    const std::string hd = path("hd") + "/", cd = path("cd") + "/client/";
    std::vector<std::string> out = texts(NVREPORT_OUTPUT);
    // Each added path prints the whole list so far, so the lists grow from one entry to four, and
    // startup prints all four once more at the end. The comparison covers the complete sequence,
    // so an extra, missing or moved line fails the test.
    std::vector<std::string> expected = {
        "FileManager::startup: starting...\n",
        "FileManager::setHDPath: set HDPath to '" + hd + "'\n",
        "FileManager::addSearchPath: search paths are:\n", " " + hd + "\n",
        "FileManager::setCDPath: set CDPath to '" + cd + "'\n",
        "FileManager::addSearchPath: search paths are:\n", " " + hd + "\n", " " + cd + "\n",
        "FileManager::addSearchPath: search paths are:\n", " " + hd + "\n", " " + cd + "\n", " " + hd + "tutorial\\\n",
        "FileManager::addSearchPath: search paths are:\n", " " + hd + "\n", " " + cd + "\n", " " + hd + "tutorial\\\n",
        " " + cd + "tutorial\\\n",
        "FileManager::startup: search paths are:\n", " " + hd + "\n", " " + cd + "\n", " " + hd + "tutorial\\\n",
        " " + cd + "tutorial\\\n",
    };
    EXPECT_EQ(out, expected);

    seen.clear();
    std::FILE* f = FileManager::open("hues.mul", "rb");
    ASSERT_NE(f, nullptr);
    // The file lies in the CD folder, so the hard disk path is tried first and missed. That miss
    // is plain output; a warning comes only when all paths have failed, which is why the list of
    // warnings below stays empty.
    expected = {
        "FileManager::open: begin. filename='hues.mul'\n",
        "FileManager::open: finished searching list of opened files.\n",
        "FileManager::open: looking for file with name 'as-is' on all search paths.\n",
        "FileManager::open: trying to open '" + hd + "hues.mul' with mode 'rb'.\n",
        "FileManager::open: trying to open '" + cd + "hues.mul' with mode 'rb'.\n",
        "FileManager::addOpenFile: file '" + cd + "hues.mul' added to list. size is 10.\n",
        "FileManager::open: opened '" + cd + "hues.mul' with mode 'rb'.\n",
    };
    EXPECT_EQ(texts(NVREPORT_OUTPUT), expected);
    EXPECT_TRUE(texts(NVREPORT_WARNING).empty());

    seen.clear();
    char buf[16];
    // read returns whole items, not bytes: 10 / 4 gives 2, and the 2 bytes left over do not count
    // as a third. The shortfall is just a warning.
    EXPECT_EQ(FileManager::read(buf, 4, 3, f), 2u); // 10 bytes hold two items of 4
    EXPECT_EQ(count(NVREPORT_WARNING, "FileManager::read: items_read(2) != count(3)\n"), 1);
    // The stream in f is closed by this call, so from here on g is the valid handle for the file.
    std::FILE* g = FileManager::open("hues.mul", "rb");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(count(NVREPORT_WARNING, "FileManager::open: file '" + cd + "hues.mul' currently open. closing.\n"), 1);
    EXPECT_EQ(count(NVREPORT_OUTPUT, "FileManager::close: closing file '" + cd + "hues.mul'.\n"), 1);
    EXPECT_EQ(count(NVREPORT_OUTPUT, "FileManager::open: file 'hues.mul' now open 2 times.\n"), 1);
    EXPECT_EQ(FileManager::getOpenFileSize(g), 10);

    writeFile("abs.txt", "abc");
    seen.clear();
    // The full path is used as it stands, so there is one attempt and no line about search paths.
    std::FILE* a = FileManager::openAbsolute(path("abs.txt").c_str(), "rb");
    ASSERT_NE(a, nullptr);
    const std::string an = path("abs.txt");
    expected = {
        "FileManager::openAbsolute: begin. filename='" + an + "'\n",
        "FileManager::openAbsolute: finished searching list of opened files.\n",
        "FileManager::openAbsolute: looking for file with name 'as-is'.\n",
        "FileManager::openAbsolute: trying to open '" + an + "' with mode 'rb'.\n",
        "FileManager::addOpenFile: file '" + an + "' added to list. size is 3.\n",
        "FileManager::openAbsolute: opened '" + an + "' with mode 'rb'.\n",
    };
    EXPECT_EQ(texts(NVREPORT_OUTPUT), expected);
    FileManager::close(a);
    seen.clear();
    // open is given the same full path and finds the record openAbsolute made, so the count goes
    // to 2 and the path is not searched for below the search paths.
    a = FileManager::open(an.c_str(), "rb"); // one table for both
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(count(NVREPORT_OUTPUT, "FileManager::open: file '" + an + "' now open 2 times.\n"), 1);
    seen.clear();
    EXPECT_EQ(FileManager::openAbsolute(path("none.txt").c_str(), "rb"), nullptr);
    EXPECT_EQ(texts(NVREPORT_WARNING),
              std::vector<std::string>{"FileManager::openAbsolute: failed to open '" + path("none.txt") + "'.\n"});

    seen.clear();
    FileManager::reportOpenFiles();
    char line[2400];
    expected = {"FileManager::reportOpenFiles:\n",
                " open timesOpened         size numreads            givenName actualName\n"};
    // The row for hues.mul shows 2 openings, 10 bytes and 1 read. That read happened on the first
    // stream, so the read count is kept over a reopen. The row for abs.txt shows 2 openings, 3
    // bytes and no reads.
    std::snprintf(line, sizeof line, "  yes %11d %12d %8d %20s %s\n", 2, 10, 1, "hues.mul", (cd + "hues.mul").c_str());
    expected.push_back(line);
    std::snprintf(line, sizeof line, "  yes %11d %12d %8d %20s %s\n", 2, 3, 0, an.c_str(), an.c_str());
    expected.push_back(line);
    EXPECT_EQ(texts(NVREPORT_OUTPUT), expected);
    FileManager::close(g);
    FileManager::close(a);
    seen.clear();
    FileManager::reportOpenFiles();
    // Entries 0 and 1 are the title and the column heads, so entry 2 is the first record. Closed
    // files stay in the table and are listed with "no".
    EXPECT_EQ(texts(NVREPORT_OUTPUT)[2].substr(0, 5), "   no");

    seen.clear();
    FileManager::shutdown();
    out = texts(NVREPORT_OUTPUT);
    EXPECT_EQ(out.front(), "FileManager::shutdown: stopping...\n");
    EXPECT_EQ(out.back(), "FileManager::shutdown: stopped.\n");
}

TEST_F(FileManagerTest, OverLongNamesAndTablesAreFatalWithTheirTexts) {
    writeSettings();
    writeFile("hd/a.txt", "x");
    FileManager::startup();
    const std::string pre = "NVReport::fatal: |";
    // The same 1024 characters are refused first as the given name and then as the actual name;
    // each argument has its own check and text.
    std::string longName(1024, 'n');
    EXPECT_THROW(FileManager::addFile(longName.c_str(), "x", "rb", nullptr), FatalReport);
    EXPECT_EQ(boxes.back(), pre + "FileManager::addFile: strlen(given_filename) > SearchPathInfo::MAX_PATH_LENGTH. NV "
                                  "startup code needs to be re-designed so we can allocate memory here!\n");
    EXPECT_THROW(FileManager::addFile("x", longName.c_str(), "rb", nullptr), FatalReport);
    EXPECT_EQ(boxes.back(), pre + "FileManager::addFile: strlen(actual_filename) > SearchPathInfo::MAX_PATH_LENGTH. NV "
                                  "startup code needs to be re-designed so we can allocate memory here!\n");
    EXPECT_THROW(FileManager::addFile("x", "x", "rb+ccs=x", nullptr), FatalReport);
    EXPECT_EQ(boxes.back(), pre + "FileManager::addFile: strlen(access_mode) > SearchPathInfo::MAX_ACCESS_MODE_LENGTH. "
                                  "NV startup code needs to be re-designed so we can allocate memory here!\n");
    // The length checks come before a record is added, so the three refused calls leave the table
    // empty.
    EXPECT_EQ(FileManager::getNumOpenFiles(), 0);
    std::string longPath(512, 'a');
    EXPECT_THROW(FileManager::addSearchPath(longPath.c_str()), FatalReport);
    EXPECT_EQ(boxes.back(), pre + "FileManager::addSearchPath: strlen(new_path) >= SearchPathInfo::MAX_PATH_LENGTH. NV "
                                  "startup code needs to be re-designed so we can allocate memory here!\n");
    // The address of an int stands for a handle the table does not know. getOpenFileSize has to
    // find it by comparing addresses and must not use it as a stream.
    int dummy = 0;
    EXPECT_THROW(FileManager::getOpenFileSize(reinterpret_cast<std::FILE*>(&dummy)), FatalReport);
    EXPECT_EQ(boxes.back(), pre + "FileManager::getOpenFileSize: file not found.\n");

    // The thousandth distinct name ends the program (999 are usable).
    for (int i = 0; i < 999; ++i) FileManager::addFile(("name" + std::to_string(i)).c_str(), "x", "rb", nullptr);
    EXPECT_EQ(FileManager::getNumOpenFiles(), 999);
    EXPECT_THROW(FileManager::addFile("last", "x", "rb", nullptr), FatalReport);
    EXPECT_EQ(boxes.back(), pre + "FileManager::addOpenFile: numOpenFiles >= MAX_OPEN_FILES. NV startup code needs to "
                                  "be re-designed so we can allocate memory here!\n");
}

TEST_F(FileManagerTest, CdValueTooLongAndLazyGettersHaveTheirTexts) {
    writeSettings();
    // The rest of the settings is valid, so startup gets past the install folder and fails just
    // when it sets the CD path.
    nvplatform::Settings::set("InstCDPath", std::string(1023, 'c'));
    EXPECT_THROW(FileManager::startup(), FatalReport);
    EXPECT_EQ(boxes.back(), "NVReport::fatal: |FileManager::setCDPath: temp >= MAX_CD_PATH_LENGTH.\n");
    // A start that ended half way leaves the manager initialised; a whole start and shutdown
    // clear both flags again.
    writeSettings();
    FileManager::startup();
    FileManager::shutdown();
    seen.clear();
    // Called for its side effect alone: a getter on a stopped manager starts it and warns under
    // its own name. The shutdown before each of the following calls is what makes that call start
    // the manager again.
    FileManager::getHDPath();
    EXPECT_EQ(count(NVREPORT_WARNING,
                    "FileManager::getHDPath: had to startup FileManager. NV startup code needs to be re-designed!\n"),
              1);
    FileManager::shutdown();
    seen.clear();
    FileManager::getCDPath();
    EXPECT_EQ(count(NVREPORT_WARNING,
                    "FileManager::getCDPath: had to startup FileManager. NV startup code needs to be re-designed!\n"),
              1);
    FileManager::shutdown();
    seen.clear();
    // The file does not exist, but the start comes before the search, so the warning is written
    // even though the result is null.
    EXPECT_EQ(FileManager::openAbsolute(path("none").c_str(), "rb"), nullptr);
    EXPECT_EQ(count(NVREPORT_WARNING, "FileManager::openAbsolute: had to startup FileManager. NV startup code needs to "
                                      "be re-designed!\n"),
              1);
}

} // namespace
