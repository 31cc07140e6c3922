// The speech line in the world, by keys through the whole program: a typed line goes to the
// shard on Enter as 0x03 in its mode (prefixes "; ", ": ", "! "), blanks collapsed and emotes
// between asterisks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "gump/CInputWindow.h"
#include "support/EnterWorldByKeys.h"
#include "support/ProgramDriver.h"
#include "tools/testshard/lib/TestShard.h"

namespace {
using nvtest::InputStep;
namespace usage = nvtest::usage;

std::vector<std::vector<uint8_t>> Speech(const testshard::ShardRecord& r) {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& p : r.gamePackets)
        if (!p.empty() && p[0] == 0x03) out.push_back(p);
    return out;
}

TEST(SpeechLineE2E, TypedLinesReachTheShardInTheirModes) {
    nvtest::ProgramDriver::Options o;
    o.shard = testshard::DemoShardOptions();
    nvtest::ProgramDriver program(o);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(nvtest::EnterWorldByKeys(program));
    program.WaitTicks(3);
    CGumpManager::KillFocus();
    ASSERT_NE(pInputWindow, nullptr);

    struct Line { std::string typed; uint8_t mode; std::string sent; };
    const Line lines[] = {
        {"hello   there", 0, "hello there"},
        {"; psst", 8, "psst"},
        {": waves", 2, "*waves*"},
        {"! help", 9, "help"},
    };
    for (const Line& l : lines) {
        const size_t before = Speech(program.ShardSeen()).size();
        program.Run({InputStep::Text(l.typed), InputStep::Key(usage::Enter)});
        ASSERT_TRUE(program.WaitUntil([&] { return Speech(program.ShardSeen()).size() > before; }, 100)) << l.typed;
        const std::vector<uint8_t> p = Speech(program.ShardSeen()).back();
        ASSERT_GE(p.size(), 9u);
        EXPECT_EQ(p[3], l.mode) << l.typed;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.data()) + 8), l.sent) << l.typed;
        EXPECT_TRUE(pInputWindow->text.empty());
        EXPECT_EQ(pInputWindow->speechMode, 0);
    }
    ASSERT_TRUE(program.SaveFrame("spoken"));
    EXPECT_EQ(program.Stop(), 0);
}
} // namespace
