/*
 * Drives the browser launcher from address check to running child process. Two table tests call
 * the address filter and the command splitter directly; the others share a fixture that points the
 * settings, the log folder and the report sink at a temporary folder of their own and uses a shell
 * script as the browser. That script writes the arguments it received to args.txt, so a test that
 * starts it has to wait for the child before it reads the file.
 */
#include "platform/Browser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "core/NVReport.h"
#include "platform/Settings.h"

namespace fs = std::filesystem;
using nvplatform::Browser;
using nvplatform::Process;
using nvplatform::Settings;

namespace {

class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel runs apart and the test name keeps tests of one run apart.
        // Clearing the folder first matters because process ids come round again: a leftover
        // args.txt would pass for output of this test.
        dir = fs::temp_directory_path() /
              ("nvbrowser-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        Settings::setPathForTests((dir / "settings.ini").string());
        Browser::setDesktopOpenerForTests(std::string()); // never the real desktop opener
        NVReport::setLogFolder(dir.string());
        // The sink captures this, so TearDown has to take it out before the fixture is destroyed.
        // Texts are joined without a separator, which is enough for searching them.
        NVReport::setSink([this](NVReportLevel, const std::string& t) { reports += t; });
        // A fake browser: writes each argument it got on a line of its own.
        fake = (dir / "fake browser").string();
        // The stream is a temporary and closes at the end of the statement, so the script is
        // complete, and no longer open for writing, when it is run. Its redirection creates
        // args.txt even when there are no arguments.
        std::ofstream(fake) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                            << (dir / "args.txt").string() << "\"\n";
        ::chmod(fake.c_str(), 0755);
    }
    void TearDown() override {
        NVReport::setSink(nullptr);
        Browser::setDesktopOpenerForTests(std::nullopt);
        Settings::setPathForTests("");
        fs::remove_all(dir);
    }
    // The lookup has two steps: the extension names a class, and the class holds the command.
    // Tests that need a broken lookup set these two entries themselves.
    void registerCommand(const std::string& command) {
        Settings::set("Classes/.html", "htmlfile");
        Settings::set("Classes/htmlfile/shell/open/command", command);
    }
    // Gives an empty string when the script has not run, since a stream that failed to open yields
    // no characters.
    std::string argsSeen() {
        std::ifstream in(dir / "args.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
    std::string fake;
    std::string reports;
};

TEST(BrowserAddress, OnlyHttpAndHttpsWithAHost) {
    struct Row {
        const char* address;
        bool ok;
    } rows[] = {
        {"http://example.com", true},
        {"https://example.com/a?b=c&d=e#f", true},
        {"HTTPS://Example.com/", true},
        {"http://x/$(touch%20y);`z`|w", true}, // harmless as one argument
        {"file:///etc/passwd", false},
        {"/etc/passwd", false},
        {"example.com", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com", false},
        {"mailto:a@b.c", false},
        {"http:", false},
        {"http://", false},
        {"http:///etc/passwd", false},
        {"https:example.com", false},
        {" http://example.com", false},
        {"http://example.com/\nsecond", false},
        {"http://example.com/\x1b[2J", false},
        {"http://example.com/a b", false},
        {"http://example.com/\x7f", false},
        {"", false},
    };
    // A refusal must also give its reason; for an accepted address the text is not looked at.
    for (auto& r : rows) {
        std::string why;
        EXPECT_EQ(Browser::isSafeAddress(r.address, &why), r.ok) << r.address;
        if (!r.ok) {
            EXPECT_FALSE(why.empty());
        }
    }
}

TEST(BrowserCommand, PlaceholderCutOrAddressAppendedAsItsOwnArgument) {
    const std::string url = "http://example.com/x";
    struct Row {
        const char* command;
        std::vector<std::string> want;
    } rows[] = {
        // Without the quoted placeholder the command is used whole.
        {"/usr/bin/browser", {"/usr/bin/browser", url}},
        {"/usr/bin/browser --new-window", {"/usr/bin/browser", "--new-window", url}},
        {"/usr/bin/browser %1", {"/usr/bin/browser", "%1", url}},
        // Cut at the first blank + quoted placeholder; what follows it is dropped.
        {"/usr/bin/browser \"%1\"", {"/usr/bin/browser", url}},
        {"\"/opt/my browser/run\" -osint -url \"%1\" --extra", {"/opt/my browser/run", "-osint", "-url", url}},
        {"/usr/bin/browser \"%1\" \"%1\"", {"/usr/bin/browser", url}},
    };
    // In the row with --extra the command is cut before the blank and the quoted placeholder, the
    // rest splits into three arguments with the quotes around the path dropped, and the address
    // becomes the fourth.
    for (auto& r : rows) EXPECT_EQ(Browser::buildArgv(r.command, url), r.want) << r.command;
}

TEST_F(BrowserTest, RegisteredCommandGetsTheAddressAsOneArgument) {
    // The path of the script contains a blank, so without the quotes it would be split into two
    // arguments.
    registerCommand("\"" + fake + "\" --flag \"%1\"");
    const std::string url = "https://example.com/p?a=1&b=$(touch%20x);c";
    int pid = Browser::open(url, "");
    ASSERT_GT(pid, 0);
    ASSERT_EQ(Process::wait(pid, 5000), 0);
    // One line for each argument: had the address been split, there would be more lines, and had a
    // shell seen it, the $(...) and the semicolon would not come through unchanged.
    EXPECT_EQ(argsSeen(), "--flag\n" + url + "\n");
}

TEST_F(BrowserTest, DesktopOpenerIsUsedWhenNoClassIsRegistered) {
    Browser::setDesktopOpenerForTests(fake);
    auto cmd = Browser::findOpenCommand();
    ASSERT_TRUE(cmd);
    int pid = Browser::open("http://example.com", "");
    ASSERT_GT(pid, 0);
    ASSERT_EQ(Process::wait(pid, 5000), 0);
    EXPECT_EQ(argsSeen(), "http://example.com\n");
}

TEST_F(BrowserTest, NoBrowserGivesNoCommand) {
    // Nothing registered and no desktop opener.
    EXPECT_FALSE(Browser::findOpenCommand());
    // A class without a command, an empty command, a class name that climbs out, a command
    // longer than its 260 bytes.
    Settings::set("Classes/.html", "htmlfile");
    EXPECT_FALSE(Browser::findOpenCommand());
    Settings::set("Classes/htmlfile/shell/open/command", "");
    EXPECT_FALSE(Browser::findOpenCommand());
    Settings::set("Classes/.html", "../HWProfile");
    EXPECT_FALSE(Browser::findOpenCommand());
    // The valid class name has to be back before the length cases, or they would fail because of
    // the name and prove nothing about the limit.
    Settings::set("Classes/.html", "htmlfile");
    // "/bin/" is 5 bytes, so 5 + 256 = 261 is one too many, while 5 + 255 below makes 260.
    Settings::set("Classes/htmlfile/shell/open/command", "/bin/" + std::string(256, 'b'));
    EXPECT_FALSE(Browser::findOpenCommand());
    Settings::set("Classes/htmlfile/shell/open/command", "/bin/" + std::string(255, 'b'));
    EXPECT_TRUE(Browser::findOpenCommand()) << "exactly 260 bytes still fits";

    Process::StartError err;
    // The class still has its usable command here; without the extension entry nothing leads to
    // it.
    Settings::remove("Classes/.html");
    EXPECT_EQ(Browser::open("http://example.com", "", &err), -1);
    EXPECT_EQ(err, Process::StartError::NoProgram);
}

TEST_F(BrowserTest, RefusedAddressesNeverStartTheBrowser) {
    // A working command is registered so that the refusals below can't be put down to a missing
    // browser.
    registerCommand("\"" + fake + "\" \"%1\"");
    for (const char* bad : {"file:///etc/passwd", "/etc/passwd", "--help", "smb://host/share",
                            "http://a\nb", "http://"}) {
        // Emptied for each address, so that an earlier refusal can't satisfy the search for this
        // one.
        reports.clear();
        EXPECT_EQ(Browser::open(bad, ""), -1) << bad;
        EXPECT_NE(reports.find("address refused"), std::string::npos) << bad;
    }
    EXPECT_FALSE(fs::exists(dir / "args.txt"));
}

} // namespace
