#include "core/MonochromeMonitor.h"

#include "core/NVReport.h"

#include <gtest/gtest.h>

namespace {
class MonochromeMonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        NVReport::resetForTests();
        NVReport::setLogFolder(::testing::TempDir());
        MonochromeMonitor::resetForTests();
        MonochromeMonitor::startup();
    }
    void TearDown() override { NVReport::resetForTests(); }
    static void put(const char* s) {
        for (; *s; ++s) MonochromeMonitor::putchar(*s);
    }
};

TEST_F(MonochromeMonitorTest, StartupBlanksTheScreenAndHomes) {
    EXPECT_EQ(MonochromeMonitor::charAt(0, 0), ' ');
    EXPECT_EQ(MonochromeMonitor::charAt(79, 24), ' ');
    EXPECT_EQ(MonochromeMonitor::attributeAt(40, 12), 7);
    EXPECT_EQ(MonochromeMonitor::cursorColumn(), 0);
    EXPECT_EQ(MonochromeMonitor::cursorLine(), 0);
}

TEST_F(MonochromeMonitorTest, WritesWrapsAndScrolls) {
    MonochromeMonitor::setMode(2);
    EXPECT_TRUE(MonochromeMonitor::scrolling());
    put("ab\ncd");
    EXPECT_EQ(MonochromeMonitor::charAt(1, 0), 'b');
    EXPECT_EQ(MonochromeMonitor::charAt(1, 1), 'd');
    // Fill to the last line; the line feed past it scrolls everything up by one.
    for (int i = 0; i < 23; ++i) put("\n");
    EXPECT_EQ(MonochromeMonitor::cursorLine(), 24);
    put("z\n");
    EXPECT_EQ(MonochromeMonitor::cursorLine(), 24);
    EXPECT_EQ(MonochromeMonitor::cursorColumn(), 0);
    EXPECT_EQ(MonochromeMonitor::charAt(1, 0), 'd'); // "cd" moved up from line 1
    EXPECT_EQ(MonochromeMonitor::charAt(0, 23), 'z');
    EXPECT_EQ(MonochromeMonitor::charAt(0, 24), ' ');

    MonochromeMonitor::setMode(1); // without scrolling the cursor goes home instead
    EXPECT_FALSE(MonochromeMonitor::scrolling());
    put("\n");
    EXPECT_EQ(MonochromeMonitor::cursorLine(), 0);
}

TEST_F(MonochromeMonitorTest, ColumnEightyWrapsToTheNextLine) {
    for (int i = 0; i < 80; ++i) MonochromeMonitor::putchar('x');
    // The 80th character fills column 79 and wraps at once, without waiting for another one.
    EXPECT_EQ(MonochromeMonitor::cursorColumn(), 0);
    EXPECT_EQ(MonochromeMonitor::cursorLine(), 1);
}
} // namespace
