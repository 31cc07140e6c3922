// The resize handle through the whole program: the journal opened from the paperdoll, its resize
// button clicked, the white outline following the pointer down, a click ending it with the new
// height (the width kept); dragged past the screen's foot it stops 20 pixels above it, dragged
// above the window it keeps the smallest height 220; the skills window's button works the same.
#include <gtest/gtest.h>

#include "core/CApp.h"
#include "core/Globals.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CResizeGump.h"
#include "support/ProgramDriver.h"
#include "support/EnterWorldByKeys.h"
#include "support/WorldInput.h"
#include "tools/testshard/lib/TestShard.h"
#include "windows/CPaperdollGump.h"
#include "windows/CSkillGump.h"
#include "windows/CTextGump.h"

namespace {
using namespace nvtest;

// A click in the middle of a window, a tick between each step.
void ClickCentreSlowly(ProgramDriver& program, CGump* g) {
    const ClipRect r = g->ScreenRect();
    program.Run({InputStep::Move((r.left + r.right) / 2, (r.top + r.bottom) / 2), InputStep::Wait(1),
                 InputStep::Press(), InputStep::Wait(1), InputStep::Release(), InputStep::Wait(1)});
}

// Clicks the window's resize button, moves the pointer to the screen point, saves a frame with
// the outline and clicks there to end the handle.
void ResizeTo(ProgramDriver& program, CGump* window, int sx, int sy, const char* frame) {
    CButtonGump* handle = ChildButtonWithArt(window, 2094);
    ASSERT_NE(handle, nullptr);
    ClickCentreSlowly(program, handle);
    ASSERT_NE(FindGump<CResizeGump>(), nullptr) << "the button opens the handle";
    program.Run({InputStep::Move(sx, sy), InputStep::Wait(2)});
    ASSERT_TRUE(program.SaveFrame(frame));
    program.Run({InputStep::Press(), InputStep::Wait(1), InputStep::Release(), InputStep::Wait(2)});
    EXPECT_EQ(FindGump<CResizeGump>(), nullptr) << "the release ends the handle";
}

TEST(ResizeHandleE2E, JournalAndSkillsWindowsTakeTheirNewHeightWithinTheirLimits) {
    ProgramDriver::Options o;
    o.shard = testshard::DemoShardOptions();
    o.config = {{"Music", "off"}, {"Sound", "off"}};
    ProgramDriver program(o);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(EnterWorldByKeys(program));
    int px = 0, py = 0;
    ASSERT_TRUE(ScreenPointOf(CApp::playerSerial, &px, &py));
    DoubleClickAt(program, px, py);
    ASSERT_TRUE(program.WaitUntil([] { return FindGump<CPaperdollGump>() != nullptr; }, 100));
    program.WaitTicks(15);
    ClickCentreSlowly(program, ChildButtonWithArt(FindGump<CPaperdollGump>(), 2012));
    ASSERT_TRUE(program.WaitUntil([] { return FindGump<CTextGump>() != nullptr; }));
    CTextGump* journal = FindGump<CTextGump>();
    program.WaitTicks(15);
    const int width = journal->width, oldHeight = journal->height;
    const ClipRect before = journal->ScreenRect();

    // 60 pixels taller: the outline is white along its new bottom edge while it follows.
    const int target = oldHeight + 60;
    CButtonGump* handle = ChildButtonWithArt(journal, 2094);
    ASSERT_NE(handle, nullptr);
    const int handleY = handle->y;
    ClickCentreSlowly(program, handle);
    program.Run({InputStep::Move(before.left + width / 2, before.top + target), InputStep::Wait(2)});
    CResizeGump* outline = FindGump<CResizeGump>();
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->chosenWidth, width);
    EXPECT_EQ(outline->chosenHeight, target);
    ASSERT_TRUE(program.SaveFrame("journal-outline"));
    EXPECT_EQ(program.Pixel(before.left + 10, before.top + target - 1), 0x7FFF) << "the outline's bottom edge";
    EXPECT_EQ(program.Pixel(before.left + width - 1, before.top + target - 30), 0x7FFF) << "its right edge";
    program.Run({InputStep::Press(), InputStep::Wait(1), InputStep::Release(), InputStep::Wait(2)});
    EXPECT_EQ(FindGump<CResizeGump>(), nullptr);
    EXPECT_EQ(journal->height, target);
    EXPECT_EQ(journal->width, width) << "the journal keeps its width";
    ASSERT_TRUE(program.SaveFrame("journal-taller"));
    EXPECT_EQ(handle->y, handleY + 60) << "the button moved with the bottom edge";

    // Past the screen's foot: 20 pixels above it. Above the window: the smallest height.
    ResizeTo(program, journal, before.left + width + 100, screenHeight - 1, "journal-largest");
    EXPECT_EQ(journal->height, screenHeight - journal->y - 20);
    EXPECT_EQ(journal->width, width);
    ResizeTo(program, journal, before.left + 5, before.top + 5, "journal-smallest");
    EXPECT_EQ(journal->height, 220);

    // The skills window's button opens the same handle with its own limits.
    ClickCentreSlowly(program, ChildButtonWithArt(FindGump<CPaperdollGump>(), 2015));
    ASSERT_TRUE(program.WaitUntil([] { return CGumpManager::skillGump != nullptr; }, 100));
    program.WaitTicks(15);
    CGump* skills = CGumpManager::skillGump;
    const int skillsWidth = skills->width;
    ResizeTo(program, skills, skills->ScreenRect().left + 40, skills->ScreenRect().top + skills->height + 40,
             "skills-taller");
    EXPECT_EQ(skills->width, skillsWidth);
    EXPECT_GE(skills->height, 220);
    EXPECT_LE(skills->height, screenHeight - skills->y - 20);
    EXPECT_EQ(program.Stop(), 0);
}

}  // namespace
