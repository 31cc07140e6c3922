// The paperdoll in the real program against the test shard, by input only: opened on the
// player, its figure dressed layer by layer, the war button toggling war mode at the shard
// with the paperdoll and the status bar drawn anew, and the log-out button back to a fresh
// main menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "core/CApp.h"
#include "core/Globals.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CYesNoGump.h"
#include "login/CMainMenuGump.h"
#include "support/FrameContrast.h"
#include "support/ProgramDriver.h"
#include "support/EnterWorldByKeys.h"
#include "support/WorldPoints.h"
#include "tools/testshard/lib/ContainerScript.h"
#include "tools/testshard/lib/PaperdollScript.h"
#include "tools/testshard/lib/TestShard.h"
#include "tools/testshard/lib/WorldScript.h"
#include "windows/CContainerGump.h"
#include "windows/CDragGump.h"
#include "windows/CPaperdollGump.h"
#include "windows/CStatusGump.h"
#include "world/CMobile.h"
#include "world/CObjectManager.h"

namespace {
using nvtest::InputStep;
namespace usage = nvtest::usage;

constexpr uint32_t kPlayer = 0x00001000u;

std::vector<std::vector<uint8_t>> Sent(const testshard::ShardRecord& r, uint8_t id) {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& p : r.gamePackets)
        if (!p.empty() && p[0] == id) out.push_back(p);
    return out;
}

template <class T> T* FindGump(const std::function<bool(T*)>& match = [](T*) { return true; }) {
    for (CGump* g = CGumpManager::firstGump; g; g = g->next)
        if (auto* t = dynamic_cast<T*>(g); t && match(t)) return t;
    return nullptr;
}

CPaperdollGump* DollOf(uint32_t serial) {
    return FindGump<CPaperdollGump>([serial](CPaperdollGump* d) { return d->mobileSerial == serial; });
}

// Into the world; then the equipment of the shard's mobiles has arrived.
void EnterWorld(nvtest::ProgramDriver& program) {
    ASSERT_TRUE(nvtest::EnterWorldByKeys(program, {.settle = false}));
    ASSERT_TRUE(program.WaitUntil([] { return pPlayerObject && pPlayerObject->layers[4] != nullptr; }, 200));
    program.WaitTicks(2);
    CGumpManager::KillFocus();
}

