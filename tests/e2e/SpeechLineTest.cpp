// The speech line in the world, by keys through the whole program: a typed line goes to the
// shard on Enter as 0x03 in its mode (prefixes "; ", ": ", "! "), blanks collapsed and emotes
// between asterisks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "gump/CInputWindow.h"
#include "render/FontManager.h"
#include "support/EnterWorldByKeys.h"
#include "support/ProgramDriver.h"
#include "tools/testshard/lib/TestShard.h"

namespace {
using nvtest::InputStep;
namespace usage = nvtest::usage;

// Gives copies of the packets in the order the shard recorded them, so back() is the newest speech
// and size() can be compared before and after a line. The empty check must come before p[0] is
// read.
std::vector<std::vector<uint8_t>> Speech(const testshard::ShardRecord& r) {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& p : r.gamePackets)
        if (!p.empty() && p[0] == 0x03) out.push_back(p);
    return out;
}

// Speech of either form on either connection.
size_t AnySpeech(const testshard::ShardRecord& r) {
    // The login list is counted too because the shard list screen still sits on the login
    // connection; speech leaking from there would not show in gamePackets.
    size_t n = 0;
    for (const auto* list : {&r.loginPackets, &r.gamePackets})
        for (const auto& p : *list)
            if (!p.empty() && (p[0] == 0x03 || p[0] == 0xAD)) ++n;
    return n;
}

// Measures in font 3; the two measurements not needed are passed as null.
int LineWidth(const std::string& t) {
    int w = 0;
    FontManager::CalcInfo(3, t.c_str(), &w, nullptr, nullptr);
    return w;
}

TEST(SpeechLineE2E, TypedLinesReachTheShardInTheirModes) {
    nvtest::ProgramDriver program(nvtest::DemoShardRun());
    ASSERT_TRUE(nvtest::StartInWorld(program));
    ASSERT_NE(pInputWindow, nullptr);

    // Each entry pairs what is typed with the mode byte and text expected in the packet: ": waves"
    // loses its prefix, travels as mode 2 and arrives as "*waves*".
    struct Line { std::string typed; uint8_t mode; std::string sent; };
    const Line lines[] = {
        {"hello   there", 0, "hello there"},
        {"; psst", 8, "psst"},
        {": waves", 2, "*waves*"},
        {"! help", 9, "help"},
    };
    for (const Line& l : lines) {
        // The record keeps the earlier lines' packets, so the count is taken before typing;
        // waiting for it to grow ensures back() is this line and not the one before.
        const size_t before = Speech(program.ShardSeen()).size();
        program.Run({InputStep::Text(l.typed), InputStep::Key(usage::Enter)});
        ASSERT_TRUE(program.WaitUntil([&] { return Speech(program.ShardSeen()).size() > before; }, 100)) << l.typed;
        const std::vector<uint8_t> p = Speech(program.ShardSeen()).back();
        // The text starts at byte 8, so 9 bytes is the least that leaves a byte of it to read.
        ASSERT_GE(p.size(), 9u);
        EXPECT_EQ(p[3], l.mode) << l.typed;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.data()) + 8), l.sent) << l.typed;
        // Sending must clear both text and mode, or the mode 8 of "; psst" could carry over into
        // the next line.
        EXPECT_TRUE(pInputWindow->text.empty());
        EXPECT_EQ(pInputWindow->speechMode, 0);
    }
    ASSERT_TRUE(program.SaveFrame("spoken"));
    EXPECT_EQ(program.Stop(), 0);
}

TEST(SpeechLineE2E, LoginScreensTakeNoSpeechAndALineStopsAt600Pixels) {
    nvtest::ProgramDriver::Options o;
    o.shard = testshard::DemoShardOptions();
    nvtest::ProgramDriver program(o);
    ASSERT_TRUE(program.Start());
    program.WaitTicks(2);
    // Typed before any field has the focus, then into the fields.
    program.Run({InputStep::Text("hello"), InputStep::Wait(1), InputStep::Key(usage::Tab),
                 InputStep::Text("alice"), InputStep::Key(usage::Tab), InputStep::Text("secret"), InputStep::Wait(1),
                 InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([] { return CGumpManager::caldMapGump != nullptr; }));
    // The shard list, on the open login connection, with no field focused.
    CGumpManager::KillFocus();
    program.Run({InputStep::Text("is anyone there"), InputStep::Wait(1)});
    ASSERT_NE(pInputWindow, nullptr);
    EXPECT_EQ(pInputWindow->text, "");
    ASSERT_TRUE(program.SaveFrame("shard-list-typed"));
    // The two ticks give a wrongly sent packet time to reach the shard before the count is checked
    // for zero.
    program.Run({InputStep::Key(usage::Enter), InputStep::Wait(2)});
    EXPECT_EQ(AnySpeech(program.ShardSeen()), 0u) << "Enter on the shard list sends no speech";
    // On with the Next button.
    program.Run({InputStep::Move(200, 412), InputStep::Press(), InputStep::Release()});
    ASSERT_TRUE(program.WaitUntil([] { return CGumpManager::playCharGump != nullptr; }));
    program.WaitTicks(1);
    program.Run({InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([] { return CApp::inGame == 1; }, 200));
    program.WaitTicks(3);
    EXPECT_EQ(AnySpeech(program.ShardSeen()), 0u) << "nothing typed outside the world is spoken";
    EXPECT_EQ(pInputWindow->text, "");

    // In the world a long line of wide letters stops once it is 600 pixels wide, short of the
    // 128 characters.
    CGumpManager::KillFocus();
    // 127 letters stay below the character limit, so a shorter result shows that the width stopped
    // the line.
    program.Run({InputStep::Text(std::string(127, 'W')), InputStep::Wait(1)});
    const std::string typed = pInputWindow->text;
    // Also keeps size() - 1 below from wrapping round on an empty line.
    ASSERT_FALSE(typed.empty());
    EXPECT_LT(typed.size(), 127u);
    EXPECT_EQ(typed, std::string(typed.size(), 'W'));
    // The width is tested before a letter is added, so the last one may cross the limit: if
    // letters were 14 pixels wide, 42 would make 588 and a 43rd would still go on, ending at 602.
    EXPECT_LT(LineWidth(typed.substr(0, typed.size() - 1)), 600) << "each letter went on a line narrower than 600";
    EXPECT_GE(LineWidth(typed), 600) << "and the line took letters until it was 600 wide";
    ASSERT_TRUE(program.SaveFrame("long-line"));
    program.Run({InputStep::Key(usage::Enter)});
    // No speech was recorded up to here, as checked above, so the first packet to appear is this
    // line.
    ASSERT_TRUE(program.WaitUntil([&] { return !Speech(program.ShardSeen()).empty(); }, 100));
    const std::vector<uint8_t> p = Speech(program.ShardSeen()).back();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.data()) + 8), typed);
    EXPECT_EQ(program.Stop(), 0);
}
} // namespace
