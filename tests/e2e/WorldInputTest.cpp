// The mouse in the world through the whole program: clicks, double clicks and drags on objects
// at their screen positions reach the test shard as name (0x09), use (0x06) and pick-up (0x07)
// requests; a target request from the shard is answered by a click (0x6C) or cancelled by
// Escape; holding the right button walks toward the pointer under the direction arrow; a double
// click on a mobile's health bar acts as one on the mobile; a held pile falls to the ground at a
// click (0x08).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comms/TextManager.h"
#include "comms/CBarkGump.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "gump/CGumpManager.h"
#include "gump/CButtonGump.h"
#include "gump/CYesNoGump.h"
#include "gump/MouseManager.h"
#include "platform/Platform.h"
#include "platform/null/NullBackend.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "render/PickItem.h"
#include "render/ViewRender.h"
#include "support/ProgramDriver.h"
#include "support/WorldPoints.h"
#include "tools/datagen/lib/CursorArtWriter.h"
#include "tools/testshard/lib/InteractScript.h"
#include "tools/testshard/lib/SpeechScript.h"
#include "tools/testshard/lib/TestShard.h"
#include "tools/testshard/lib/WorldScript.h"
#include "windows/CDragGump.h"
#include "windows/CMapGump.h"
#include "windows/CStackGump.h"
#include "windows/CStatusGump.h"
#include "world/CMobile.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/MapManager.h"
#include "world/PathManager.h"
#include "world/PlayerWalk.h"

namespace {
using nvtest::InputStep;
namespace usage = nvtest::usage;
using Packet = std::vector<uint8_t>;

constexpr uint32_t kChest = 0x40003001u, kGold = 0x40003002u, kWanderer = 0x00002001u;

// The packets of one id the shard received from the first'th on.
std::vector<Packet> PacketsFrom(const testshard::ShardRecord& r, uint8_t id, size_t first) {
    std::vector<Packet> out;
    for (size_t i = first; i < r.gamePackets.size(); ++i)
        if (!r.gamePackets[i].empty() && r.gamePackets[i][0] == id) out.push_back(r.gamePackets[i]);
    return out;
}

uint32_t U32(const Packet& p, size_t at) {
    return uint32_t(p[at]) << 24 | uint32_t(p[at + 1]) << 16 | uint32_t(p[at + 2]) << 8 | p[at + 3];
}
uint16_t U16(const Packet& p, size_t at) { return uint16_t(p[at] << 8 | p[at + 1]); }

CMapGump* View() { return static_cast<CMapGump*>(GraphicManager::pMapGump); }

class WorldInputE2E : public ::testing::Test {
protected:
    void SetUp() override {
        nvtest::ProgramDriver::Options o;
        o.shard = testshard::DemoShardOptions();
        // The world's music and sounds are not under test.
        o.config = {{"Music", "off"}, {"Sound", "off"}};
        program = std::make_unique<nvtest::ProgramDriver>(o);
        ASSERT_TRUE(program->Start());
        program->WaitTicks(2);
        // Into the world by keys: account, password, the preselected shard, the first character.
        program->Run({InputStep::Key(usage::Tab), InputStep::Text("alice"), InputStep::Key(usage::Tab),
                      InputStep::Text("secret"), InputStep::Wait(1), InputStep::Key(usage::Enter)});
        ASSERT_TRUE(program->WaitUntil([] { return CGumpManager::caldMapGump != nullptr; }));
        program->Run({InputStep::Key(usage::Enter)});
        ASSERT_TRUE(program->WaitUntil([] { return CGumpManager::playCharGump != nullptr; }));
        program->WaitTicks(1);
        program->Run({InputStep::Key(usage::Enter)});
        ASSERT_TRUE(program->WaitUntil([] { return CApp::inGame == 1; }, 200));
        program->WaitTicks(3);
        ASSERT_NE(View(), nullptr);
        ASSERT_TRUE(View()->inputEnabled);
        // What the entry sent by itself (the names of the mobiles coming in) is not counted.
        firstPacket = program->ShardSeen().gamePackets.size();
    }
    void TearDown() override {
        if (program) {
            EXPECT_EQ(program->Stop(), 0);
        }
    }

