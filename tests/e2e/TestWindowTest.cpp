// The host window of the control tests: it opens on top of the running program's first screen in
// its own colour, a control placed in it takes the host's coordinates, and clicks and typing
// through the event queue reach the control.
#include <gtest/gtest.h>

#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "support/TestWindow.h"

namespace {

TEST(TestWindowE2E, HostsAControlThatTakesClicksAndTyping) {
    nvtest::TestWindow window;
    ASSERT_TRUE(window.Start());
    auto* field = window.Place(new CInputControlGump(20, 30, window.Host(), 200, 24, kInputText, 20, 1, 0, 1, 0, 0));
    ASSERT_TRUE(window.ReadFrame());
    EXPECT_EQ(window.Pixel(nullptr, 5, 5), window.Background());
    EXPECT_EQ(window.Count(nullptr, 300, 200, 400, 300, window.Background()), 100 * 100);

    window.Click(field, 10, 10);
    ASSERT_EQ(CGumpManager::focusGump, field);
    const auto before = window.Area(field, 0, 0, 200, 24);
    window.Type("abc");
    EXPECT_STREQ(field->text, "abc");
    ASSERT_TRUE(window.SaveFrame("typed"));
    EXPECT_NE(window.Area(field, 0, 0, 200, 24), before);
    EXPECT_EQ(window.Stop(), 0);
}

} // namespace
