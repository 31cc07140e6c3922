// Speech over heads through the whole program, by keys: typed speech reaches the shard as
// 0x03 (or 0xAD with UnicodeSpeech on) in its mode, the shard's echo is drawn over the
// player's head and written to the journal, the speaking mobile's text follows it as it walks,
// a message by number shows its arguments at the bottom of the view, a prompt is answered by
// the next line, and 101 system lines leave 100 in the journal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comms/CBarkGump.h"
#include "comms/CUnicodeBarkGump.h"
#include "comms/TextManager.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "gump/CGumpManager.h"
#include "gump/CInputWindow.h"
#include "render/ViewRender.h"
#include "support/EnterWorldByKeys.h"
#include "support/GumpOnScreen.h"
#include "support/ProgramDriver.h"
#include "tools/testshard/lib/SpeechScript.h"
#include "tools/testshard/lib/TestShard.h"
#include "world/CMobile.h"
#include "world/CObjectManager.h"

namespace {
using nvtest::InputStep;
using nvtest::ShownShare;
namespace usage = nvtest::usage;

std::vector<std::vector<uint8_t>> Seen(const nvtest::ProgramDriver& program, uint8_t id) {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& p : program.ShardSeen().gamePackets)
        if (!p.empty() && p[0] == id) out.push_back(p);
    return out;
}

bool JournalHas(const std::string& line) {
    for (const std::string& l : TextManager::Texts())
        if (l == line) return true;
    return false;
}

class SpeechOverHeads : public ::testing::Test {
protected:
    void Start(bool unicode) {
        nvtest::ProgramDriver::Options o;
        o.shard = testshard::DemoShardOptions();
        if (unicode) o.config.push_back({"UnicodeSpeech", "on"});
        program = std::make_unique<nvtest::ProgramDriver>(o);
        ASSERT_TRUE(program->Start());
        ASSERT_TRUE(nvtest::EnterWorldByKeys(*program));
        ASSERT_NE(pInputWindow, nullptr);
        ASSERT_EQ(CApp::unicodeSpeech != 0, unicode);
    }
    void Say(const std::string& line) { program->Run({InputStep::Text(line), InputStep::Key(usage::Enter)}); }
    void TearDown() override {
        if (program) {
            EXPECT_EQ(program->Stop(), 0);
        }
    }
    std::unique_ptr<nvtest::ProgramDriver> program;
};

TEST_F(SpeechOverHeads, TypedSpeechIsEchoedOverThePlayerAndIntoTheJournal) {
    ASSERT_NO_FATAL_FAILURE(Start(false));
    // The line being typed shows at the foot of the view.
    program->Run({InputStep::Text("hello   world")});
    ASSERT_NE(pInputWindow->inputGump, nullptr);
    EXPECT_TRUE(pInputWindow->inputGump->visible);
    program->WaitTicks(1);
    EXPECT_GT(ShownShare(*program, pInputWindow->inputGump), 0.9);
    ASSERT_TRUE(program->SaveFrame("typing"));
    program->Run({InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program->WaitUntil([&] { return !Seen(*program, 0x03).empty(); }));
    const std::vector<uint8_t> said = Seen(*program, 0x03).back();
    EXPECT_EQ(said[3], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(said.data()) + 8), "hello world");

    ASSERT_TRUE(program->WaitUntil([] { return pPlayerObject && pPlayerObject->barks; }));
    program->WaitTicks(2);
    const CBarkGump* bark = pPlayerObject->barks;
    EXPECT_EQ(bark->text, "hello world");
    EXPECT_TRUE(JournalHas("Tester: hello world"));
    // Over the player's head: centred on its picture, ending just above its top.
    const ClipRect figure = pPlayerObject->screenRect;
    const int centre = (figure.left + figure.right) / 2 - viewScreenOffsetX;
    EXPECT_LE(std::abs(bark->x + bark->width / 2 - centre), 1);
    EXPECT_EQ(bark->y + bark->height, figure.top - viewScreenOffsetY + 4);
    EXPECT_GT(ShownShare(*program, bark), 0.9);
    ASSERT_TRUE(program->SaveFrame("echo"));

    // A message by number with its two arguments, at the bottom left of the view.
    Say("news");
    ASSERT_TRUE(program->WaitUntil([] { return JournalHas("Welcome, Tester, to Harbor!"); }));
    program->WaitTicks(2);
    const auto* system = static_cast<const CBarkGump*>(CGumpManager::lastBarkGump);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->speaker, nullptr);
    EXPECT_EQ(system->x, 0);
    EXPECT_EQ(system->y + system->height, 480 - 45);
    EXPECT_GT(ShownShare(*program, system), 0.9);
    ASSERT_TRUE(program->SaveFrame("news"));

    // A prompt: the next line answers it as 0x9A with type 1 instead of speech.
    Say("ask");
    ASSERT_TRUE(program->WaitUntil([] { return CInputWindow::promptPending != 0; }));
    const size_t spoken = Seen(*program, 0x03).size();
    Say("my answer");
    ASSERT_TRUE(program->WaitUntil([&] { return !Seen(*program, 0x9A).empty(); }));
    const std::vector<uint8_t> reply = Seen(*program, 0x9A).back();
    ASSERT_GE(reply.size(), 16u);
    EXPECT_EQ(testshard::ReadU32(reply.data() + 3), testshard::kPromptSerial);
    EXPECT_EQ(testshard::ReadU32(reply.data() + 7), testshard::kPromptId);
    EXPECT_EQ(testshard::ReadU32(reply.data() + 11), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply.data()) + 15), "my answer");
    EXPECT_EQ(Seen(*program, 0x03).size(), spoken);
    EXPECT_EQ(CInputWindow::promptPending, 0);

    // 101 system lines leave the newest 100 in the journal.
    Say("flood");
    ASSERT_TRUE(program->WaitUntil([] { return JournalHas("Line 101"); }));
    EXPECT_EQ(TextManager::journal.size(), 100u);
    EXPECT_EQ(TextManager::Texts().front(), "Line 2");
    EXPECT_EQ(TextManager::Texts().back(), "Line 101");
    program->WaitTicks(2);
    ASSERT_TRUE(program->SaveFrame("flood"));
}