    static bool ScreenPointOf(uint32_t serial, int* sx, int* sy) { return nvtest::ScreenPointOf(serial, sx, sy); }
    // Ticks enough for the double-click time to pass.
    void PastDoubleClick() { program->WaitTicks(8); }
    std::vector<Packet> Packets(uint8_t id) const { return PacketsFrom(program->ShardSeen(), id, firstPacket); }
    size_t Count(uint8_t id) const { return Packets(id).size(); }
    bool WaitForPacket(uint8_t id, size_t count) {
        return program->WaitUntil([&] { return Count(id) >= count; }, 60);
    }
    static bool JournalHas(const std::string& text) {
        for (const std::string& line : TextManager::Texts())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    std::unique_ptr<nvtest::ProgramDriver> program;
    size_t firstPacket = 0;
};

TEST_F(WorldInputE2E, ClickNamesAnObjectAfterTheDoubleClickTimeAndDoubleClickUsesIt) {
    int x = 0, y = 0;
    ASSERT_TRUE(ScreenPointOf(kChest, &x, &y));
    program->Run({InputStep::Move(x, y), InputStep::Press(), InputStep::Release()});
    EXPECT_EQ(Count(0x09), 0u) << "the single click waits for a second press";
    PastDoubleClick();
    ASSERT_TRUE(WaitForPacket(0x09, 1));
    program->WaitTicks(4);
    const std::vector<Packet> names = Packets(0x09);
    ASSERT_EQ(names.size(), 1u) << "only once";
    EXPECT_EQ(U32(names[0], 1), kChest);
    // The shard's answer, a label of its name over the chest, reaches the journal as seen and
    // stands over the chest for its seconds.
    ASSERT_TRUE(program->WaitUntil([] { return JournalHas("You see: " + testshard::SceneObjectName(kChest)); }));
    CObj* chest = CObjectManager::GetObjectBySerial(kChest);
    ASSERT_NE(chest, nullptr);
    ASSERT_NE(chest->barks, nullptr);
    EXPECT_EQ(chest->barks->text, testshard::SceneObjectName(kChest));
    // The label stands centred over the point that was clicked.
    const ClipRect label = chest->barks->ScreenRect();
    EXPECT_EQ(label.left, x - chest->barks->width / 2);
    EXPECT_EQ(label.top, y - chest->barks->height);
    ASSERT_TRUE(program->SaveFrame("named"));

    // Two presses within the double-click time: one use, no name.
    program->Run({InputStep::Press(), InputStep::Release(), InputStep::Press(), InputStep::Release()});
    ASSERT_TRUE(WaitForPacket(0x06, 1));
    PastDoubleClick();
    const std::vector<Packet> uses = Packets(0x06);
    ASSERT_EQ(uses.size(), 1u);
    EXPECT_EQ(U32(uses[0], 1), kChest);
    EXPECT_EQ(Count(0x09), 1u) << "a double click sends no name request";
    ASSERT_TRUE(program->WaitUntil([] { return JournalHas(std::string(": ") + testshard::kChestUseText); }));
    ASSERT_TRUE(program->SaveFrame("used"));

    // A click on a mobile names it too; a double click on the player asks for its paperdoll.
    ASSERT_TRUE(ScreenPointOf(kWanderer, &x, &y));
    program->Run({InputStep::Move(x, y), InputStep::Press(), InputStep::Release()});
    PastDoubleClick();
    ASSERT_TRUE(WaitForPacket(0x09, 2));
    EXPECT_EQ(U32(Packets(0x09).back(), 1), kWanderer);
    ASSERT_TRUE(ScreenPointOf(CApp::playerSerial, &x, &y));
    program->Run({InputStep::Move(x, y), InputStep::Press(), InputStep::Release(), InputStep::Press(),
                  InputStep::Release()});
    ASSERT_TRUE(WaitForPacket(0x06, 2));
    EXPECT_EQ(U32(Packets(0x06).back(), 1), CApp::playerSerial);
}

TEST_F(WorldInputE2E, TargetRequestIsAnsweredByAClickAndCancelledByEscape) {
    int x = 0, y = 0;
    ASSERT_TRUE(ScreenPointOf(kGold, &x, &y));
    // The gold's use asks for a target.
    program->Run({InputStep::Move(x, y), InputStep::Press(), InputStep::Release(), InputStep::Press(),
                  InputStep::Release()});
    ASSERT_TRUE(program->WaitUntil([] { return CApp::targeting == 1; }, 60));
    program->WaitTicks(1);
    EXPECT_EQ(MouseManager::GetCursor(), MouseManager::kTargetCursor);
    EXPECT_EQ(MouseManager::currentIndex, MouseManager::kTargetCursor + MouseManager::kPeaceOffset);
    ASSERT_TRUE(program->SaveFrame("target-cursor"));
    EXPECT_EQ(program->Pixel(x, y), datagen::cursors::kCursorHotColour) << "the target cursor's hot point";

    // Bare ground is no object: the target stays asked for and nothing is answered.
    const int gx = gumpOffsetX + GraphicManager::getGameplayWindowPixelWidth() / 2 + 88;
    const int gy = gumpOffsetY + GraphicManager::getGameplayWindowPixelHeight() / 2 - 88;
    ASSERT_EQ(CObjectManager::GetObjAtScreenLoc(gx - gumpOffsetX, gy - gumpOffsetY), nullptr);
    program->Run({InputStep::Move(gx, gy), InputStep::Press(), InputStep::Release(), InputStep::Wait(2)});
    EXPECT_EQ(Count(0x6C), 0u);
    EXPECT_EQ(CApp::targeting, 1);

    // A click on the wanderer answers at once with the mobile (type 0, its serial).
    int wx = 0, wy = 0;
    ASSERT_TRUE(ScreenPointOf(kWanderer, &wx, &wy));
    program->Run({InputStep::Move(wx, wy), InputStep::Press(), InputStep::Release()});
    ASSERT_TRUE(WaitForPacket(0x6C, 1));
    Packet answer = Packets(0x6C).back();
    ASSERT_EQ(answer.size(), 19u);
    EXPECT_EQ(answer[1], 0);
    EXPECT_EQ(U32(answer, 2), testshard::kTargetCursorId);
    EXPECT_EQ(U32(answer, 7), kWanderer);
    const CObj* wanderer = CObjectManager::GetObjectBySerial(kWanderer);
    ASSERT_NE(wanderer, nullptr);
    EXPECT_EQ(U16(answer, 11), uint16_t(wanderer->locX));
    EXPECT_EQ(U16(answer, 13), uint16_t(wanderer->locY));
    EXPECT_EQ(CApp::targeting, 0);
    EXPECT_EQ(Count(0x09), 0u) << "a target click names nothing";

    // Asked again, then Escape: the cancel (x 0xFFFF) goes back and targeting ends.
    program->Run({InputStep::Move(x, y), InputStep::Press(), InputStep::Release(), InputStep::Press(),
                  InputStep::Release()});
    ASSERT_TRUE(program->WaitUntil([] { return CApp::targeting == 1; }, 60));
    program->Run({InputStep::Key(usage::Escape)});
    ASSERT_TRUE(WaitForPacket(0x6C, 2));
    answer = Packets(0x6C).back();
    EXPECT_EQ(U32(answer, 7), 0u);
    EXPECT_EQ(U16(answer, 11), 0xFFFF);
    EXPECT_EQ(CApp::targeting, 0);
    program->WaitTicks(2);
    EXPECT_NE(MouseManager::currentIndex, MouseManager::kTargetCursor + MouseManager::kPeaceOffset);
}

TEST_F(WorldInputE2E, DragFromThePressPointPicksTheItemUp) {
    int x = 0, y = 0;
    ASSERT_TRUE(ScreenPointOf(kChest, &x, &y));
    // Press on the chest and move 10 pixels away before the double-click time: the drag starts
    // with what lay under the press.
    program->Run({InputStep::Move(x, y), InputStep::Press(), InputStep::Move(x + 10, y + 10), InputStep::Wait(2)});
    ASSERT_TRUE(WaitForPacket(0x07, 1));
    const Packet pick = Packets(0x07).back();
    ASSERT_EQ(pick.size(), 7u);
    EXPECT_EQ(U32(pick, 1), kChest);
    EXPECT_EQ(U16(pick, 5), 1);
    EXPECT_EQ(holdingItem, 1);
    ASSERT_TRUE(program->SaveFrame("held"));
    program->Run({InputStep::Release()});
    PastDoubleClick();
    EXPECT_EQ(Count(0x09), 0u) << "a drag names nothing";
    EXPECT_EQ(Count(0x06), 0u);
}

TEST_F(WorldInputE2E, HoldingTheRightButtonWalksTowardThePointerUnderTheArrow) {
    const int cx = gumpOffsetX + GraphicManager::getGameplayWindowPixelWidth() / 2;
    const int cy = gumpOffsetY + GraphicManager::getGameplayWindowPixelHeight() / 2;
    const int startX = pPlayerObject->locX, startY = pPlayerObject->locY;
    // Right of the centre and inside the near ellipse: screen direction 2 (map north-east), walking.
    const int px = cx + 150, py = cy;
    program->Run({InputStep::Move(px, py), InputStep::Wait(2)});
    EXPECT_EQ(MouseManager::GetWalkDirection(0), 2);
    EXPECT_EQ(MouseManager::currentIndex, 2 + 8 + MouseManager::kPeaceOffset) << "the walking arrow to the right";
    ASSERT_TRUE(program->SaveFrame("walk-arrow"));
    EXPECT_EQ(program->Pixel(px, py), datagen::cursors::kCursorHotColour);
    const size_t walksBefore = Count(0x02);
    program->Run({InputStep::Press(2), InputStep::Wait(16), InputStep::Release(2)});
    ASSERT_TRUE(program->WaitUntil([] { return walkQueueLength == 0; }, 60));
    const std::vector<Packet> walks = Packets(0x02);
    ASSERT_GT(walks.size(), walksBefore + 2);
    for (size_t i = walksBefore; i < walks.size(); ++i) EXPECT_EQ(walks[i][1], 1) << "north-east, walking";
    // Each step north-east adds one to x and takes one from y.
    const int steps = pPlayerObject->locX - startX;
    EXPECT_GT(steps, 1);
    EXPECT_EQ(pPlayerObject->locY, startY - steps);
    ASSERT_TRUE(program->SaveFrame("walked"));

    // Far left of the centre (screen direction 6, map south-west, back the way it came) the arrow
    // is the running one and the steps run. The point lies below the wolf's name.
    const int rx = cx - 280, ry = cy + 60;
    ASSERT_EQ(CGumpManager::GetGumpAt(rx, ry, nullptr, 0), View());
    program->Run({InputStep::Move(rx, ry), InputStep::Wait(2)});
    EXPECT_EQ(MouseManager::currentIndex, 6 + MouseManager::kPeaceOffset) << "the running arrow";
    ASSERT_TRUE(program->SaveFrame("run-arrow"));
    EXPECT_EQ(program->Pixel(rx, ry), datagen::cursors::kCursorHotColour);
    const size_t runsFrom = Count(0x02);
    program->Run({InputStep::Press(2), InputStep::Wait(12), InputStep::Release(2)});
    ASSERT_TRUE(program->WaitUntil([] { return walkQueueLength == 0; }, 60));
    const std::vector<Packet> runs = Packets(0x02);
    ASSERT_GT(runs.size(), runsFrom);
    for (size_t i = runsFrom; i < runs.size(); ++i) EXPECT_EQ(runs[i][1], 0x85) << "south-west, running";
}

TEST_F(WorldInputE2E, HoldingStillOnAMobileTearsOffItsHealthBar) {
    int x = 0, y = 0;
    ASSERT_TRUE(ScreenPointOf(kWanderer, &x, &y));
    // Held without moving past the double-click time: the drag starts at the press point.
    program->Run({InputStep::Move(x, y), InputStep::Press()});
    PastDoubleClick();
    ASSERT_TRUE(WaitForPacket(0x34, 1));
    const Packet status = Packets(0x34).back();
    ASSERT_EQ(status.size(), 10u);
    EXPECT_EQ(status[5], 4) << "the status of a mobile";
    EXPECT_EQ(U32(status, 6), kWanderer);
    auto* bar = dynamic_cast<CStatusGump*>(MouseManager::pCapture);
    ASSERT_NE(bar, nullptr) << "the torn-off bar holds the pointer";
    EXPECT_EQ(bar->object, CObjectManager::GetObjectBySerial(kWanderer));
    EXPECT_EQ(bar->click.buttonDown, 1);
    EXPECT_EQ(statusInfo.requestedMobile, bar->object);
    program->Run({InputStep::Move(x + 60, y + 40), InputStep::Wait(2), InputStep::Release(), InputStep::Wait(2)});
    ASSERT_TRUE(program->SaveFrame("bar"));
    EXPECT_EQ(Count(0x09), 0u);
    EXPECT_EQ(Count(0x07), 0u) << "a mobile is never picked up";
}

// A screen point where the gump itself (not a child or another gump) is under the pointer.
bool ScreenPointOnGump(CGump* g, int* sx, int* sy) {
    const ClipRect r = g->ScreenRect();
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    for (int ring = 0; ring < 60; ++ring)
        for (int dy = -ring; dy <= ring; ++dy)
            for (int dx = -ring; dx <= ring; ++dx)
                if (CGumpManager::GetGumpAt(cx + dx, cy + dy, nullptr, 0) == g) {
                    *sx = cx + dx;
                    *sy = cy + dy;
                    return true;
                }
    return false;
}

TEST_F(WorldInputE2E, ADoubleClickOnAMobilesHealthBarActsAsOneOnTheMobile) {
    int x = 0, y = 0;
    ASSERT_TRUE(ScreenPointOf(kWanderer, &x, &y));
    program->Run({InputStep::Move(x, y), InputStep::Press()});
    PastDoubleClick();
    auto* bar = dynamic_cast<CStatusGump*>(MouseManager::pCapture);
    ASSERT_NE(bar, nullptr);
    program->Run({InputStep::Move(x + 80, y + 60), InputStep::Wait(2), InputStep::Release(), InputStep::Wait(2)});
    PastDoubleClick();
    ASSERT_TRUE(bar->minimized);
    int bx = 0, by = 0;
    ASSERT_TRUE(ScreenPointOnGump(bar, &bx, &by));

    // In war mode the innocent wanderer is asked about before an attack; nothing is used.
    CApp::RequestWarMode(1);
    ASSERT_TRUE(program->WaitUntil([] { return pPlayerObject->warMode != 0; }, 60));
    program->Run({InputStep::Move(bx, by), InputStep::Press(), InputStep::Release(), InputStep::Press(),
                  InputStep::Release(), InputStep::Wait(1)});
    auto* question = dynamic_cast<CYesNoGump*>(CGumpManager::modalGump);
    ASSERT_NE(question, nullptr) << "an attack on an innocent is asked about";
    EXPECT_EQ(Count(0x06), 0u) << "in war mode the bar does not use its mobile";
    EXPECT_EQ(Count(0x05), 0u);
    ASSERT_TRUE(program->SaveFrame("question"));
    int qx = question->yesButton->width / 2, qy = question->yesButton->height / 2;
    CGump::GumpToScreenCoords(question->yesButton, &qx, &qy);
    program->Run({InputStep::Move(qx, qy), InputStep::Press(), InputStep::Release(), InputStep::Wait(1)});
    ASSERT_TRUE(WaitForPacket(0x05, 1));
    EXPECT_EQ(U32(Packets(0x05).back(), 1), kWanderer);
    PastDoubleClick();

    // In peace the same double click uses the mobile.
    CApp::RequestWarMode(0);
    ASSERT_TRUE(program->WaitUntil([] { return pPlayerObject->warMode == 0; }, 60));
    program->Run({InputStep::Move(bx, by), InputStep::Press(), InputStep::Release(), InputStep::Press(),
                  InputStep::Release(), InputStep::Wait(1)});
    ASSERT_TRUE(WaitForPacket(0x06, 1));
    EXPECT_EQ(U32(Packets(0x06).back(), 1), kWanderer);
    EXPECT_EQ(Count(0x05), 1u);
}

TEST_F(WorldInputE2E, AltClickFollowsAMobileAndOnThePlayerStops) {
    auto& events = static_cast<nvplatform::NullEvents&>(*nvplatform::Current().events);
    int x = 0, y = 0, px = 0, py = 0;
    ASSERT_TRUE(ScreenPointOf(kWanderer, &x, &y));
    ASSERT_TRUE(ScreenPointOf(CApp::playerSerial, &px, &py));
    events.mods = nvplatform::kModAlt;
    program->Run({InputStep::Move(px, py), InputStep::Press(), InputStep::Release()});
    PastDoubleClick();
    EXPECT_TRUE(JournalHas("Not following."));
    program->Run({InputStep::Move(x, y), InputStep::Press(), InputStep::Release()});
    PastDoubleClick();
    EXPECT_TRUE(JournalHas("Now following."));
    EXPECT_EQ(pPlayerObject->following, 1);
    EXPECT_EQ(pPlayerObject->followSerial, kWanderer);
    const CObj* w = CObjectManager::GetObjectBySerial(kWanderer);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(pPlayerObject->followRequest[0], pPlayerObject->locX - w->locX);
    EXPECT_EQ(pPlayerObject->followRequest[1], pPlayerObject->locY - w->locY);
    program->Run({InputStep::Move(px, py), InputStep::Press(), InputStep::Release()});
    PastDoubleClick();
    EXPECT_TRUE(JournalHas("Stopped following."));
    EXPECT_EQ(pPlayerObject->following, 0);
    // With Ctrl as well it is an ordinary click: the name is asked.
    events.mods = nvplatform::kModAlt | nvplatform::kModCtrl;
    program->Run({InputStep::Move(x, y), InputStep::Press(), InputStep::Release()});
    PastDoubleClick();
    events.mods = 0;
    ASSERT_TRUE(WaitForPacket(0x09, 1));
    EXPECT_EQ(Count(0x09), 1u) << "only the Ctrl+Alt click asked for a name";
    EXPECT_EQ(pPlayerObject->following, 0);
}

TEST_F(WorldInputE2E, DoubleRightClickWalksAPathOrSaysItCannotGetThere) {
    const int cx = gumpOffsetX + GraphicManager::getGameplayWindowPixelWidth() / 2;
    const int cy = gumpOffsetY + GraphicManager::getGameplayWindowPixelHeight() / 2;
    // The roof over the house lies far above the ground: no path.
    int rx = 0, ry = 0;
    bool found = false;
    for (int yy = 2; yy < 120 && !found; yy += 4)
        for (int xx = 2; xx < GraphicManager::getGameplayWindowPixelWidth() && !found; xx += 4) {
            CDrawItem* d = FindDrawItemAt(xx, yy, false);
            if (d && d->IsObject() && !d->IsDynamic() && d->z >= 20) rx = xx + gumpOffsetX, ry = yy + gumpOffsetY, found = true;
        }
    ASSERT_TRUE(found) << "a high static in the top of the view";
    const size_t steps = Count(0x02);
    program->Run({InputStep::Move(rx, ry), InputStep::Press(2), InputStep::Release(2), InputStep::Press(2),
                  InputStep::Release(2)});
    EXPECT_TRUE(JournalHas("Can't get there"));
    EXPECT_FALSE(PathManager::autoWalk.active);
    program->WaitTicks(4);
    EXPECT_LE(Count(0x02), steps + 1) << "at most the one step toward the pointer";
    ASSERT_TRUE(program->WaitUntil([] { return walkQueueLength == 0 && walkQueueHead == 0; }, 60));

    // Three cells south of the player's feet: the land there is the goal.
    const int gx = cx, gy = cy + 3 * 44 + 22;
    CDrawItem* goal = FindDrawItemAt(gx - gumpOffsetX, gy - gumpOffsetY, false);
    ASSERT_NE(goal, nullptr);
    const int goalX = goal->locX, goalY = goal->locY;
    program->Run({InputStep::Move(gx, gy), InputStep::Press(2), InputStep::Release(2), InputStep::Press(2),
                  InputStep::Release(2)});
    EXPECT_TRUE(JournalHas("Pathfinding!"));
    EXPECT_NE(MouseManager::pCapture, View()) << "the world view lets the pointer go";
    ASSERT_TRUE(program->WaitUntil([&] { return !PathManager::autoWalk.active && walkQueueLength == 0; }, 200));
    EXPECT_EQ(pPlayerObject->locX, goalX);
    EXPECT_EQ(pPlayerObject->locY, goalY);
    EXPECT_GE(Count(0x02), 3u);
    ASSERT_TRUE(program->SaveFrame("arrived"));
}

TEST_F(WorldInputE2E, WarModeDoubleClickOnAnInnocentAsksBeforeTheAttack) {
    // War mode as the paperdoll's button asks for it (Tab is war mode only while it is held).
    CApp::RequestWarMode(1);
    ASSERT_TRUE(program->WaitUntil([] { return pPlayerObject->warMode != 0; }, 60));
    int x = 0, y = 0;
    ASSERT_TRUE(ScreenPointOf(kWanderer, &x, &y));
    ASSERT_EQ(GetNotorietyHue(static_cast<CMobile*>(CObjectManager::GetObjectBySerial(kWanderer))), 89);
    program->Run({InputStep::Move(x, y), InputStep::Press(), InputStep::Release(), InputStep::Press(),
                  InputStep::Release(), InputStep::Wait(1)});
    auto* question = dynamic_cast<CYesNoGump*>(CGumpManager::modalGump);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(Count(0x05), 0u) << "nothing before the answer";
    EXPECT_EQ(Count(0x06), 0u) << "in war mode a mobile is not used";
    ASSERT_TRUE(program->SaveFrame("question"));
    // Yes, by its screen position.
    int bx = question->yesButton->width / 2, by = question->yesButton->height / 2;
    CGump::GumpToScreenCoords(question->yesButton, &bx, &by);
    program->Run({InputStep::Move(bx, by), InputStep::Press(), InputStep::Release(), InputStep::Wait(1)});
    ASSERT_TRUE(WaitForPacket(0x05, 1));
    EXPECT_EQ(U32(Packets(0x05).back(), 1), kWanderer);
    EXPECT_EQ(CGumpManager::modalGump, nullptr);
}

TEST_F(WorldInputE2E, HarmfulTargetOnAnInnocentAsksFirstAndNoCancels) {
    // A second chest north of the player, whose use asks for a harmful target.
    program->Shard()->SendToGame(testshard::WorldItemPacket(testshard::kHarmfulTargetTriggerSerial, 0x0E42, 1039, 1053, 0));
    ASSERT_TRUE(program->WaitUntil([] { return CObjectManager::GetObjectBySerial(testshard::kHarmfulTargetTriggerSerial); }));
    program->WaitTicks(2);
    int x = 0, y = 0, wx = 0, wy = 0;
    ASSERT_TRUE(ScreenPointOf(testshard::kHarmfulTargetTriggerSerial, &x, &y));
    ASSERT_TRUE(ScreenPointOf(kWanderer, &wx, &wy));
    for (const bool yes : {false, true}) {
        // The trigger's use asks for a harmful target.
        program->Run({InputStep::Move(x, y), InputStep::Press(), InputStep::Release(), InputStep::Press(),
                      InputStep::Release()});
        ASSERT_TRUE(program->WaitUntil([] { return CApp::targeting == 1 && CApp::targetFlag == 1; }, 60));
        const size_t answers = Count(0x6C);
        program->Run({InputStep::Move(wx, wy), InputStep::Press(), InputStep::Release(), InputStep::Wait(1)});
        auto* question = dynamic_cast<CYesNoGump*>(CGumpManager::modalGump);
        ASSERT_NE(question, nullptr) << "the innocent wanderer is not hit without asking";
        EXPECT_EQ(CApp::targeting, 0);
        EXPECT_EQ(Count(0x6C), answers);
        if (!yes) {
            ASSERT_TRUE(program->SaveFrame("question"));
        }
        CGump* button = yes ? static_cast<CGump*>(question->yesButton) : static_cast<CGump*>(question->noButton);
        int bx = button->width / 2, by = button->height / 2;
        CGump::GumpToScreenCoords(button, &bx, &by);
        program->Run({InputStep::Move(bx, by), InputStep::Press(), InputStep::Release(), InputStep::Wait(1)});
        ASSERT_TRUE(WaitForPacket(0x6C, answers + 1));
        const Packet answer = Packets(0x6C).back();
        ASSERT_EQ(answer.size(), 19u);
        if (yes) {
            EXPECT_EQ(U32(answer, 7), kWanderer) << "yes: the wanderer is the target";
            EXPECT_EQ(answer[1], 0);
        } else {
            EXPECT_EQ(U16(answer, 11), 0xFFFF) << "no: the target is cancelled";
        }
        EXPECT_EQ(CGumpManager::modalGump, nullptr);
        EXPECT_EQ(CApp::targeting, 0);
    }
}

// The wanderer says a line; true once its text stands over it. (x, y): a point on the text.
bool WandererSpeaks(nvtest::ProgramDriver& program, const char* line, int* x, int* y) {
    program.Shard()->SendToGame(testshard::AsciiMessagePacket(kWanderer, 0x0190, 0, 0x03B2, 3, "Wanderer", line));
    if (!program.WaitUntil([line] {
            CObj* w = CObjectManager::GetObjectBySerial(kWanderer);
            return w && w->barks && w->barks->text == line;
        }))
        return false;
    const CBarkGump* bark = CObjectManager::GetObjectBySerial(kWanderer)->barks;
    const ClipRect r = bark->ScreenRect();
    *x = (r.left + r.right) / 2;
    *y = (r.top + r.bottom) / 2;
    return CGumpManager::GetGumpAt(*x, *y, nullptr, 0) == bark;
}

TEST_F(WorldInputE2E, ClicksOnAMobilesSpeechActOnTheMobileAndAskFirstForAnInnocent) {
    program->Shard()->SendToGame(testshard::WorldItemPacket(testshard::kHarmfulTargetTriggerSerial, 0x0E42, 1039, 1053, 0));
    ASSERT_TRUE(program->WaitUntil([] { return CObjectManager::GetObjectBySerial(testshard::kHarmfulTargetTriggerSerial); }));
    program->WaitTicks(2);
    int x = 0, y = 0;
    ASSERT_TRUE(ScreenPointOf(testshard::kHarmfulTargetTriggerSerial, &x, &y));
    program->Run({InputStep::Move(x, y), InputStep::Press(), InputStep::Release(), InputStep::Press(), InputStep::Release()});
    ASSERT_TRUE(program->WaitUntil([] { return CApp::targeting == 1 && CApp::targetFlag == 1; }, 60));

    // A click on the innocent wanderer's speech, while a harmful target is asked for: the
    // question comes first, after the double-click time, and nothing is answered yet.
    int bx = 0, by = 0;
    ASSERT_TRUE(WandererSpeaks(*program, "Over here!", &bx, &by));
    const size_t answers = Count(0x6C);
    program->Run({InputStep::Move(bx, by), InputStep::Press(), InputStep::Release()});
    EXPECT_EQ(CGumpManager::modalGump, nullptr) << "a text waits for a second press";
    PastDoubleClick();
    auto* question = dynamic_cast<CYesNoGump*>(CGumpManager::modalGump);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(CApp::targeting, 0);
    EXPECT_EQ(Count(0x6C), answers);
    ASSERT_TRUE(program->SaveFrame("speech-question"));
    int qx = question->yesButton->width / 2, qy = question->yesButton->height / 2;
    CGump::GumpToScreenCoords(question->yesButton, &qx, &qy);
    program->Run({InputStep::Move(qx, qy), InputStep::Press(), InputStep::Release(), InputStep::Wait(1)});
    ASSERT_TRUE(WaitForPacket(0x6C, answers + 1));
    EXPECT_EQ(U32(Packets(0x6C).back(), 7), kWanderer) << "yes: the speaker is the target";

    // In war mode a double click on the speech is one on the wanderer: an innocent is asked
    // about before the attack, and no use request goes.
    CApp::RequestWarMode(1);
    ASSERT_TRUE(program->WaitUntil([] { return pPlayerObject->warMode != 0; }, 60));
    ASSERT_TRUE(WandererSpeaks(*program, "Steady now.", &bx, &by));
    const size_t uses = Count(0x06);
    program->Run({InputStep::Move(bx, by), InputStep::Press(), InputStep::Release(), InputStep::Press(),
                  InputStep::Release(), InputStep::Wait(1)});
    question = dynamic_cast<CYesNoGump*>(CGumpManager::modalGump);
    ASSERT_NE(question, nullptr) << "the attack on an innocent is asked about";
    EXPECT_EQ(Count(0x06), uses);
    EXPECT_EQ(Count(0x05), 0u);
    qx = question->yesButton->width / 2, qy = question->yesButton->height / 2;
    CGump::GumpToScreenCoords(question->yesButton, &qx, &qy);
    program->Run({InputStep::Move(qx, qy), InputStep::Press(), InputStep::Release(), InputStep::Wait(1)});
    ASSERT_TRUE(WaitForPacket(0x05, 1));
    EXPECT_EQ(U32(Packets(0x05).back(), 1), kWanderer);
}

// The land tile of a map cell, as the view lists it.
CDrawItem* LandOf(int x, int y) {
    for (CDrawItem* d = DrawCellHead(x, y); d; d = d->nextDraw)
        if (d->IsLand() && d->locX == x && d->locY == y) return d;
    return nullptr;
}

TEST_F(WorldInputE2E, AHeldPileFallsToTheGroundAtAClickWithoutMotion) {
    // The gold pile dragged: the amount window opens.
    int x = 0, y = 0;
    ASSERT_TRUE(ScreenPointOf(kGold, &x, &y));
    program->Run({InputStep::Move(x, y), InputStep::Press(), InputStep::Move(x + 10, y + 10), InputStep::Wait(2),
                  InputStep::Release(), InputStep::Wait(1)});
    CStackGump* amount = nullptr;
    ASSERT_TRUE(program->WaitUntil([&] {
        for (CGump* g = CGumpManager::firstGump; g; g = g->next)
            if (g->IsStackGump()) amount = static_cast<CStackGump*>(g);
        return amount != nullptr;
    }, 20));
    // Its OK button, clicked: the pile is picked up and held on the pointer.
    CButtonGump* ok = nullptr;
    for (CGump* c = amount->firstChild; c; c = c->next)
        if (auto* b = dynamic_cast<CButtonGump*>(c); b && b->artId == 2141) ok = b;
    ASSERT_NE(ok, nullptr);
    int ox = ok->width / 2, oy = ok->height / 2;
    CGump::GumpToScreenCoords(ok, &ox, &oy);
    program->Run({InputStep::Move(ox, oy), InputStep::Wait(1), InputStep::Press(), InputStep::Release()});
    ASSERT_TRUE(holdingItem != 0 && heldItem.dragGump != nullptr) << "held at once";
    const int w = heldItem.dragGump->width, h = heldItem.dragGump->height;

    // The ground two cells east and two south of the player: the picture's foot (its centre
    // less 22 each way) at the middle of that cell's land diamond.
    const int tx = pPlayerObject->locX + 2, ty = pPlayerObject->locY + 2;
    CDrawItem* land = LandOf(tx, ty);
    ASSERT_NE(land, nullptr);
    const ClipRect r = land->screenRect;
    const int footX = (r.left + r.right) / 2 - viewScreenOffsetX + gumpOffsetX;
    const int footY = (r.top + r.bottom) / 2 - viewScreenOffsetY + gumpOffsetY;
    const int px = footX - (w / 2 - 22), py = footY - (h / 2 - 22);
    ASSERT_EQ(CObjectManager::GetObjAtScreenLoc(px - gumpOffsetX, py - gumpOffsetY), nullptr) << "open ground";
    ASSERT_EQ(CGumpManager::GetGumpAt(px, py, heldItem.dragGump, 0), View());

    // Straight after the OK, one far jump, then a press and its release with no motion between.
    program->Run({InputStep::Move(px, py), InputStep::Press(), InputStep::Release()});
    ASSERT_TRUE(WaitForPacket(0x08, 1)) << "the release drops the pile";
    EXPECT_EQ(U32(Packets(0x07).back(), 1), kGold);
    const Packet drop = Packets(0x08).back();
    ASSERT_EQ(drop.size(), 14u);
    EXPECT_EQ(U32(drop, 1), kGold);
    EXPECT_EQ(U16(drop, 5), tx);
    EXPECT_EQ(U16(drop, 7), ty);
    const int8_t* corners = MapManager::GetCornerHeights(tx, ty);
    EXPECT_EQ(int8_t(drop[9]), (corners[1] + corners[3]) / 2);
    EXPECT_EQ(U32(drop, 10), 0xFFFFFFFFu);
    EXPECT_EQ(holdingItem, 0);
    EXPECT_EQ(Count(0x09), 0u) << "the click is the drop, not a name request";
    ASSERT_TRUE(program->SaveFrame("dropped"));
}
}  // namespace
