// Popup help in the real program against the test shard, by input only: the pointer rests on a
// world object; after the popup help delay (and not before) the client asks the shard (0xB6)
// for its help text, the shard answers (0xB7) and the help window shows it centred on the
// pointer, in the help font on its text box inside the border strips; moving off closes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "comms/ChatTextBox.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "gump/CGumpManager.h"
#include "gump/CHelpTextGump.h"
#include "support/ProgramDriver.h"
#include "support/EnterWorldByKeys.h"
#include "support/WorldPoints.h"
#include "tools/testshard/lib/PopupHelpScript.h"
#include "tools/testshard/lib/TestShard.h"
#include "tools/testshard/lib/WorldScript.h"
#include "world/CMobile.h"

namespace {
using nvtest::InputStep;

constexpr uint32_t kChest = 0x40003001u;

std::vector<std::vector<uint8_t>> Requests(const nvtest::ProgramDriver& program) {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& p : program.ShardSeen().gamePackets)
        if (!p.empty() && p[0] == 0xB6) out.push_back(p);
    return out;
}

TEST(PopupHelpE2E, HelpShowsForAWorldObjectAfterTheDelayAndGoesWhenThePointerLeaves) {
    nvtest::ProgramDriver::Options o;
    o.shard = testshard::DemoShardOptions();
    o.config = {{"PopupHelpEnabled", "on"}, {"PopupHelpPreDelay", "1000"}};
    nvtest::ProgramDriver program(o);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(nvtest::EnterWorldByKeys(program, {.settle = false}));
    ASSERT_TRUE(program.WaitUntil([] { return pPlayerObject != nullptr; }, 100));
    program.WaitTicks(4);
    CGumpManager::KillFocus();
    int px = 0, py = 0;
    ASSERT_TRUE(nvtest::ScreenPointOf(kChest, &px, &py));
    program.Run({InputStep::Move(px + 150, py + 60), InputStep::Wait(2), InputStep::Move(px, py), InputStep::Wait(1)});
    const uint32_t start = program.ClockNow();
    ASSERT_TRUE(program.WaitUntil([&] { return !Requests(program).empty(); }, 60));
    EXPECT_GE(program.ClockNow() - start, uint32_t(CApp::popupHelpPreDelay) - 100);
    const std::vector<uint8_t> request = Requests(program).front();
    ASSERT_EQ(request.size(), 9u);
    EXPECT_EQ(testshard::ReadU32(request.data() + 1), kChest);
    EXPECT_EQ(request[5], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(request.data()) + 6, 3), "enu");

    ASSERT_TRUE(program.WaitUntil([] { return CGumpManager::helpTextGump != nullptr; }, 40));
    auto* help = static_cast<CHelpTextGump*>(CGumpManager::helpTextGump);
    const std::string expected = testshard::PopupHelpText(kChest);
    EXPECT_EQ(help->text, std::u16string(expected.begin(), expected.end()));
    EXPECT_EQ(help->width, 160);
    EXPECT_EQ(help->height, 100);
    EXPECT_LE(std::abs(help->x + 80 - px), 1);  // centred on the pointer
    EXPECT_LE(std::abs(help->y + 50 - py), 1);
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("help"));
    // White text (the popup help text colour) inside the text box.
    ASSERT_NE(help->textBox, nullptr);
    const ClipRect box = help->textBox->ScreenRect();
    int white = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) white += program.Pixel(x, y) == 0x7FFF;
    EXPECT_GT(white, 40);
    // The border strips stand at the window's edges.
    EXPECT_EQ(help->topBorder->y, 0);
    EXPECT_EQ(help->rightBorder->x + help->rightBorder->width, 160);

    // The pointer moves off the window: it goes.
    program.Run({InputStep::Move(help->x + 300, help->y + 200), InputStep::Wait(2)});
    EXPECT_EQ(CGumpManager::helpTextGump, nullptr);
    EXPECT_TRUE(program.ShardSeen().problems.empty());
    EXPECT_EQ(program.Stop(), 0);
}

}  // namespace