// The centre of a child button on the screen.
void ClickAt(nvtest::ProgramDriver& program, int x, int y) {
    program.Run({InputStep::Move(x, y), InputStep::Wait(1), InputStep::Press(), InputStep::Wait(1),
                 InputStep::Release(), InputStep::Wait(1)});
}
void ClickButton(nvtest::ProgramDriver& program, CGump* button) {
    const ClipRect r = button->ScreenRect();
    ClickAt(program, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

CButtonGump* ButtonWithArt(CGump* owner, int art) {
    for (CGump* c = owner->firstChild; c; c = c->next)
        if (auto* b = dynamic_cast<CButtonGump*>(c); b && b->artId == art) return b;
    return nullptr;
}

// 5-5-5 channels.
int Red(uint16_t p) { return (p >> 10) & 31; }
int Green(uint16_t p) { return (p >> 5) & 31; }
int Blue(uint16_t p) { return p & 31; }

// Text in a rectangle of the frame read last: its most common colour is the background, the
// most common other colour the text's; their contrast.
double TextContrast(const nvtest::ProgramDriver& program, int x0, int y0, int x1, int y1) {
    std::map<uint16_t, int> count;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) ++count[program.Pixel(x, y)];
    std::vector<std::pair<int, uint16_t>> byCount;
    for (const auto& [colour, n] : count) byCount.push_back({n, colour});
    std::sort(byCount.rbegin(), byCount.rend());
    if (byCount.size() < 2) return 1;
    return nvtest::Contrast555(byCount[0].second, byCount[1].second);
}

nvtest::ProgramDriver::Options DemoOptions() {
    nvtest::ProgramDriver::Options o;
    o.shard = testshard::DemoShardOptions();
    return o;
}

// Opens the player's paperdoll the way the server does on a double click.
CPaperdollGump* OpenOwnPaperdoll(nvtest::ProgramDriver& program) {
    program.Shard()->SendToGame(testshard::OpenPaperdollPacket(kPlayer, "Tester the Apprentice", 0));
    program.WaitUntil([] { return DollOf(kPlayer) != nullptr; }, 100);
    program.WaitTicks(2);
    return DollOf(kPlayer);
}

TEST(PaperdollE2E, OwnPaperdollShowsTheFigureDressedLayerByLayer) {
    nvtest::ProgramDriver program(DemoOptions());
    ASSERT_TRUE(program.Start());
    EnterWorld(program);
    CPaperdollGump* doll = OpenOwnPaperdoll(program);
    ASSERT_NE(doll, nullptr);
    ASSERT_TRUE(program.SaveFrame("paperdoll"));
    EXPECT_EQ(doll->x, screenWidth - doll->width);
    EXPECT_EQ(doll->y, 0);
    EXPECT_TRUE(doll->isOwn);
    EXPECT_GE(doll->rebuilds, 1);

    // Figure pixels at the frame's 8, 19 plus the picture's own coordinates: the shirt is red
    // over the chest, the trousers blue over the thighs, the boots brown at the feet, the face
    // skin-coloured (nothing covers it).
    const int fx = doll->x + 8, fy = doll->y + 19;
    const uint16_t chest = program.Pixel(fx + 85, fy + 90), thigh = program.Pixel(fx + 70, fy + 160);
    const uint16_t boot = program.Pixel(fx + 70, fy + 225);
    const uint16_t face = program.Pixel(fx + 85, fy + 34);
    EXPECT_GT(Red(chest), 20) << std::hex << chest;
    EXPECT_LT(Green(chest), 8);
    EXPECT_GT(Blue(thigh), 18) << std::hex << thigh;
    EXPECT_LT(Red(thigh), 8);
    EXPECT_LT(Red(boot), 14) << std::hex << boot;
    EXPECT_LT(Blue(boot), 5);
    EXPECT_GT(Red(face), 24) << std::hex << face;
    EXPECT_LT(Blue(face), 20);

    // Taking the shirt off (the server moves it away) rebuilds the picture: skin shows.
    const int before = doll->rebuilds;
    program.Shard()->SendToGame(testshard::DeleteObjectPacket(testshard::kPlayerShirt));
    ASSERT_TRUE(program.WaitUntil([&] { return doll->rebuilds > before; }, 100));
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("shirtless"));
    const uint16_t bare = program.Pixel(fx + 85, fy + 90);
    EXPECT_GT(Green(bare), 14) << std::hex << bare;

    // Another mobile's paperdoll has only the status button; its hat is drawn over the head.
    program.Shard()->SendToGame(testshard::OpenPaperdollPacket(testshard::kDressedMobile, "Greta the Smith", 0));
    ASSERT_TRUE(program.WaitUntil([] { return DollOf(testshard::kDressedMobile) != nullptr; }, 100));
    program.WaitTicks(2);
    CPaperdollGump* other = DollOf(testshard::kDressedMobile);
    EXPECT_FALSE(other->isOwn);
    EXPECT_EQ(other->warButton, nullptr);
    EXPECT_EQ(ButtonWithArt(other, 2009), nullptr);
    EXPECT_NE(ButtonWithArt(other, 2027), nullptr);
    ASSERT_TRUE(program.SaveFrame("other"));
    // Her hat over the head, her sword's light grey blade in the right hand over the cloak.
    const uint16_t hat = program.Pixel(other->x + 8 + 85, other->y + 19 + 8);
    EXPECT_GT(Green(hat), 14) << std::hex << hat;
    EXPECT_LT(Red(hat), 8);
    const uint16_t blade = program.Pixel(other->x + 8 + 141, other->y + 19 + 80);
    EXPECT_GT(Red(blade), 22) << std::hex << blade;
    EXPECT_GT(Blue(blade), 22);
    EXPECT_TRUE(program.ShardSeen().problems.empty());
    EXPECT_EQ(program.Stop(), 0);
}

