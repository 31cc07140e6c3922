// Health bars in the real program against the test shard, by input only: a pet's bar renamed
// through its name field (a refused name asks again, an accepted one reaches the shard and comes
// back), two bars docked side by side by dragging, moved as one and closed together.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/CApp.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "gump/CWaitingGump.h"
#include "support/ProgramDriver.h"
#include "support/EnterWorldByKeys.h"
#include "tools/testshard/lib/PaperdollScript.h"
#include "tools/testshard/lib/TestShard.h"
#include "windows/CPaperdollGump.h"
#include "windows/CStatusGump.h"
#include "world/CMobile.h"
#include "world/CObjectManager.h"

namespace {
using nvtest::InputStep;
namespace usage = nvtest::usage;

std::vector<std::vector<uint8_t>> Sent(const testshard::ShardRecord& r, uint8_t id) {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& p : r.gamePackets)
        if (!p.empty() && p[0] == id) out.push_back(p);
    return out;
}

CStatusGump* BarOf(uint32_t serial) {
    for (CGump* g = CGumpManager::firstGump; g; g = g->next)
        if (auto* s = dynamic_cast<CStatusGump*>(g); s && s->object && static_cast<CObj*>(s->object)->serial == serial)
            return s;
    return nullptr;
}

int StatusGumps() {
    int n = 0;
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) n += g->IsStatusGump();
    return n;
}

void ClickAt(nvtest::ProgramDriver& program, int x, int y) {
    program.Run({InputStep::Move(x, y), InputStep::Wait(1), InputStep::Press(), InputStep::Wait(1),
                 InputStep::Release(), InputStep::Wait(1)});
}

