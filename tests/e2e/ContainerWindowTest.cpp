// Containers through the whole program, by the mouse and keys only: the backpack's window with
// its items, moved by its background; a pouch inside it opened by a double click; items dragged
// between the windows (drop requests seen by the shard, the items shown where the shard put
// them); a pile split with the amount chooser; a pick-up the shard refuses puts the item back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/CApp.h"
#include "core/Globals.h"
#include "gump/CGumpManager.h"
#include "support/EnterWorldByKeys.h"
#include "support/ProgramDriver.h"
#include "support/WorldPoints.h"
#include "render/CDrawItem.h"
#include "render/GraphicManager.h"
#include "render/PickItem.h"
#include "world/MapManager.h"
#include "tools/testshard/lib/ContainerScript.h"
#include "tools/testshard/lib/TestShard.h"
#include "windows/CContainerGump.h"
#include "windows/CDragGump.h"
#include "windows/CPaperdollGump.h"
#include "windows/CStackGump.h"
#include "world/CMobile.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"

namespace {
using nvtest::InputStep;
namespace usage = nvtest::usage;
namespace box = testshard::containers;

std::vector<std::vector<uint8_t>> Seen(const nvtest::ProgramDriver& program, uint8_t id) {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& p : program.ShardSeen().gamePackets)
        if (!p.empty() && p[0] == id) out.push_back(p);
    return out;
}
uint32_t U32(const std::vector<uint8_t>& p, size_t at) {
    return uint32_t(p[at]) << 24 | uint32_t(p[at + 1]) << 16 | uint32_t(p[at + 2]) << 8 | p[at + 3];
}
uint16_t U16(const std::vector<uint8_t>& p, size_t at) { return uint16_t(p[at] << 8 | p[at + 1]); }

CContainerGump* WindowOf(uint32_t serial) {
    CObj* o = CObjectManager::GetObjectBySerial(serial);
    if (!o || !o->IsContainer()) return nullptr;
    CGump* g = static_cast<CContainerObj*>(o)->containerGump;
    return g && g->IsContainerGump() ? static_cast<CContainerGump*>(g) : nullptr;
}
CDynamicObj* Item(uint32_t serial) {
    CObj* o = CObjectManager::GetObjectBySerial(serial);
    return o && o->IsDynamic() ? static_cast<CDynamicObj*>(o) : nullptr;
}
bool IsIn(uint32_t item, uint32_t container) {
    CDynamicObj* o = Item(item);
    return o && o->parent && o->parent->serial == container;
}

// 5-5-5 colour channels.
int Red(uint16_t p) { return (p >> 10) & 31; }
int Green(uint16_t p) { return (p >> 5) & 31; }
int Blue(uint16_t p) { return p & 31; }

struct ContainerE2E : ::testing::Test {
    nvtest::ProgramDriver program{Options()};

    static nvtest::ProgramDriver::Options Options() {
        nvtest::ProgramDriver::Options o;
        o.shard = testshard::DemoShardOptions();
        return o;
    }

    void EnterWorld() {
        ASSERT_TRUE(program.Start());
        ASSERT_TRUE(nvtest::EnterWorldByKeys(program, {.settle = false}));
        ASSERT_TRUE(program.WaitUntil([] { return pPlayerObject && pPlayerObject->GetLayer(21); }, 100))
            << "the shard dresses the player with the backpack";
        program.WaitTicks(3);
    }

    // The server opens the backpack (as it does on a use of it).
    CContainerGump* OpenBackpack() {
        for (const auto& p : testshard::OpenContainerPackets(box::kBackpack)) program.Shard()->SendToGame(p);
        program.WaitUntil([] { return WindowOf(box::kBackpack) != nullptr; }, 100);
        return WindowOf(box::kBackpack);
    }

    // Screen point of a point of a window.
    static void At(const CGump* g, int* x, int* y) { CGump::GumpToScreenCoords(g, x, y); }

    // Lets every click state run out (more than the double-click time).
    void Settle() { program.WaitTicks(15); }

