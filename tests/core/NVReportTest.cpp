#include "core/NVReport.h"

#include "core/ExitPath.h"
#include "platform/InstanceSlots.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <list>
#include <fstream>
#include <sstream>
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
        NVReport::setClockForTests([this] { return clock; });
    }
    void TearDown() override {
        NVReport::setClockForTests(nullptr);
        NVReport::setSizeCapForTests(0);
        NVReport::setFatalContext(nullptr);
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
    unsigned clock = 5000;

    static std::string readFile(const std::string& path) {
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static int count(const std::string& hay, const std::string& needle) {
        int n = 0;
        for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
        return n;
    }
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

TEST_F(NVReportTest, FatalShowsBoxAndTakesTheExitPathWithAFailureCode) {
    NVReport::start();
    int code = 0;
    try {
        NVReport::fatal("boom\n");
    } catch (int c) {
        code = c;
    }
    EXPECT_NE(code, 0); // a script must see the failure
    EXPECT_EQ(code, kFatalExitCode);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "NVReport::fatal: boom\n");
}

// The flood of one warning per item per rectangle per frame: each distinct report is written
// once, then its repeats are counted and summed up at most once a second, and at the stop.
TEST_F(NVReportTest, RepeatedReportsAreCountedAndSummedUpOnceASecond) {
    NVReport::start();
    const std::string log = NVReport::logFileName();
    NVReport::warning("no art for item %d\n", 5);  // first seen at 5000: written
    NVReport::warning("no art for item %d\n", 7);  // another first seen: written
    for (int i = 0; i < 99; ++i) {               // 5000..5990: counted only
        clock = 5000 + static_cast<unsigned>(i) * 10;
        NVReport::warning("no art for item %d\n", 5);
        NVReport::warning("no art for item %d\n", 7);
    }
    std::string text = readFile(log);
    EXPECT_EQ(count(text, "NVReport::warning: no art for item 5\n"), 1);
    EXPECT_EQ(count(text, "repeated"), 0);

    clock = 6000; // a second after the first line: the 100th of item 5 brings its summary,
    NVReport::warning("no art for item %d\n", 5); // and item 7's count goes out with it
    text = readFile(log);
    EXPECT_EQ(count(text, "repeated 100 times: NVReport::warning: no art for item 5\n"), 1);
    EXPECT_EQ(count(text, "repeated 99 times: NVReport::warning: no art for item 7\n"), 1);

    clock = 6500; // half a second later: counted, not written
    NVReport::warning("no art for item %d\n", 5);
    NVReport::warning("no art for item %d\n", 5);
    NVReport::message("a new report\n"); // first seen: written at once
    NVReport::stop();                     // the stop sums up what is still counted
    text = readFile(log);
    EXPECT_EQ(count(text, "NVReport::message: a new report\n"), 1);
    EXPECT_EQ(count(text, "repeated 2 times: NVReport::warning: no art for item 5\n"), 1);
    EXPECT_EQ(count(text, "repeated 99 times: NVReport::warning: no art for item 7\n"), 1);
    EXPECT_LT(text.find("a new report"), text.find("repeated 2 times"));
}

// A burst that ends is summed up by the next other report a second or more later, ahead of
// it, not kept back to the end of the run; a report that keeps coming is summed up at most
// once a second however many others come between.
TEST_F(NVReportTest, EndedBurstIsSummedUpByTheNextReportAfterASecond) {
    NVReport::start();
    const std::string log = NVReport::logFileName();
    for (int i = 0; i < 50; ++i) NVReport::warning("no art for item 9\n"); // at 5000
    clock = 5400;
    NVReport::message("step one\n"); // under a second: still counted
    EXPECT_EQ(count(readFile(log), "repeated"), 0);
    clock = 6100;
    NVReport::message("step two\n");
    std::string text = readFile(log);
    EXPECT_EQ(count(text, "repeated 49 times: NVReport::warning: no art for item 9\n"), 1);
    EXPECT_LT(text.find("repeated 49 times"), text.find("step two"));

    // Two reports taking turns for three seconds, every 10 ms: one summary line each a second.
    for (unsigned t = 6100; t < 9100; t += 10) {
        clock = t;
        NVReport::warning("turn a\n");
        NVReport::warning("turn b\n");
    }
    text = readFile(log);
    EXPECT_EQ(count(text, "NVReport::warning: turn a\n"), 1 + 2); // first seen, then at 7100 and 8100
    EXPECT_EQ(count(text, "NVReport::warning: turn b\n"), 1 + 2);
    NVReport::stop();
    text = readFile(log);
    EXPECT_EQ(count(text, "no art for item 9"), 2); // nothing more of the ended burst
    EXPECT_EQ(count(text, "NVReport::warning: turn a\n"), 4); // the rest of its count at the stop
}

// The counts are kept for the 512 reports used last: one more distinct report drops the one
// unused longest, whose count goes out as it is dropped; a report used again stays counted.
TEST_F(NVReportTest, TheReportUnusedLongestIsDroppedWithItsCount) {
    NVReport::start();
    const std::string log = NVReport::logFileName();
    NVReport::warning("keep\n");
    NVReport::warning("dropped\n");
    NVReport::warning("dropped\n"); // one repeat counted
    for (int i = 0; i < 300; ++i) NVReport::warning("first %d\n", i);
    NVReport::warning("keep\n"); // used again: now the newest
    // 302 distinct reports so far; 300 more make 602: the 90 unused longest go, "dropped" first.
    for (int i = 0; i < 300; ++i) NVReport::warning("second %d\n", i);
    std::string text = readFile(log);
    EXPECT_EQ(count(text, "repeated 1 times: NVReport::warning: dropped\n"), 1);
    EXPECT_EQ(count(text, "repeated"), 1); // the other dropped ones had no repeats
    NVReport::warning("keep\n");    // still counted: not written again
    NVReport::warning("dropped\n"); // new again: written
    NVReport::warning("first 0\n"); // dropped too: written again
    NVReport::stop();
    text = readFile(log);
    EXPECT_EQ(count(text, "NVReport::warning: keep\n"), 2); // its line, and its count at the stop
    EXPECT_EQ(count(text, "repeated 2 times: NVReport::warning: keep\n"), 1);
    EXPECT_EQ(count(text, "NVReport::warning: dropped\n"), 3);
    EXPECT_EQ(count(text, "NVReport::warning: first 0\n"), 2);
    EXPECT_EQ(count(text, "NVReport::warning: second 299\n"), 1);
}

// A long mix of new and repeated reports, against a plain model of the table: the 512 used
// last are kept in order of use, each counting its repeats; the one unused longest goes out
// with its count when a new one comes, and the stop sums up the rest in that order.
TEST_F(NVReportTest, AFloodOfReportsKeepsTheLastUsedInOrderWithTheirCounts) {
    NVReport::start();
    const std::string log = NVReport::logFileName();
    std::string expected = readFile(log);
    // What the log holds so far are reports too (the start's messages), oldest first.
    std::list<std::pair<std::string, long>> model;
    for (size_t at = 0; at < expected.size();) {
        size_t end = expected.find('\n', at);
        model.emplace_back(expected.substr(at, end + 1 - at), 0);
        at = end + 1;
    }
    auto report = [&](const std::string& key) {
        auto it = std::find_if(model.begin(), model.end(), [&](const auto& e) { return e.first == key; });
        if (it != model.end()) {
            ++it->second;
            model.splice(model.end(), model, it);
            return;
        }
        if (model.size() >= 512) {
            if (model.front().second) expected += "repeated " + std::to_string(model.front().second) + " times: " + model.front().first;
            model.pop_front();
        }
        model.emplace_back(key, 0);
        expected += key;
    };
    uint32_t lcg = 12345;
    for (int i = 0; i < 6000; ++i) {
        lcg = lcg * 1103515245u + 12345u;
        const int k = static_cast<int>((lcg >> 8) % 1200);
        NVReport::warning("flood %d\n", k);
        report("NVReport::warning: flood " + std::to_string(k) + "\n");
    }
    ASSERT_EQ(readFile(log), expected);
    NVReport::stop();
    report("NVReport::message: NVReport: stopping...\n");
    for (const auto& e : model)
        if (e.second) expected += "repeated " + std::to_string(e.second) + " times: " + e.first;
    EXPECT_EQ(readFile(log), expected);
}

TEST_F(NVReportTest, FatalReportsAreNeverFoldedAndSayWhatWasLookedFor) {
    NVReport::start();
    NVReport::setFatalContext([] { return std::string("settings file '/x/settings.ini'"); });
    NVReport::warning("same\n");
    NVReport::warning("same\n");
    for (int i = 0; i < 2; ++i) EXPECT_THROW(NVReport::fatal("cannot open '%s'.\n", "fonts.mul"), int);
    const std::string text = readFile(NVReport::logFileName());
    EXPECT_EQ(count(text, "NVReport::fatal: cannot open 'fonts.mul'.\n"), 2);
    EXPECT_EQ(count(text, "NVReport: looked for: settings file '/x/settings.ini'\n"), 2);
    // The repeat counted before the first fatal is written ahead of it.
    EXPECT_LT(text.find("repeated 1 times: NVReport::warning: same"), text.find("NVReport::fatal"));
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "NVReport::fatal: cannot open 'fonts.mul'.\n"); // the box keeps its own text
}

