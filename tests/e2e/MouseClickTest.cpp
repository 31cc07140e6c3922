// Mouse input through the whole program: events from the platform queue become the window
// messages, MouseManager hands them to the gump under the pointer, and a button clicked at its
// screen position runs its callback on its owner.
#include <gtest/gtest.h>

#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/MouseManager.h"
#include "support/ProgramDriver.h"

namespace {
using nvtest::InputStep;

// A window with one hot-spot button at (20, 10) .. (79, 39) of its own area.
struct Panel : CGump {
    Panel() : CGump(200, 150, nullptr, nullptr, 1, 120, 80) {
        button = new CButtonGump(20, 10, 79, 39, this, 0, 0, static_cast<GumpButtonCallback>(&Panel::Clicked), 0);
        CGumpManager::AddGump(button, this);
    }
    bool UsesColorKey() const override { return false; }
    // As every window does: a press on its background ends with the capture released.
    void OnLButtonUp(int, int) override { MouseManager::SetCapture(nullptr); }
    void Clicked() { ++clicks; }
    CButtonGump* button = nullptr;
    int clicks = 0;
};

TEST(MouseClickE2E, ButtonClickedByItsScreenPositionRunsItsCallback) {
    nvtest::ProgramDriver program;
    ASSERT_TRUE(program.Start());
    auto* panel = new Panel;
    CGumpManager::AddGump(panel, nullptr);

    // Pressed and released off the button: nothing.
    program.Run({InputStep::Move(205, 155), InputStep::Press(), InputStep::Release(), InputStep::Wait(1)});
    EXPECT_EQ(panel->clicks, 0);

    program.Run({InputStep::Move(250, 170), InputStep::Wait(1)});
    EXPECT_EQ(CGumpManager::mouseonGump, panel->button) << "hovered at the tick";
    program.Run({InputStep::Press()});
    EXPECT_EQ(MouseManager::pCapture, panel->button);
    program.Run({InputStep::Release(), InputStep::Wait(1)});
    EXPECT_EQ(panel->clicks, 1);
    EXPECT_EQ(MouseManager::pCapture, nullptr) << "the button let the capture go";
    ASSERT_TRUE(program.SaveFrame());
    EXPECT_EQ(program.Pixel(250, 170), 0x7C1F) << "the cursor's hot point over the button";

    // Pressed on the button and released away from it: the capture brings the release to the
    // button, which clicks wherever the pointer is.
    program.Run({InputStep::Press(), InputStep::Move(400, 400), InputStep::Wait(1)});
    EXPECT_EQ(MouseManager::pCapture, panel->button);
    program.Run({InputStep::Release(), InputStep::Wait(1)});
    EXPECT_EQ(panel->clicks, 2);
    EXPECT_EQ(program.Stop(), 0);
}
} // namespace
