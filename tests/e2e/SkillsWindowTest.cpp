// The skills window in the world, by mouse and keys through the whole program against the test
// shard: opened from the player's paperdoll (a double click on the player), a group opened by
// its arrow, a skill used and its lock stepped (the shard sees both and answers), a new group
// named in place, and the name found again when the player starts the program and logs in a
// second time.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "support/ProgramDriver.h"
#include "support/EnterWorldByKeys.h"
#include "support/WorldPoints.h"
#include "tools/testshard/lib/TestShard.h"
#include "windows/CPaperdollGump.h"
#include "windows/CSkillGump.h"

namespace {
using nvtest::InputStep;
namespace usage = nvtest::usage;

CSkillGump* Window() { return static_cast<CSkillGump*>(CGumpManager::skillGump); }

std::vector<std::vector<uint8_t>> Seen(const testshard::ShardRecord& r, uint8_t id) {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& p : r.gamePackets)
        if (!p.empty() && p[0] == id) out.push_back(p);
    return out;
}

// A double click on the player opens the paperdoll (the shard answers the use); its Skills
// button asks for the skill list, whose arrival opens the window.
void OpenSkills(nvtest::ProgramDriver& program) {
    CGumpManager::KillFocus();
    int px = 0, py = 0;
    ASSERT_TRUE(nvtest::ScreenPointOf(CApp::playerSerial, &px, &py));
    program.Run({InputStep::Move(px, py), InputStep::Press(), InputStep::Release(), InputStep::Press(),
                 InputStep::Release(), InputStep::Wait(2)});
    CPaperdollGump* doll = nullptr;
    ASSERT_TRUE(program.WaitUntil([&] {
        for (CGump* g = CGumpManager::firstGump; g && !doll; g = g->next)
            if (auto* d = dynamic_cast<CPaperdollGump*>(g); d && d->mobileSerial == CApp::playerSerial) doll = d;
        return doll != nullptr;
    }));
    program.WaitTicks(2);
    CGump* skills = nullptr;
    for (CGump* c = doll->firstChild; c; c = c->next)
        if (c->IsButtonGump() && c->artId == 2015) skills = c;
    ASSERT_NE(skills, nullptr);
    const ClipRect r = skills->ScreenRect();
    program.Run({InputStep::Move((r.left + r.right) / 2, (r.top + r.bottom) / 2), InputStep::Wait(1),
                 InputStep::Press(), InputStep::Wait(1), InputStep::Release()});
    ASSERT_TRUE(program.WaitUntil([] { return Window() != nullptr; }));
    program.WaitTicks(2);
}

// A click at a point of the window (gump coordinates), then a few ticks.
std::vector<InputStep> ClickAt(int gx, int gy) {
    const CSkillGump* w = Window();
    return {InputStep::Move(w->x + gx, w->y + gy), InputStep::Press(), InputStep::Release(), InputStep::Wait(2)};
}

// The skill row k's top in gump coordinates.
int RowTop(int k) { return 76 + 17 * k; }