TEST(PaperdollE2E, WarButtonTogglesWarModeAndRedrawsPaperdollAndStatusBar) {
    nvtest::ProgramDriver program(DemoOptions());
    ASSERT_TRUE(program.Start());
    EnterWorld(program);
    CPaperdollGump* doll = OpenOwnPaperdoll(program);
    ASSERT_NE(doll, nullptr);
    // The title (at 39, 264) reads on its beige box.
    ASSERT_TRUE(program.ReadFrame());
    EXPECT_GE(TextContrast(program, doll->x + 39, doll->y + 262, doll->x + 180, doll->y + 279), 3.0);

    // The status button opens the player's status in full, filled by the shard's answer.
    ClickButton(program, ButtonWithArt(doll, 2027));
    ASSERT_TRUE(program.WaitUntil([] { return FindGump<CStatusGump>() && FindGump<CStatusGump>()->info.name[0]; }));
    CStatusGump* status = FindGump<CStatusGump>();
    EXPECT_FALSE(status->minimized);
    EXPECT_EQ(status->info.hits, 45);
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("status"));
    // The values of the status (from x 86) read on its parchment.
    EXPECT_GE(TextContrast(program, status->x + 84, status->y + 36, status->x + 124, status->y + 132), 3.0);
    // Its minimise spot turns it into the health bar.
    ClickAt(program, status->x + 250, status->y + 122);
    ASSERT_TRUE(status->minimized);
    program.WaitTicks(2);
    const int barX = status->x + 140, barY = status->y + 6;
    ASSERT_TRUE(program.ReadFrame());
    const uint16_t peaceBar = program.Pixel(barX, barY);
    const ClipRect warRect = doll->warButton->ScreenRect();
    const int wx = warRect.left + 6, wy = warRect.top + 6;
    program.Run({InputStep::Move(5, 400), InputStep::Wait(2)});
    ASSERT_TRUE(program.SaveFrame("peace"));
    const uint16_t peaceButton = program.Pixel(wx, wy);

    ClickButton(program, doll->warButton);
    ASSERT_TRUE(program.WaitUntil([] { return pPlayerObject->warMode != 0; }, 100));
    program.Run({InputStep::Move(5, 400), InputStep::Wait(2)});  // no hover over the button
    ASSERT_TRUE(program.SaveFrame("war"));
    const auto requests = Sent(program.ShardSeen(), 0x72);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0][1], 1);
    EXPECT_EQ(doll->warButton->artId, 2024);
    const uint16_t warButton = program.Pixel(wx, wy), warBar = program.Pixel(barX, barY);
    EXPECT_NE(warButton, peaceButton);
    EXPECT_GT(Red(warButton), 20) << std::hex << warButton;
    EXPECT_LT(Green(warButton), 10);
    EXPECT_NE(warBar, peaceBar);
    EXPECT_GT(Red(warBar), 18) << std::hex << warBar;
    EXPECT_LT(Green(warBar), 12);

    // And back to peace.
    ClickButton(program, doll->warButton);
    ASSERT_TRUE(program.WaitUntil([] { return pPlayerObject->warMode == 0; }, 100));
    program.Run({InputStep::Move(5, 400), InputStep::Wait(2)});
    ASSERT_TRUE(program.SaveFrame("peace-again"));
    EXPECT_EQ(Sent(program.ShardSeen(), 0x72).size(), 2u);
    EXPECT_EQ(doll->warButton->artId, 2021);
    EXPECT_EQ(program.Pixel(barX, barY), peaceBar);
    EXPECT_EQ(program.Pixel(wx, wy), peaceButton);
    EXPECT_EQ(program.Stop(), 0);
}

TEST(PaperdollE2E, DoubleClickOnThePlayerOpensItsPaperdoll) {
    nvtest::ProgramDriver program(DemoOptions());
    ASSERT_TRUE(program.Start());
    EnterWorld(program);
    int x = 0, y = 0;
    ASSERT_TRUE(nvtest::ScreenPointOf(kPlayer, &x, &y));
    program.Run({InputStep::Move(x, y), InputStep::Press(), InputStep::Release(), InputStep::Press(),
                 InputStep::Release()});
    ASSERT_TRUE(program.WaitUntil([] { return DollOf(kPlayer) != nullptr; }, 100));
    const auto uses = Sent(program.ShardSeen(), 0x06);
    ASSERT_FALSE(uses.empty());
    EXPECT_EQ(testshard::ReadU32(uses.back().data() + 1) & 0x7FFFFFFFu, kPlayer);
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("opened"));
    EXPECT_TRUE(DollOf(kPlayer)->isOwn);
    EXPECT_EQ(DollOf(kPlayer)->displayName, "Tester the Apprentice");

    // A second double click brings the same paperdoll up again, never a second one.
    program.Run({InputStep::Move(x, y), InputStep::Press(), InputStep::Release(), InputStep::Press(),
                 InputStep::Release(), InputStep::Wait(10)});
    int dolls = 0;
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) dolls += g->IsPaperdollGump();
    EXPECT_EQ(dolls, 1);
    EXPECT_EQ(program.Stop(), 0);
}