TEST_F(NVReportTest, FullLogMovesAsideAndStartsAfresh) {
    const long cap = 400;
    NVReport::setSizeCapForTests(cap);
    NVReport::start();
    const std::string log = NVReport::logFileName();
    for (int i = 0; i < 60; ++i) NVReport::warning("distinct report number %03d\n", i);
    const std::string older = log + ".1";
    ASSERT_TRUE(std::filesystem::exists(older));
    EXPECT_LE(static_cast<long>(std::filesystem::file_size(log)), cap);
    EXPECT_LE(static_cast<long>(std::filesystem::file_size(older)), cap);
    const std::string text = readFile(log);
    EXPECT_NE(text.find("distinct report number 059\n"), std::string::npos); // the newest is kept
    EXPECT_NE(text.find("its earlier part is in '" + older + "'"), std::string::npos);
    // Only one older part is kept: the folder holds the log and its one predecessor.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind("NVReport", 0) == 0) ++files;
    EXPECT_EQ(files, 2);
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

// Runs of the program one after another in one process, each with its log folder: each run's
// lines go to a log of its own there, and a report after a run's stop still goes to that run's
// errata file, which no later run writes into.
TEST_F(NVReportTest, EachRunOfTheProgramInOneProcessHasALogOfItsOwn) {
    const std::filesystem::path folders[3] = {dir / "first", dir / "second", dir / "third"};
    const char* lines[3] = {"line of run 1\n", "line of run 2\n", "line of run 3\n"};
    for (int run = 0; run < 3; ++run) {
        std::filesystem::create_directories(folders[run]);
        NVReport::setLogFolder(folders[run].string());
        NVReport::beginRun();
        EXPECT_EQ(NVReport::logFileName(), (folders[run] / "NVReport0.log").string()) << run;
        NVReport::warning("%s", lines[run]);
        NVReport::stop();
        if (run == 0) NVReport::warning("after the first stop\n");
    }
    for (int run = 0; run < 3; ++run) {
        const std::string log = readFile((folders[run] / "NVReport0.log").string());
        for (int other = 0; other < 3; ++other)
            EXPECT_EQ(count(log, lines[other]), other == run ? 1 : 0) << run << " " << other;
    }
    const std::string errata = readFile((folders[0] / "NVErrata0.log").string());
    EXPECT_EQ(count(errata, "after the first stop"), 1);
    EXPECT_EQ(count(errata, "line of run"), 0);
    EXPECT_FALSE(std::filesystem::exists(folders[1] / "NVErrata0.log"));
    EXPECT_EQ(NVReport::getInstanceCount(), 0);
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
