#include "core/NVReport.h"

#include "platform/InstanceSlots.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace {
struct Captured {
    NVReportLevel level;
    std::string text;
};

class NVReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("nvreport-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        // The instance slots live in the test's own folder, not beside a running client's.
        ::setenv("NORVANE_RUNTIME_DIR", dir.c_str(), 1);
        NVReport::resetForTests();
        NVReport::setLogFolder(dir.string());
        NVReport::setSink([this](NVReportLevel l, const std::string& t) { seen.push_back({l, t}); });
        NVReport::setBoxHook([this](const std::string& t, const std::string& c) { boxes.push_back(c + t); });
        NVReport::setExitHook([](int code) { throw code; });
    }
    void TearDown() override {
        NVReport::setSink(nullptr);
        NVReport::setBoxHook(nullptr);
        NVReport::setExitHook(nullptr);
        NVReport::resetForTests();
        ::unsetenv("NORVANE_RUNTIME_DIR");
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::vector<Captured> seen;
    std::vector<std::string> boxes;
};

TEST_F(NVReportTest, LevelWordsDecideBoxAndExit) {
    struct Row {
        NVReportLevel level;
        int word;
        bool box, exits;
    } rows[] = {
        {NVREPORT_FATAL, 0x3F, true, true},       {NVREPORT_ERROR, 0x1F, false, false},
        {NVREPORT_WARNING, 0x15, false, false},   {NVREPORT_MESSAGE, 0x15, false, false},
        {NVREPORT_OUTPUT, 0x15, false, false},
    };
    for (auto& r : rows) {
        int w = NVReport::levelWord(r.level);
        EXPECT_EQ(w, r.word);
        EXPECT_EQ(NVReport::showsBox(w), r.box);
        EXPECT_EQ(NVReport::endsProgram(w), r.exits);
    }
}

TEST_F(NVReportTest, ReportBeforeStartKeepsItsOwnText) {
    NVReport::error("the %s report\n", "first");
    ASSERT_GE(seen.size(), 2u);
    bool sawStartWarning = false;
    for (auto& c : seen)
        if (c.text == "NVReport::outputText: had to call 'start'\n") sawStartWarning = true;
    EXPECT_TRUE(sawStartWarning);
    EXPECT_EQ(seen.back().text, "the first report\n");
    EXPECT_EQ(seen.back().level, NVREPORT_ERROR);
}

TEST_F(NVReportTest, LongTextIsCutAt2047) {
    NVReport::start();
    std::string big(3000, 'x');
    NVReport::message("%s", big.c_str());
    EXPECT_EQ(seen.back().text.size(), 2047u);
}

TEST_F(NVReportTest, FatalShowsBoxAndTakesTheExitPath) {
    NVReport::start();
    EXPECT_THROW(NVReport::fatal("boom\n"), int);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "NVReport::fatal: boom\n");
}

TEST_F(NVReportTest, ReportAfterStopCreatesErrataOnce) {
    NVReport::start();
    NVReport::stop();
    NVReport::warning("late one\n");
    NVReport::warning("late two\n");
    int created = 0;
    for (auto& c : seen)
        if (c.text.find("look in file 'NVErrata") != std::string::npos) ++created;
    EXPECT_EQ(created, 1);
    EXPECT_TRUE(std::filesystem::exists(NVReport::logFileName()));
}

TEST_F(NVReportTest, SecondClientNumbersItsLogAndErrataOne) {
    ASSERT_EQ(nvplatform::AcquireInstanceSlot("NVReport::startup"), 0); // the client already running
    NVReport::start();
    EXPECT_EQ(NVReport::getInstanceCount(), 1);
    EXPECT_EQ(std::filesystem::path(NVReport::logFileName()).filename(), "NVReport1.log");
    EXPECT_TRUE(std::filesystem::exists(dir / "NVReport1.log"));
    NVReport::stop();
    NVReport::message("after the stop\n");
    EXPECT_EQ(std::filesystem::path(NVReport::logFileName()).filename(), "NVErrata1.log");
    EXPECT_TRUE(std::filesystem::exists(dir / "NVErrata1.log"));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(NVReportTest, LockThatCannotBeMadeShowsItsBoxAndKeepsCountZero) {
    ::setenv("NORVANE_RUNTIME_DIR", (dir / "missing").c_str(), 1);
    NVReport::start();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "NVReport::startup:Cannot CreateMutex.");
    EXPECT_EQ(NVReport::getInstanceCount(), 0);
    EXPECT_EQ(std::filesystem::path(NVReport::logFileName()).filename(), "NVReport0.log");
}
} // namespace
