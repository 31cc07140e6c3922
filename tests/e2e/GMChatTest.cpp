// GM chat in the real program with the scripted messenger on a port of the test's own, by input
// only: the messenger started as the install's messenger program is reached on the link; a GM
// asks, Yes opens the GM chat window, lines go both ways; No refuses; the GM ends a chat.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "comms/ChatTextBox.h"
#include "comms/GMChatGump.h"
#include "comms/HTMLOkGump.h"
#include "comms/HTMLYesNoGump.h"
#include "core/CApp.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "net/CGMSSock.h"
#include "platform/Settings.h"
#include "support/ChatBoxLines.h"
#include "support/MessengerInstall.h"
#include "support/ProgramDriver.h"
#include "support/WorldByKeys.h"
#include "tools/messenger/lib/ScriptedMessenger.h"
#include "tools/testshard/lib/TestShard.h"

namespace {
using nvtest::InputStep;
using nvtest::Lines;
using nvtest::Narrow;
using nvtest::TopLevel;
namespace usage = nvtest::usage;

void ClickCentre(nvtest::ProgramDriver& program, const CGump* g) {
    const ClipRect r = g->ScreenRect();
    program.Run({InputStep::Move((r.left + r.right) / 2, (r.top + r.bottom) / 2), InputStep::Wait(1),
                 InputStep::Press(), InputStep::Wait(1), InputStep::Release(), InputStep::Wait(1)});
}

bool Has(const std::vector<std::string>& lines, const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}
int Count(const messenger::ScriptedMessenger& m, const std::u16string& line) {
    const messenger::MessengerRecord r = m.Record();
    return int(std::count(r.lines.begin(), r.lines.end(), line));
}

GMChatGump* GMChat() { return dynamic_cast<GMChatGump*>(CGumpManager::gmChatGump); }

HTMLYesNoGump* Question() {
    HTMLYesNoGump* q = TopLevel<HTMLYesNoGump>();
    return q && q->dialogId == 51 ? q : nullptr;
}

TEST(GMChatE2E, AGMsRequestAcceptedRefusedAndEnded) {
    // The messenger runs in the test's own thread: every wait below steps it once a tick.
    messenger::ScriptedMessenger m;
    ASSERT_TRUE(m.Start());
    nvtest::ProgramDriver program(nvtest::WithMessenger(m.Port()));
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(nvtest::EnterWorldByKeys(program));
    ASSERT_TRUE(program.WaitUntil([&] { m.Step(0); return messengerLaunchState == 3 && m.Saw(u"/s"); }, 100));

    // A GM asks: the question box; Yes opens the GM chat window, which accepts once.
    m.AskForGMChat();
    ASSERT_TRUE(program.WaitUntil([&] { m.Step(0); return Question() != nullptr; }, 50));
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("asked"));
    ASSERT_NE(Question()->buttons[3], nullptr);
    ClickCentre(program, Question()->buttons[3]);
    ASSERT_NE(GMChat(), nullptr);
    EXPECT_EQ(Question(), nullptr);
    EXPECT_EQ(GMChat()->x, 0);
    EXPECT_EQ(GMChat()->width, 640);
    ASSERT_TRUE(program.WaitUntil([&] { m.Step(0); return Has(Lines(GMChat()->conversation), "GM Aldric: Hello, how can I help you?"); }, 50));
    EXPECT_EQ(Count(m, u"/i 7 GM Aldric"), 1);
    EXPECT_EQ(Lines(GMChat()->titleBox), std::vector<std::string>{"NORVANE ONLINE GM CHAT"});
    EXPECT_EQ(Lines(GMChat()->conversation)[0], "Welcome to Norvane Online GM chat!");

    // A line typed into the window goes to the GM, whose answer comes back.
    ClickCentre(program, GMChat()->conversation);
    program.Run({InputStep::Text("where is the bank"), InputStep::Wait(1), InputStep::Key(usage::Enter), InputStep::Wait(2)});
    ASSERT_TRUE(program.WaitUntil([&] { m.Step(0); return m.Saw(u"/m 7 GM Aldric where is the bank"); }, 50));
    ASSERT_TRUE(program.WaitUntil([&] { m.Step(0); return Has(Lines(GMChat()->conversation), "GM Aldric: You said: where is the bank"); }, 50));
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("talking"));

    // Closed by its button: the end goes to the messenger once.
    ClickCentre(program, GMChat()->closeButton);
    EXPECT_EQ(GMChat(), nullptr);
    ASSERT_TRUE(program.WaitUntil([&] { m.Step(0); return Count(m, u"/e 7 GM Aldric") == 1; }, 50));

    // Asked again and refused: no window, nothing accepted.
    m.AskForGMChat();
    ASSERT_TRUE(program.WaitUntil([&] { m.Step(0); return Question() != nullptr; }, 50));
    ClickCentre(program, Question()->buttons[4]);
    EXPECT_EQ(Question(), nullptr);
    for (int i = 0; i < 5; ++i) {
        m.Step(0);
        program.WaitTicks(1);
    }
    EXPECT_EQ(GMChat(), nullptr);
    EXPECT_EQ(Count(m, u"/i 7 GM Aldric"), 1);

    // Accepted, then ended by the GM: the window closes and a box says so.
    m.AskForGMChat();
    ASSERT_TRUE(program.WaitUntil([&] { m.Step(0); return Question() != nullptr; }, 50));
    ClickCentre(program, Question()->buttons[3]);
    ASSERT_NE(GMChat(), nullptr);
    m.EndGMChat();
    ASSERT_TRUE(program.WaitUntil([&] { m.Step(0); return GMChat() == nullptr; }, 50));
    HTMLOkGump* ended = TopLevel<HTMLOkGump>();
    ASSERT_NE(ended, nullptr);
    EXPECT_EQ(Narrow(ended->message), "The GM has ended this chat session.");
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("ended"));
    ClickCentre(program, ended->buttons[3]);
    EXPECT_EQ(TopLevel<HTMLOkGump>(), nullptr);
    EXPECT_EQ(program.Stop(), 0);
}

} // namespace
