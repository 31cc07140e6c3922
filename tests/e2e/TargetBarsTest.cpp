// Target health bars in the world, by mouse and keys through the whole program against the test
// shard: targeting a mobile hangs the last-target bar under it with its hit points from the
// shard's status; war mode (Tab) brings the shard's attacker, whose combatant bar opens beside
// it; targeting a second mobile replaces the last-target bar and leaves the combatant's; the
// bars of a mobile that leaves the world close.
#include <gtest/gtest.h>

#include <vector>

#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "support/ProgramDriver.h"
#include "support/EnterWorldByKeys.h"
#include "support/WorldPoints.h"
#include "tools/testshard/lib/CombatScript.h"
#include "tools/testshard/lib/InteractScript.h"
#include "tools/testshard/lib/PaperdollScript.h"
#include "tools/testshard/lib/TestShard.h"
#include "tools/testshard/lib/WorldScript.h"
#include "windows/CTargetGump.h"
#include "windows/LastTargetGump.h"
#include "world/CMobile.h"

namespace {
using nvtest::InputStep;
namespace usage = nvtest::usage;

CTargetGump* Bar(CGump* g) { return static_cast<CTargetGump*>(g); }

int Brightness(uint16_t p) { return ((p >> 10) & 31) + ((p >> 5) & 31) + (p & 31); }

// Double-clicks the gold (its use asks for a target), then clicks the mobile.
void Target(nvtest::ProgramDriver& program, uint32_t mobile) {
    int x = 0, y = 0;
    ASSERT_TRUE(nvtest::ScreenPointOf(testshard::kTargetTriggerSerial, &x, &y));
    program.Run({InputStep::Move(x, y), InputStep::Press(), InputStep::Release(), InputStep::Press(),
                 InputStep::Release()});
    ASSERT_TRUE(program.WaitUntil([] { return CApp::targeting == 1; }, 60));
    ASSERT_TRUE(nvtest::ScreenPointOf(mobile, &x, &y));
    program.Run({InputStep::Move(x, y), InputStep::Press(), InputStep::Release()});
    ASSERT_TRUE(program.WaitUntil([] { return CApp::targeting == 0; }, 60));
}

// The bar's fill on the screen: a column inside it is brighter than one past its end.
void ExpectFill(nvtest::ProgramDriver& program, CTargetGump* bar, int columns) {
    ASSERT_TRUE(program.ReadFrame());
    const ClipRect r = bar->ScreenRect();
    EXPECT_GT(Brightness(program.Pixel(r.left + columns - 2, r.top + 4)),
              Brightness(program.Pixel(r.left + columns + 1, r.top + 4)) + 6)
        << "fill of " << columns << " columns";
}

TEST(TargetBarsE2E, LastTargetAndCombatantBarsFollowTheirMobilesAndTheirHits) {
    nvtest::ProgramDriver::Options o;
    o.shard = testshard::DemoShardOptions();
    o.config = {{"Music", "off"}, {"Sound", "off"}};
    nvtest::ProgramDriver program(o);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(nvtest::EnterWorldByKeys(program));

    // The last target: Greta (30 of 40 hit points): floor(34 x 0.75) - 1 = 24 columns.
    ASSERT_NO_FATAL_FAILURE(Target(program, testshard::kDressedMobile));
    ASSERT_NE(LastTargetGump(), nullptr);
    CTargetGump* last = Bar(LastTargetGump());
    EXPECT_EQ(last->serial, testshard::kDressedMobile);
    EXPECT_EQ(CApp::lastTarget, testshard::kDressedMobile);
    ASSERT_TRUE(program.WaitUntil([&] { return last->hits == 30 && last->maxHits == 40; }));
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("last-target"));
    EXPECT_EQ(CTargetGump::FillColumns(last->hits, last->maxHits), 24);
    ExpectFill(program, last, 24);
    // It hangs centred under the mobile's anchor.
    const auto* greta = static_cast<const CMobile*>(CObjectManager::GetObjectBySerial(testshard::kDressedMobile));
    ASSERT_NE(greta, nullptr);
    int ax = 0, ay = 0;
    greta->GetScreenAnchor(&ax, &ay);
    EXPECT_EQ(last->x, gumpOffsetX + ax - last->width / 2 - viewScreenOffsetX);
    EXPECT_EQ(last->y, gumpOffsetY + ay - viewScreenOffsetY + 10);

    // War mode: the attacker comes and the server names it the combatant; half its hits show.
    program.Run({InputStep::Key(usage::Tab), InputStep::Wait(2)});
    ASSERT_TRUE(program.WaitUntil([] { return CombatantGump() != nullptr; }, 60));
    CTargetGump* combatant = Bar(CombatantGump());
    EXPECT_EQ(combatant->serial, testshard::kAttacker);
    ASSERT_TRUE(program.WaitUntil([&] { return combatant->maxHits == testshard::kAttackerMaxHits; }));
    program.WaitTicks(2);
    EXPECT_EQ(CTargetGump::FillColumns(combatant->hits, combatant->maxHits), 16);
    ExpectFill(program, combatant, 16);
    EXPECT_EQ(LastTargetGump(), last);
    ASSERT_TRUE(program.SaveFrame("combatant"));

    // A second target (the attacker itself) replaces the last-target bar; the combatant's stays.
    ASSERT_NO_FATAL_FAILURE(Target(program, testshard::kAttacker));
    ASSERT_NE(LastTargetGump(), nullptr);
    EXPECT_EQ(Bar(LastTargetGump())->serial, testshard::kAttacker);
    EXPECT_EQ(CombatantGump(), combatant);
    EXPECT_EQ(CTargetGump::barCount, 2);

    // The attacker falls to 1 of 3 (10 columns), then leaves the world: its bar closes.
    program.Shard()->SendToGame(testshard::ShardPacket(0xA1, false).U32(testshard::kAttacker).U16(3).U16(1).Done());
    ASSERT_TRUE(program.WaitUntil([&] { return combatant->hits == 1; }));
    program.WaitTicks(2);
    ExpectFill(program, combatant, 10);
    ASSERT_TRUE(program.SaveFrame("wounded"));
    program.Shard()->SendToGame(testshard::DeleteObjectPacket(testshard::kAttacker));
    ASSERT_TRUE(program.WaitUntil([] { return CombatantGump() == nullptr && LastTargetGump() == nullptr; }));
    EXPECT_EQ(CTargetGump::barCount, 0);
    EXPECT_TRUE(program.ShardSeen().problems.empty());
    EXPECT_EQ(program.Stop(), 0);
}
} // namespace
