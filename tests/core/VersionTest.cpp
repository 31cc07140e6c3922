/*
 * Checks the text that ShowClientVersion leaves in the TextManager journal, and the whole-number
 * clock speed that GetCpuClockMHzFrom reads from a cpuinfo-style file.
 */
#include "core/Version.h"

#include "comms/TextManager.h"
#include "support/SystemMessageFont.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {
TEST(Version, ShowsTheVersionAsASystemMessage) {
    nvtest::SystemMessageFont font;
    TextManager::journal.clear();
    ShowClientVersion();
    ASSERT_EQ(TextManager::journal.size(), 1u);
    EXPECT_EQ(TextManager::Texts()[0], "NV Version 1.26.4a.");
}

TEST(Version, CpuClockFromCpuInformation) {
    const std::string path = ::testing::TempDir() + "/cpuinfo-test";
    // 2394.562 rounds up to 2395, the first of several processors counts, and a missing or
    // unreadable value gives 0.
    struct Row {
        const char* text;
        int mhz;
    } rows[] = {
        {"processor\t: 0\nmodel name\t: Some CPU\ncpu MHz\t\t: 2394.562\ncache size\t: 512 KB\n", 2395},
        {"processor\t: 0\ncpu MHz\t\t: 800.000\nprocessor\t: 1\ncpu MHz\t\t: 3600.000\n", 800},
        {"processor\t: 0\nBogoMIPS\t: 48.00\n", 0},
        {"cpu MHz\t\t: garbage\n", 0},
        {"", 0},
    };
    for (const Row& r : rows) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the next line reads it; each opening truncates the previous row.
        std::ofstream(path) << r.text;
        EXPECT_EQ(GetCpuClockMHzFrom(path.c_str()), r.mhz) << r.text;
    }
    EXPECT_EQ(GetCpuClockMHzFrom("/nonexistent/cpuinfo"), 0);
    std::remove(path.c_str());
}
} // namespace