// The first run: open, use, lock, name a group. Its own process, so the second run starts
// with a fresh program as a player's second start does.
void FirstRun(const std::string& folder) {
    nvtest::ProgramDriver::Options o;
    o.shard = testshard::DemoShardOptions();
    o.folder = folder;
    nvtest::ProgramDriver program(o);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(nvtest::EnterWorldByKeys(program));
    ASSERT_NO_FATAL_FAILURE(OpenSkills(program));
    ASSERT_TRUE(program.SaveFrame("open"));
    ASSERT_EQ(numSkills, 16);
    ASSERT_EQ(numSkillGroups, 1);
    EXPECT_EQ(Window()->rowCount, 1);

    // The arrow of "Miscellaneous" opens it: its 16 skills in name order under it.
    program.Run(ClickAt(33, RowTop(0) + 5));
    ASSERT_EQ(Window()->groupOpen[0], 1);
    EXPECT_EQ(Window()->rowCount, 17);
    ASSERT_TRUE(program.SaveFrame("group-open"));
    ASSERT_STREQ(skillNames[skillOrder[0]], "Appraising");  // row 1, usable, skill number 2

    // Its use button: the shard sees the text command and raises the skill by a tenth.
    const int before = skillBaseValues[2];
    program.Run(ClickAt(36 + 5, RowTop(1) + 1 + 5));
    auto uses = Seen(program.ShardSeen(), 0x12);
    ASSERT_EQ(uses.size(), 1u);
    EXPECT_EQ(uses[0][3], 0x24);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(uses[0].data()) + 4), "2 0");
    EXPECT_EQ(CApp::lastSkill, 2);
    ASSERT_TRUE(program.WaitUntil([&] { return skillBaseValues[2] == before + 1; }));

    // Its lock: up -> down, sent to the shard, shown in the row's red arrow.
    program.Run(ClickAt(279 + 5, RowTop(1) + 6));
    auto locks = Seen(program.ShardSeen(), 0x3A);
    ASSERT_EQ(locks.size(), 1u);
    EXPECT_EQ(locks[0], (std::vector<uint8_t>{0x3A, 0x00, 0x06, 0x00, 0x02, 0x01}));
    EXPECT_EQ(skillLocks[2], 1);
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("used-and-locked"));
    // The arrow's wide top row, left of the pointer's picture.
    const uint16_t lockPixel = program.Pixel(Window()->x + 279 + 2, Window()->y + RowTop(1) + 2);
    EXPECT_GT((lockPixel >> 10) & 31, 16) << std::hex << lockPixel;  // the red down arrow
    EXPECT_LT((lockPixel >> 5) & 31, 10) << std::hex << lockPixel;

    // New Group: a header "New Group" becomes the first row shown; a click selects it, a
    // second starts the rename in place; typing and Enter name it.
    program.Run(ClickAt(60 + 20, Window()->height - 56 + 8));
    ASSERT_EQ(numSkillGroups, 2);
    EXPECT_STREQ(skillGroupNames[1], "New Group");
    program.Run(ClickAt(28 + 30, RowTop(0) + 5));
    EXPECT_EQ(Window()->selectedGroup, 1);
    program.Run(ClickAt(28 + 30, RowTop(0) + 5));
    ASSERT_TRUE(Window()->renaming);
    ASSERT_TRUE(program.SaveFrame("renaming"));
    std::vector<InputStep> keys;
    for (int i = 0; i < 9; ++i) keys.push_back(InputStep::Key(usage::Backspace));
    keys.push_back(InputStep::Text("Crafts"));
    keys.push_back(InputStep::Key(usage::Enter));
    keys.push_back(InputStep::Wait(2));
    program.Run(keys);
    EXPECT_FALSE(Window()->renaming);
    EXPECT_STREQ(skillGroupNames[1], "Crafts");
    ASSERT_TRUE(program.SaveFrame("renamed"));
    const std::filesystem::path file =
        std::filesystem::path(program.InstallDir()) / "Desktop/alice" / CApp::serverName / "Tester/skillgrp.mul";
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_EQ(std::filesystem::file_size(file), 4u + 17 + 200);
    EXPECT_TRUE(program.ShardSeen().problems.empty());
    EXPECT_EQ(program.Stop(), 0);
}

TEST(SkillsWindowE2E, UseLockAndRenameAGroupThatIsThereAtTheNextLogin) {
    char tmpl[] = "/tmp/nvskills-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string folder = tmpl;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FirstRun(folder);
        std::fflush(stdout);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first run failed (its output is above)";

    // The player starts the program again and logs in (the login remembers the account): the
    // group is read back from the character's file.
    nvtest::ProgramDriver::Options o;
    o.shard = testshard::DemoShardOptions();
    o.folder = folder;
    {
        nvtest::ProgramDriver program(o);
        ASSERT_TRUE(program.Start());
        EXPECT_EQ(numSkillGroups, 1);
        ASSERT_TRUE(nvtest::EnterWorldByKeys(program, {.typeAccount = false}));
        ASSERT_NO_FATAL_FAILURE(OpenSkills(program));
        EXPECT_EQ(numSkillGroups, 2);
        EXPECT_STREQ(skillGroupNames[1], "Crafts");
        ASSERT_TRUE(program.SaveFrame("next-login"));
        EXPECT_EQ(program.Stop(), 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
} // namespace