// A mobile's bar, opened from its paperdoll's status button (the server opens the paperdoll).
CStatusGump* OpenBar(nvtest::ProgramDriver& program, uint32_t serial, const char* title) {
    program.Shard()->SendToGame(testshard::OpenPaperdollPacket(serial, title, 0));
    CPaperdollGump* doll = nullptr;
    program.WaitUntil([&] {
        for (CGump* g = CGumpManager::firstGump; g; g = g->next)
            if (auto* d = dynamic_cast<CPaperdollGump*>(g); d && d->mobileSerial == serial) doll = d;
        return doll != nullptr;
    });
    if (!doll) return nullptr;
    program.WaitTicks(1);
    CGump* status = nullptr;
    for (CGump* c = doll->firstChild; c; c = c->next)
        if (auto* b = dynamic_cast<CButtonGump*>(c); b && b->artId == 2027) status = b;
    if (!status) return nullptr;
    const ClipRect r = status->ScreenRect();
    ClickAt(program, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    program.WaitUntil([&] { return BarOf(serial) && BarOf(serial)->info.maxHits != 0; });
    // The paperdoll goes (a right click), leaving the bar.
    program.Run({InputStep::Move(doll->x + 100, doll->y + 290), InputStep::Wait(1), InputStep::Press(2),
                 InputStep::Release(2), InputStep::Wait(2)});
    return BarOf(serial);
}

// Presses on a bar at (x, y), moves the pointer by dx, dy in steps and releases.
void DragBy(nvtest::ProgramDriver& program, int x, int y, int dx, int dy) {
    std::vector<InputStep> s = {InputStep::Move(x, y), InputStep::Wait(1), InputStep::Press(), InputStep::Wait(1)};
    for (int i = 1; i <= 4; ++i) s.push_back(InputStep::Move(x + dx * i / 4, y + dy * i / 4)), s.push_back(InputStep::Wait(1));
    s.push_back(InputStep::Release());
    s.push_back(InputStep::Wait(2));
    program.Run(s);
}

nvtest::ProgramDriver::Options DemoOptions() {
    nvtest::ProgramDriver::Options o;
    o.shard = testshard::DemoShardOptions();
    return o;
}

TEST(StatusBarE2E, PetRenamedThroughItsBarsNameField) {
    nvtest::ProgramDriver program(DemoOptions());
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(nvtest::EnterWorldByKeys(program, {.settle = false}));
    program.WaitTicks(2);
    CStatusGump* bar = OpenBar(program, testshard::kPet, "Rex");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->minimized);
    ASSERT_NE(bar->nameField, nullptr) << "the shard allows renaming its pet";
    EXPECT_STREQ(bar->nameField->text, "Rex");
    EXPECT_EQ(bar->info.name[0], 0) << "the field shows the name instead";
    EXPECT_TRUE(bar->nameField->visible);
    ASSERT_TRUE(program.SaveFrame("pet-bar"));

    // A name starting with a digit is refused before anything is sent.
    const ClipRect f = bar->nameField->ScreenRect();
    ClickAt(program, f.left + 20, f.top + 8);
    ASSERT_EQ(CGumpManager::focusGump, bar->nameField);
    program.Run({InputStep::Key(usage::End)});
    program.Run(std::vector<InputStep>(4, InputStep::Key(usage::Backspace)));
    program.Run({InputStep::Text("9lives"), InputStep::Key(usage::Enter), InputStep::Wait(2)});
    auto* refusal = dynamic_cast<CWaitingGump*>(CGumpManager::modalGump);
    ASSERT_NE(refusal, nullptr);
    ASSERT_TRUE(program.SaveFrame("refused"));
    EXPECT_TRUE(Sent(program.ShardSeen(), 0x75).empty());
    program.Run({InputStep::Key(usage::Enter), InputStep::Wait(2)});
    EXPECT_EQ(CGumpManager::modalGump, nullptr);

    // An accepted one goes to the shard as 0x75 and the bar takes the shard's answer.
    ClickAt(program, f.left + 20, f.top + 8);
    program.Run({InputStep::Key(usage::End)});
    program.Run(std::vector<InputStep>(8, InputStep::Key(usage::Backspace)));
    program.Run({InputStep::Text("Buddy"), InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([&] { return !Sent(program.ShardSeen(), 0x75).empty(); }));
    const auto rename = Sent(program.ShardSeen(), 0x75).front();
    ASSERT_EQ(rename.size(), 35u);
    EXPECT_EQ(testshard::ReadU32(rename.data() + 1), testshard::kPet);
    EXPECT_EQ(testshard::FieldText(rename.data() + 5, 30), "Buddy");
    EXPECT_EQ(CGumpManager::focusGump, nullptr) << "the field gives the focus up";
    ASSERT_TRUE(program.WaitUntil([&] { return std::strcmp(statusInfo.name, "Buddy") == 0; }));
    EXPECT_STREQ(bar->nameField->text, "Buddy");
    program.Run({InputStep::Move(5, 400), InputStep::Wait(2)});
    ASSERT_TRUE(program.SaveFrame("renamed"));
    EXPECT_TRUE(program.ShardSeen().problems.empty());
    EXPECT_EQ(program.Stop(), 0);
}

TEST(StatusBarE2E, BarsDockSideBySideMoveTogetherAndCloseTogether) {
    nvtest::ProgramDriver program(DemoOptions());
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(nvtest::EnterWorldByKeys(program, {.settle = false}));
    program.WaitTicks(2);
    CStatusGump* greta = OpenBar(program, testshard::kDressedMobile, "Greta the Smith");
    ASSERT_NE(greta, nullptr);
    // Greta's bar goes somewhere open first; alone it docks to nothing.
    DragBy(program, greta->x + 8, greta->y + 45, 100 - greta->x, 150 - greta->y);
    EXPECT_EQ(greta->x, 100);
    EXPECT_EQ(greta->y, 150);
    EXPECT_EQ(greta->group, nullptr);
    const int gx = greta->x, gy = greta->y;
    CStatusGump* pet = OpenBar(program, testshard::kPet, "Rex");
    ASSERT_NE(pet, nullptr);
    ASSERT_EQ(StatusGumps(), 2);

    // The pet's bar dropped a little right of Greta's: more across than down, so it docks on
    // her right side, flush against it.
    DragBy(program, pet->x + 8, pet->y + 45, gx + 100 - pet->x, gy + 10 - pet->y);
    ASSERT_TRUE(program.SaveFrame("docked"));
    EXPECT_EQ(pet->x, gx + greta->BarWidth());
    EXPECT_EQ(pet->y, gy);
    EXPECT_EQ(greta->rightNeighbour, pet);
    EXPECT_EQ(pet->leftNeighbour, greta);
    EXPECT_EQ(pet->group, greta);
    EXPECT_EQ(greta->group, greta);

    // Dragging the head moves both.
    DragBy(program, greta->x + 8, greta->y + 45, 30, 60);
    EXPECT_EQ(greta->x, gx + 30);
    EXPECT_EQ(greta->y, gy + 60);
    EXPECT_EQ(pet->x, greta->x + greta->BarWidth());
    EXPECT_EQ(pet->y, greta->y);
    ASSERT_TRUE(program.SaveFrame("moved"));

    // A right click on either closes the group.
    program.Run({InputStep::Move(pet->x + 20, pet->y + 45), InputStep::Wait(1), InputStep::Press(2),
                 InputStep::Release(2), InputStep::Wait(2)});
    EXPECT_EQ(StatusGumps(), 0);
    EXPECT_EQ(otherStatusGumpCount, 0);
    EXPECT_EQ(program.Stop(), 0);
}
}  // namespace
