// The journal window through the whole program: the player's paperdoll opened by a double
// click on the player, its journal button, the shard's lines arriving while it follows the
// end, the up arrow held to scroll back (the end button pressed), a click on the end button to
// follow the newest line again; dragged by its parchment, minimised and opened again by a double
// click.
#include <gtest/gtest.h>

#include <string>

#include "comms/TextManager.h"
#include "core/CApp.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "support/ProgramDriver.h"
#include "support/EnterWorldByKeys.h"
#include "support/WorldInput.h"
#include "tools/testshard/lib/TestShard.h"
#include "windows/CPaperdollGump.h"
#include "windows/CTextGump.h"

namespace {
using namespace nvtest;

// Forty lines from the shard, then the journal opened by the paperdoll's button.
void OpenJournal(ProgramDriver& program) {
    Say(program, "journal lines");
    ASSERT_TRUE(program.WaitUntil([] { return TextManager::journal.size() >= 40; }, 200));
    int px = 0, py = 0;
    ASSERT_TRUE(ScreenPointOf(CApp::playerSerial, &px, &py));
    DoubleClickAt(program, px, py);
    ASSERT_TRUE(program.WaitUntil([] { return FindGump<CPaperdollGump>() != nullptr; }, 100));
    program.WaitTicks(2);
    CButtonGump* journalButton = ChildButtonWithArt(FindGump<CPaperdollGump>(), 2012);
    ASSERT_NE(journalButton, nullptr);
    ClickCentre(program, journalButton);
    ASSERT_TRUE(program.WaitUntil([] { return FindGump<CTextGump>() != nullptr; }));
}

TEST(JournalE2E, OpenedFromThePaperdollItFollowsAndScrollsBack) {
    ProgramDriver program(DemoShardRun());
    ASSERT_TRUE(StartInWorld(program));
    ASSERT_NO_FATAL_FAILURE(OpenJournal(program));
    CTextGump* journal = FindGump<CTextGump>();
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("following"));
    EXPECT_EQ(journal->x, 0);
    const int newestFirst = journal->firstLine;
    EXPECT_GT(newestFirst, 0);
    EXPECT_EQ(journal->endButton->curFrame, 0);

    // The up arrow held: it repeats until let go; the window stays where it was scrolled to.
    const ClipRect up = journal->upArrow->ScreenRect();
    program.Run({InputStep::Move((up.left + up.right) / 2, (up.top + up.bottom) / 2), InputStep::Press(),
                 InputStep::Wait(30), InputStep::Release(), InputStep::Wait(2)});
    EXPECT_LT(journal->firstLine, newestFirst);
    EXPECT_EQ(journal->endButton->curFrame, 1);
    const int scrolledTo = journal->firstLine;
    ASSERT_TRUE(program.SaveFrame("scrolled-back"));
    Say(program, "journal lines");
    program.WaitTicks(10);
    EXPECT_LE(journal->firstLine, scrolledTo);

    // The end button follows the newest line again.
    ClickCentre(program, journal->endButton);
    program.WaitTicks(2);
    EXPECT_EQ(journal->endButton->curFrame, 0);
    EXPECT_GE(journal->firstLine, newestFirst);
    ASSERT_TRUE(program.SaveFrame("end"));
    EXPECT_EQ(program.Stop(), 0);
}

// The journal's click scheme: a press on the parchment and a far jump of the pointer drags the
// window by the jump, a click without a move leaves it; minimised, two clicks within the
// double-click time open it again, two clicks further apart do not.
TEST(JournalE2E, ItIsDraggedByItsParchmentAndItsMinimisedFormOpensOnADoubleClick) {
    ProgramDriver program(DemoShardRun());
    ASSERT_TRUE(StartInWorld(program));
    ASSERT_NO_FATAL_FAILURE(OpenJournal(program));
    CTextGump* journal = FindGump<CTextGump>();
    program.WaitTicks(40);  // the opening clicks' states run out

    const int x0 = journal->x, y0 = journal->y;
    const int sx = x0 + 100, sy = y0 + 120;  // on the sheet, clear of the controls
    program.Run({InputStep::Move(sx, sy), InputStep::Press(), InputStep::Move(sx + 50, sy + 30), InputStep::Wait(2),
                 InputStep::Release(), InputStep::Wait(2)});
    EXPECT_EQ(journal->x, x0 + 50);
    EXPECT_EQ(journal->y, y0 + 30);
    ASSERT_TRUE(program.SaveFrame("dragged"));
    program.WaitTicks(40);
    ClickAt(program, journal->x + 100, journal->y + 120);
    program.WaitTicks(40);
    EXPECT_EQ(journal->x, x0 + 50) << "a click moves nothing";
    EXPECT_EQ(journal->y, y0 + 30);

    CButtonGump* minimize = ChildButtonWithArt(journal, 2093);
    ASSERT_NE(minimize, nullptr);
    ClickCentre(program, minimize);
    program.WaitTicks(40);
    ASSERT_EQ(journal->minimized, 1);
    ASSERT_TRUE(program.SaveFrame("minimised"));
    const int mx = journal->x + 20, my = journal->y + 12;  // on the rolled-up scroll
    ClickAt(program, mx, my);
    program.WaitTicks(40);  // past the double-click time: a single click
    ClickAt(program, mx, my);
    program.WaitTicks(40);
    EXPECT_EQ(journal->minimized, 1) << "two clicks apart open nothing";
    DoubleClickAt(program, mx, my);
    program.WaitTicks(2);
    EXPECT_EQ(journal->minimized, 0);
    ASSERT_TRUE(program.SaveFrame("restored"));
    EXPECT_EQ(program.Stop(), 0);
}

}  // namespace