    // Presses on a window point, drags a few pixels so the item under it is picked up, then
    // carries it to the screen point and releases.
    void DragFromTo(const CGump* from, int fx, int fy, int tx, int ty) {
        At(from, &fx, &fy);
        program.Run({InputStep::Move(fx, fy), InputStep::Press(), InputStep::Wait(1), InputStep::Move(fx + 8, fy + 6),
                     InputStep::Wait(2), InputStep::Move((fx + tx) / 2, (fy + ty) / 2), InputStep::Wait(1),
                     InputStep::Move(tx, ty), InputStep::Wait(2), InputStep::Release(), InputStep::Wait(2)});
    }
};

TEST_F(ContainerE2E, BackpackItemsMoveBetweenWindowsAndAPileIsSplit) {
    EnterWorld();
    CContainerGump* pack = OpenBackpack();
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->ContainerArt(), box::kBackpackArt);
    EXPECT_EQ(pack->x, 32) << "the install's OffsetGumps cascades windows from 16, 16 by 16";
    EXPECT_EQ(pack->y, 32);
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("opened"));
    // The ruby (a red diamond of 16 x 16 at 110, 72) and the coins (gold, at 70, 125: a pile of
    // 250 shows the heap picture, 20 x 14).
    int rx = 110 + 8, ry = 72 + 8, cx = 70 + 10, cy = 125 + 9;
    At(pack, &rx, &ry);
    At(pack, &cx, &cy);
    EXPECT_GE(Red(program.Pixel(rx, ry)), 24) << "the ruby";
    EXPECT_LE(Green(program.Pixel(rx, ry)), 6);
    EXPECT_GE(Red(program.Pixel(cx, cy)), 24) << "the coins";
    EXPECT_GE(Green(program.Pixel(cx, cy)), 20);

    // The window moves by its background (no item under the press) to the bottom left.
    {
        int px = 16, py = 110;
        At(pack, &px, &py);
        const int toX = 10 + 16, toY = screenHeight - pack->height - 10 + 110;
        program.Run({InputStep::Move(px, py), InputStep::Press(), InputStep::Wait(1), InputStep::Move(px - 40, py + 20),
                     InputStep::Wait(1), InputStep::Move(toX, toY), InputStep::Wait(1), InputStep::Release()});
        Settle();
        EXPECT_EQ(pack->x, 10);
        EXPECT_EQ(pack->y, screenHeight - pack->height - 10);
        EXPECT_TRUE(Seen(program, 0x07).empty()) << "moving the window picks nothing up";
    }

    // A double click on the pouch uses it; the shard opens its window.
    {
        int px = 60 + 12, py = 80 + 13;
        At(pack, &px, &py);
        program.Run({InputStep::Move(px, py), InputStep::Press(), InputStep::Release(), InputStep::Press(),
                     InputStep::Release(), InputStep::Wait(2)});
        ASSERT_TRUE(program.WaitUntil([] { return WindowOf(box::kPouch) != nullptr; }, 100));
        const auto uses = Seen(program, 0x06);
        ASSERT_FALSE(uses.empty());
        EXPECT_EQ(U32(uses.back(), 1), box::kPouch);
        Settle();
    }
    CContainerGump* pouch = WindowOf(box::kPouch);
    ASSERT_NE(pouch, nullptr);

    // The dagger (10 x 30 at 150, 90) dragged into the pouch window: the drop names the pouch
    // and the place where the picture's centre is under the pointer (inside 29,34 - 137,128).
    {
        int tx = 80, ty = 70;
        At(pouch, &tx, &ty);
        DragFromTo(pack, 150 + 5, 90 + 10, tx, ty);
        const auto pickUps = Seen(program, 0x07);
        ASSERT_EQ(pickUps.size(), 1u);
        EXPECT_EQ(U32(pickUps[0], 1), box::kDagger);
        ASSERT_TRUE(program.WaitUntil([&] { return Seen(program, 0x08).size() == 1; }, 50));
        const auto drop = Seen(program, 0x08).back();
        EXPECT_EQ(U32(drop, 1), box::kDagger);
        EXPECT_EQ(U16(drop, 5), 80 - 5);
        EXPECT_EQ(U16(drop, 7), 70 - 15);
        EXPECT_EQ(U32(drop, 10), box::kPouch);
        ASSERT_TRUE(program.WaitUntil([] { return IsIn(box::kDagger, box::kPouch); }, 50)) << "the shard put it there";
        EXPECT_EQ(holdingItem, 0);
        program.Run({InputStep::Move(tx + 40, ty + 40), InputStep::Wait(2)});  // no highlight
        ASSERT_TRUE(program.SaveFrame("dagger-in-pouch"));
        int bx = 75 + 5, by = 55 + 8;  // the blade
        At(pouch, &bx, &by);
        const uint16_t blade = program.Pixel(bx, by);
        EXPECT_GE(Red(blade), 22) << "the blade is light grey";
        EXPECT_GE(Blue(blade), 22);
        Settle();
    }

    // The arrows (a pile of 40) dragged: the amount chooser opens; 15 typed and Enter pick up
    // 15; the shard leaves the other 25 in the backpack; the 15 go into the pouch.
    {
        int ax = 120 + 12, ay = 130 + 4;
        At(pack, &ax, &ay);
        program.Run({InputStep::Move(ax, ay), InputStep::Press(), InputStep::Wait(1), InputStep::Move(ax + 8, ay + 6),
                     InputStep::Wait(2), InputStep::Release(), InputStep::Wait(1)});
        CStackGump* amount = nullptr;
        for (CGump* g = CGumpManager::firstGump; g; g = g->next)
            if (g->IsStackGump()) amount = static_cast<CStackGump*>(g);
        ASSERT_NE(amount, nullptr) << "a pile asks for the amount first";
        EXPECT_EQ(amount->maxAmount, box::kArrowsAmount);
        EXPECT_STREQ(amount->text, "40");
        EXPECT_EQ(Seen(program, 0x07).size(), 1u) << "nothing is picked up before OK";
        program.Run({InputStep::Text("1"), InputStep::Text("5"), InputStep::Wait(1)});
        EXPECT_STREQ(amount->text, "15") << "the first digit replaces the amount shown";
        ASSERT_TRUE(program.SaveFrame("amount"));
        program.Run({InputStep::Key(usage::Enter), InputStep::Wait(2)});
        ASSERT_TRUE(program.WaitUntil([&] { return Seen(program, 0x07).size() == 2; }, 50));
        const auto pick = Seen(program, 0x07).back();
        EXPECT_EQ(U32(pick, 1), box::kArrows);
        EXPECT_EQ(U16(pick, 5), 15);
        ASSERT_TRUE(program.WaitUntil([] { return holdingItem != 0; }, 20));
        // The rest of the pile comes back under a new serial.
        ASSERT_TRUE(program.WaitUntil(
            [] {
                CObj* o = CObjectManager::GetObjectBySerial(box::kBackpack);
                if (!o) return false;
                for (CObj* i = static_cast<CContainerObj*>(o)->contents.head; i; i = i->worldLinks.next)
                    if (i->graphic == 0x0F3F && i->amount == box::kArrowsAmount - 15) return true;
                return false;
            },
            50));
        int tx = 110, ty = 100;
        At(pouch, &tx, &ty);
        program.Run({InputStep::Move(tx, ty), InputStep::Wait(2), InputStep::Press(), InputStep::Release(),
                     InputStep::Wait(2)});
        ASSERT_TRUE(program.WaitUntil([&] { return Seen(program, 0x08).size() == 2; }, 50));
        const auto drop = Seen(program, 0x08).back();
        EXPECT_EQ(U32(drop, 1), box::kArrows);
        EXPECT_EQ(U32(drop, 10), box::kPouch);
        ASSERT_TRUE(program.WaitUntil([] { return IsIn(box::kArrows, box::kPouch); }, 50));
        EXPECT_EQ(Item(box::kArrows)->amount, 15);
        Settle();
    }

    // The bolted gem: the shard refuses the pick-up and the gem is back in the backpack.
    {
        int gx = 170 + 8, gy = 130 + 8;
        At(pack, &gx, &gy);
        program.Run({InputStep::Move(gx, gy), InputStep::Press(), InputStep::Wait(1), InputStep::Move(gx + 8, gy + 6),
                     InputStep::Wait(2)});
        ASSERT_TRUE(program.WaitUntil([&] { return Seen(program, 0x07).size() == 3; }, 50));
        EXPECT_EQ(U32(Seen(program, 0x07).back(), 1), box::kBolted);
        ASSERT_TRUE(program.WaitUntil([] { return holdingItem == 0 && IsIn(box::kBolted, box::kBackpack); }, 50))
            << "refused: back where it lay";
        EXPECT_EQ(heldItem.dragGump, nullptr);
        program.Run({InputStep::Release(), InputStep::Wait(2)});
        EXPECT_EQ(Seen(program, 0x08).size(), 2u) << "nothing to drop";
    }
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("done"));

    // A right click closes the pouch window.
    {
        int px = 20, py = 20;
        At(pouch, &px, &py);
        program.Run({InputStep::Move(px, py), InputStep::Press(2), InputStep::Release(2), InputStep::Wait(2)});
        EXPECT_EQ(WindowOf(box::kPouch), nullptr);
    }
    EXPECT_EQ(program.Stop(), 0);
}