TEST(PaperdollE2E, ItemDraggedFromTheBackpackOntoThePaperdollIsWorn) {
    nvtest::ProgramDriver program(DemoOptions());
    ASSERT_TRUE(program.Start());
    EnterWorld(program);
    CPaperdollGump* doll = OpenOwnPaperdoll(program);
    ASSERT_NE(doll, nullptr);
    const int fx = doll->x + 8, fy = doll->y + 19;
    ASSERT_EQ(doll->LayerAt(155 + 8, 80 + 19, 1), 21) << "the backpack's picture";

    // The backpack opens by a double click on it in the paperdoll.
    program.Run({InputStep::Move(fx + 155, fy + 80), InputStep::Press(), InputStep::Release(), InputStep::Press(),
                 InputStep::Release()});
    CContainerGump* pack = nullptr;
    ASSERT_TRUE(program.WaitUntil([&] {
        pack = FindGump<CContainerGump>();
        return pack != nullptr;
    }, 100));
    EXPECT_EQ(testshard::ReadU32(Sent(program.ShardSeen(), 0x06).back().data() + 1), testshard::containers::kBackpack);
    program.WaitTicks(10);
    ASSERT_TRUE(program.SaveFrame("backpack"));

    // The dagger picked up from it and carried over the figure previews in the free right hand,
    // and the release asks the shard to wear it on its layer.
    using testshard::containers::kDagger;
    CObj* dagger = CObjectManager::GetObjectBySerial(kDagger);
    ASSERT_NE(dagger, nullptr);
    const int cx = pack->x + dagger->locX + 5, cy = pack->y + dagger->locY + 12;
    std::vector<InputStep> drag = {InputStep::Move(cx, cy), InputStep::Wait(1), InputStep::Press(), InputStep::Wait(1)};
    const int tx = fx + 85, ty = fy + 100;
    for (int i = 1; i <= 8; ++i)
        drag.push_back(InputStep::Move(cx + (tx - cx) * i / 8, cy + (ty - cy) * i / 8)), drag.push_back(InputStep::Wait(1));
    program.Run(drag);
    ASSERT_TRUE(holdingItem);
    EXPECT_EQ(heldItem.serial, kDagger);
    EXPECT_EQ(doll->pressedLayer, 1) << "previewed on the dagger's layer";
    ASSERT_TRUE(program.SaveFrame("preview"));
    program.Run({InputStep::Release(), InputStep::Wait(2)});
    ASSERT_TRUE(program.WaitUntil([&] { return !Sent(program.ShardSeen(), 0x13).empty(); }, 100));
    const auto wear = Sent(program.ShardSeen(), 0x13).front();
    EXPECT_EQ(testshard::ReadU32(wear.data() + 1), kDagger);
    EXPECT_EQ(wear[5], 1);
    EXPECT_EQ(testshard::ReadU32(wear.data() + 6), kPlayer);
    EXPECT_FALSE(holdingItem);

    // The shard's answer puts it in the hand: its light grey blade beside the hip.
    ASSERT_TRUE(program.WaitUntil([] { return pPlayerObject->layers[1] != nullptr; }, 100));
    program.Run({InputStep::Move(5, 400), InputStep::Wait(3)});
    ASSERT_TRUE(program.SaveFrame("worn"));
    EXPECT_EQ(doll->pressedLayer, -1);
    const uint16_t blade = program.Pixel(fx + 128, fy + 130);
    EXPECT_GT(Red(blade), 22) << std::hex << blade;
    EXPECT_GT(Blue(blade), 22);
    EXPECT_TRUE(program.ShardSeen().problems.empty());
    EXPECT_EQ(program.Stop(), 0);
}

TEST(PaperdollE2E, LogOutButtonAsksAndReturnsToAFreshMainMenu) {
    nvtest::ProgramDriver program(DemoOptions());
    ASSERT_TRUE(program.Start());
    EnterWorld(program);
    CPaperdollGump* doll = OpenOwnPaperdoll(program);
    ASSERT_NE(doll, nullptr);
    ClickButton(program, ButtonWithArt(doll, 2009));
    auto* question = dynamic_cast<CYesNoGump*>(CGumpManager::modalGump);
    ASSERT_NE(question, nullptr);
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("question"));
    ClickButton(program, question->yesButton);
    ASSERT_TRUE(program.WaitUntil([] { return CGumpManager::mainMenuGump != nullptr; }, 100));
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("main-menu"));
    EXPECT_EQ(CApp::inGame, 0);
    EXPECT_EQ(FindGump<CPaperdollGump>(), nullptr);
    EXPECT_EQ(CGumpManager::modalGump, nullptr);
    EXPECT_EQ(Sent(program.ShardSeen(), 0x01).size(), 1u) << "the disconnect notice";
    EXPECT_EQ(program.Stop(), 0);
}
}  // namespace