TEST_F(SpeechOverHeads, AWalkingSpeakersTextFollowsIt) {
    ASSERT_NO_FATAL_FAILURE(Start(false));
    Say("walk");
    CObj* speaker = nullptr;
    ASSERT_TRUE(program->WaitUntil([&] {
        speaker = CObjectManager::GetObjectBySerial(testshard::kSpeakerSerial);
        return speaker && speaker->barks;
    }));
    auto* bark = dynamic_cast<CUnicodeBarkGump*>(speaker->barks);
    ASSERT_NE(bark, nullptr);
    EXPECT_EQ(bark->wideText, testshard::kWalkReply);
    EXPECT_TRUE(JournalHas("Wanderer: Follow me!"));
    auto* mobile = static_cast<CMobile*>(speaker);
    const int x0 = bark->x, y0 = bark->y;
    program->WaitTicks(1);
    EXPECT_GT(ShownShare(*program, bark), 0.9);
    ASSERT_TRUE(program->SaveFrame("before"));
    // Part way: the text already moved with the figure.
    ASSERT_TRUE(program->WaitUntil([&] { return bark->x != x0; }, 40));
    ASSERT_TRUE(program->WaitUntil([&] { return mobile->stepCount == 0 && mobile->stepTicksLeft == 0; }, 200));
    program->WaitTicks(1);
    ASSERT_EQ(speaker->barks, bark) << "the text expired before the walk ended";
    // Four cells east, 22 pixels right and 22 down each (give or take the figure's frame), and
    // still centred over the figure's picture, just above its top.
    EXPECT_NEAR(bark->x - x0, 4 * 22, 8);
    EXPECT_NEAR(bark->y - y0, 4 * 22, 8);
    const ClipRect figure = speaker->screenRect;
    EXPECT_LE(std::abs(bark->x + bark->width / 2 - ((figure.left + figure.right) / 2 - viewScreenOffsetX)), 1);
    EXPECT_EQ(bark->y + bark->height, figure.top - viewScreenOffsetY + 4);
    EXPECT_GT(ShownShare(*program, bark), 0.9);
    ASSERT_TRUE(program->SaveFrame("after"));
    // And it expires: one line lives four seconds.
    ASSERT_TRUE(program->WaitUntil([&] { return speaker->barks == nullptr; }, 400));
}

TEST_F(SpeechOverHeads, UnicodeSpeechGoesAs0xADAndComesBackOverThePlayer) {
    ASSERT_NO_FATAL_FAILURE(Start(true));
    Say(": waves \xC3\xA9\xE2\x98\xBA  "); // emote with "é☺" and trailing blanks
    ASSERT_TRUE(program->WaitUntil([&] { return !Seen(*program, 0xAD).empty(); }));
    const std::vector<uint8_t> p = Seen(*program, 0xAD).back();
    ASSERT_GE(p.size(), 12u);
    EXPECT_EQ(p[3], 2);
    std::u16string sent;
    for (size_t i = 12; i + 1 < p.size(); i += 2) {
        const char16_t u = char16_t(testshard::ReadU16(p.data() + i));
        if (!u) break;
        sent += u;
    }
    EXPECT_EQ(sent, u"*waves \u00E9\u263A*");
    ASSERT_TRUE(program->WaitUntil([] { return pPlayerObject && pPlayerObject->barks; }));
    program->WaitTicks(2);
    auto* bark = dynamic_cast<CUnicodeBarkGump*>(pPlayerObject->barks);
    ASSERT_NE(bark, nullptr);
    EXPECT_EQ(bark->wideText, u"*waves \u00E9\u263A*");
    // The journal keeps the line in UTF-16, every character of it.
    ASSERT_FALSE(TextManager::journal.empty());
    EXPECT_EQ(TextManager::journal.back().isUnicode, 1);
    EXPECT_EQ(TextManager::journal.back().wideText, u"Tester: *waves \u00E9\u263A*");
    EXPECT_GT(ShownShare(*program, bark), 0.9);
    ASSERT_TRUE(program->SaveFrame("unicode"));

    // A Unicode prompt keeps the characters beyond ASCII.
    Say("uask");
    ASSERT_TRUE(program->WaitUntil([] { return CInputWindow::promptPending != 0; }));
    Say("\xC3\xBC" "ber");
    ASSERT_TRUE(program->WaitUntil([&] { return !Seen(*program, 0xC2).empty(); }));
    const std::vector<uint8_t> reply = Seen(*program, 0xC2).back();
    ASSERT_GE(reply.size(), 27u);
    EXPECT_EQ(testshard::ReadU32(reply.data() + 11), 1u);
    std::u16string answer;
    for (size_t i = 19; i + 1 < reply.size(); i += 2) {
        const char16_t u = char16_t(reply[i] | (reply[i + 1] << 8));
        if (!u) break;
        answer += u;
    }
    EXPECT_EQ(answer, u"\u00FCber");
}
} // namespace