CPaperdollGump* OwnPaperdoll() {
    for (CGump* g = CGumpManager::firstGump; g; g = g->next)
        if (g->IsPaperdollGump() && g->object == pPlayerObject) return static_cast<CPaperdollGump*>(g);
    return nullptr;
}

// A screen point over the world view (no window over it) on land whose drop cell, under the
// foot of a w x h picture, lies `distance` cells from the player on the longer axis.
bool GroundPointAt(int distance, int w, int h, int* sx, int* sy) {
    CGump* view = GraphicManager::pMapGump;
    if (!view) return false;
    for (int ring = 0; ring < 200; ring += 2)
        for (int dy = -ring; dy <= ring; dy += 2)
            for (int dx = -ring; dx <= ring; dx += 2) {
                if (std::max(std::abs(dx), std::abs(dy)) != ring) continue;
                const int x = screenWidth / 2 + dx, y = screenHeight / 2 + dy;
                if (CGumpManager::GetGumpAt(x, y, nullptr, 0) != view) continue;
                int vx = x, vy = y, fx = x + w / 2 - 22, fy = y + h / 2 - 22;
                CGump::ScreenToGumpCoords(view, &vx, &vy);
                CGump::ScreenToGumpCoords(view, &fx, &fy);
                CDrawItem* under = FindDrawItemAt(vx, vy, false);
                CDrawItem* foot = FindDrawItemAt(fx, fy, false);
                if (!under || !under->IsLand() || !foot || !foot->IsLand()) continue;
                const int cx = std::abs(foot->locX - MapManager::centerX), cy = std::abs(foot->locY - MapManager::centerY);
                if (std::max(cx, cy) != distance) continue;
                *sx = x, *sy = y;
                return true;
            }
    return false;
}

