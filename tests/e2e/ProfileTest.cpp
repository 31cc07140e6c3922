// Profiles through the whole program: a double click on the paperdoll's profile scroll asks
// the shard (0xB8, mode 0), its answer opens the window; the player's own profile takes a
// click and typed text, and closing it sends the changed text back (0xB8, mode 1).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "support/ProgramDriver.h"
#include "support/EnterWorldByKeys.h"
#include "support/WorldInput.h"
#include "tools/testshard/lib/TestShard.h"
#include "windows/CPaperdollGump.h"
#include "windows/CProfileGump.h"

namespace {
using namespace nvtest;

std::vector<std::vector<uint8_t>> ProfilePackets(const testshard::ShardRecord& r) {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& p : r.gamePackets)
        if (p.size() >= 8 && p[0] == 0xB8) out.push_back(p);
    return out;
}

std::string Narrow(const uint16_t* text) {
    std::string s;
    for (int i = 0; text[i]; ++i) s += char(text[i]);
    return s;
}

TEST(ProfileE2E, RequestedFromThePaperdollEditedAndSentBack) {
    ProgramDriver program(DemoShardRun());
    ASSERT_TRUE(StartInWorld(program));

    int px = 0, py = 0;
    ASSERT_TRUE(ScreenPointOf(CApp::playerSerial, &px, &py));
    DoubleClickAt(program, px, py);
    ASSERT_TRUE(program.WaitUntil([] { return FindGump<CPaperdollGump>() != nullptr; }, 100));
    program.WaitTicks(8);  // past the double-click time
    CPaperdollGump* doll = FindGump<CPaperdollGump>();
    // The profile scroll lies at 27, 196 of the paperdoll.
    DoubleClickAt(program, doll->x + 27 + 6, doll->y + 196 + 6);
    ASSERT_TRUE(program.WaitUntil([] { return FindGump<CProfileGump>() != nullptr; }, 100));
    const auto asked = ProfilePackets(program.ShardSeen());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (std::vector<uint8_t>{0xB8, 0, 8, 0, 0, 0, 0x10, 0x00}));
    CProfileGump* profile = FindGump<CProfileGump>();
    EXPECT_TRUE(profile->isOwn);
    EXPECT_EQ(Narrow(profile->profileText), "I write things down.");
    program.WaitTicks(8);
    ASSERT_TRUE(program.SaveFrame("opened"));

    // A click starts editing; the typed words go at the end.
    ClickAt(program, profile->x + 100, profile->y + 150);
    ASSERT_TRUE(profile->editing);
    program.Run({InputStep::Text(" Often."), InputStep::Wait(2)});
    EXPECT_EQ(Narrow(profile->profileText), "I write things down. Often.");
    ASSERT_TRUE(program.SaveFrame("edited"));

    // A right click closes it and the shard receives the new text.
    program.Run({InputStep::Move(profile->x + 100, profile->y + 150), InputStep::Press(2), InputStep::Release(2)});
    ASSERT_TRUE(program.WaitUntil([&] { return ProfilePackets(program.ShardSeen()).size() >= 2; }, 100));
    const std::vector<uint8_t> update = ProfilePackets(program.ShardSeen()).back();
    const std::string text = "I write things down. Often.";
    ASSERT_EQ(update.size(), 12 + 2 * text.size());
    EXPECT_EQ(update[3], 1);
    EXPECT_EQ((update[10] << 8) | update[11], int(text.size()));
    std::string sent;
    for (size_t i = 12; i + 1 < update.size(); i += 2) sent += char(update[i + 1]);
    EXPECT_EQ(sent, text);
    EXPECT_EQ(program.Stop(), 0);
}

}  // namespace