TEST_F(ContainerE2E, BackpackFromThePaperdollItemsOntoTheGroundAndIntoTheChest) {
    EnterWorld();
    // The paperdoll by a double click on the player, the backpack by a double click on it there.
    int px = 0, py = 0;
    ASSERT_TRUE(program.WaitUntil([&] { return nvtest::ScreenPointOf(pPlayerObject->serial, &px, &py); }, 50));
    program.Run({InputStep::Move(px, py), InputStep::Press(), InputStep::Release(), InputStep::Press(),
                 InputStep::Release(), InputStep::Wait(2)});
    ASSERT_TRUE(program.WaitUntil([] { return OwnPaperdoll() != nullptr; }, 100));
    Settle();
    CPaperdollGump* doll = OwnPaperdoll();
    int bx = -1, by = -1;
    for (int y = 0; y < doll->height && bx < 0; ++y)
        for (int x = 0; x < doll->width && bx < 0; ++x)
            if (doll->LayerAt(x, y, 1) == 21) bx = x, by = y;
    ASSERT_GE(bx, 0) << "the backpack shows on the paperdoll";
    At(doll, &bx, &by);
    program.Run({InputStep::Move(bx, by), InputStep::Press(), InputStep::Release(), InputStep::Press(),
                 InputStep::Release(), InputStep::Wait(2)});
    ASSERT_TRUE(program.WaitUntil([] { return WindowOf(box::kBackpack) != nullptr; }, 100));
    const auto uses = Seen(program, 0x06);
    ASSERT_FALSE(uses.empty());
    EXPECT_EQ(U32(uses.back(), 1), box::kBackpack);
    Settle();
    CContainerGump* pack = WindowOf(box::kBackpack);

    // The ruby onto the land two cells away: the drop names the cell and the ground.
    int gx = 0, gy = 0;
    ASSERT_TRUE(GroundPointAt(2, 16, 16, &gx, &gy));  // the ruby's picture
    DragFromTo(pack, 110 + 8, 72 + 8, gx, gy);
    ASSERT_TRUE(program.WaitUntil([&] { return Seen(program, 0x08).size() == 1; }, 50));
    {
        const auto drop = Seen(program, 0x08).back();
        EXPECT_EQ(U32(drop, 1), box::kRuby);
        EXPECT_EQ(U32(drop, 10), 0xFFFFFFFFu);
        const int cellX = U16(drop, 5), cellY = U16(drop, 7);
        EXPECT_EQ(std::max(std::abs(cellX - MapManager::centerX), std::abs(cellY - MapManager::centerY)), 2);
        ASSERT_TRUE(program.WaitUntil(
            [&] {
                CDynamicObj* ruby = Item(box::kRuby);
                return ruby && !ruby->parent && ruby->locX == cellX && ruby->locY == cellY;
            },
            50))
            << "the shard laid it there";
    }
    program.WaitTicks(3);
    ASSERT_TRUE(program.SaveFrame("ruby-on-the-ground"));
    {
        int rx = 0, ry = 0;
        ASSERT_TRUE(nvtest::ScreenPointOf(box::kRuby, &rx, &ry));
        program.Run({InputStep::Move(rx + 60, ry + 60), InputStep::Wait(2)});
        program.ReadFrame();
        EXPECT_GE(Red(program.Pixel(rx, ry)), 24) << "the ruby lies in the world";
        EXPECT_LE(Green(program.Pixel(rx, ry)), 6);
    }
    Settle();

    // The dagger four cells away: refused (sound 81), still on the pointer; then into the chest
    // in the world, which is within reach.
    ASSERT_TRUE(GroundPointAt(4, 10, 30, &gx, &gy));  // the dagger's picture
    DragFromTo(pack, 150 + 5, 90 + 10, gx, gy);
    ASSERT_TRUE(program.WaitUntil([] { return holdingItem != 0; }, 20))
        << "refused, not dropped";
    auto* drag = static_cast<CDragGump*>(heldItem.dragGump);
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->refusals, 1) << "too far: refused";
    EXPECT_EQ(Seen(program, 0x08).size(), 1u);
    int cx = 0, cy = 0;
    ASSERT_TRUE(nvtest::ScreenPointOf(box::kChest, &cx, &cy));
    program.Run({InputStep::Move(cx, cy), InputStep::Wait(2), InputStep::Press(), InputStep::Release(),
                 InputStep::Wait(2)});
    ASSERT_TRUE(program.WaitUntil([&] { return Seen(program, 0x08).size() == 2; }, 50));
    {
        const auto drop = Seen(program, 0x08).back();
        EXPECT_EQ(U32(drop, 1), box::kDagger);
        EXPECT_EQ(U16(drop, 5), 0xFFFF);
        EXPECT_EQ(U16(drop, 7), 0xFFFF);
        EXPECT_EQ(U32(drop, 10), box::kChest);
    }
    ASSERT_TRUE(program.WaitUntil([] { return IsIn(box::kDagger, box::kChest); }, 50));
    EXPECT_EQ(holdingItem, 0);
    EXPECT_EQ(program.Stop(), 0);
}
}  // namespace
