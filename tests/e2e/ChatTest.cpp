// Chat in the real program against the test shard's chat server, by input only: opened from
// the paperdoll (the chat name asked for and sent in 0xB5), lines typed and sent as 0xB3 with
// their command letters, the other users' lines in their colours, a conference with a password
// joined through the dialog, the user list clicked, the window resized, minimised with its
// alert, and back where it was after a new login.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comms/ChatBorder.h"
#include "comms/ChatDialog.h"
#include "comms/ChatGump.h"
#include "comms/ChatListPanel.h"
#include "comms/ChatTextBox.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CResizeGump.h"
#include "gump/CYesNoGump.h"
#include "support/ChatBoxLines.h"
#include "support/FrameContrast.h"
#include "support/ProgramDriver.h"
#include "support/WorldByKeys.h"
#include "support/WorldPoints.h"
#include "tools/testshard/lib/ChatScript.h"
#include "tools/testshard/lib/TestShard.h"
#include "windows/CPaperdollGump.h"

namespace {
using nvtest::InputStep;
using nvtest::Lines;
using nvtest::Narrow;
using nvtest::TopLevel;
namespace usage = nvtest::usage;

constexpr uint32_t kPlayer = 0x00001000u;

nvtest::ProgramDriver::Options ChatShard() {
    nvtest::ProgramDriver::Options o;
    o.shard = testshard::DemoShardOptions();
    o.shard.chat = true;
    return o;
}

ChatGump* Chat() { return dynamic_cast<ChatGump*>(CGumpManager::chatGump); }

void ClickAt(nvtest::ProgramDriver& program, int x, int y) {
    program.Run({InputStep::Move(x, y), InputStep::Wait(1), InputStep::Press(), InputStep::Wait(1),
                 InputStep::Release(), InputStep::Wait(1)});
}
void ClickCentre(nvtest::ProgramDriver& program, const CGump* g) {
    const ClipRect r = g->ScreenRect();
    ClickAt(program, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}
// A drag by the mouse from the gump's centre by dx, dy, held a while first.
void Drag(nvtest::ProgramDriver& program, const CGump* g, int dx, int dy) {
    const ClipRect r = g->ScreenRect();
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    program.Run({InputStep::Move(x, y), InputStep::Wait(1), InputStep::Press(), InputStep::Wait(2),
                 InputStep::Move(x + dx, y + dy), InputStep::Wait(1), InputStep::Release(), InputStep::Wait(1)});
}

const TextBoxLine* LineWith(const ChatTextBox* box, const std::string& text) {
    for (const TextBoxLine* l = box ? box->oldest : nullptr; l; l = l->newer)
        if (Narrow(l->Text()) == text) return l;
    return nullptr;
}

// The pointer goes down a selectable box until its line with this text is under it; the point.
bool PointAtLine(nvtest::ProgramDriver& program, ChatTextBox* box, const std::string& text, int* px, int* py) {
    const ClipRect r = box->ScreenRect();
    const int x = r.left + 10;
    for (int y = r.top + 2; y < r.bottom; y += 4) {
        program.Run({InputStep::Move(x, y), InputStep::Wait(1)});
        const TextBoxLine* under = box->GetLineUnderMouse();
        if (under && Narrow(under->Text()) == text) {
            *px = x, *py = y;
            return true;
        }
    }
    return false;
}

// How many pixels of a 15-bit colour the last frame has inside the gump.
int CountColour(nvtest::ProgramDriver& program, const CGump* g, uint16_t colour) {
    const ClipRect r = g->ScreenRect();
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += program.Pixel(x, y) == colour;
    return n;
}

// 0xB3 as the client lays it out: id, length, "enu" and its zero, then the letter, the text and
// a zero character, each big-endian.
std::vector<uint8_t> ChatCommandBytes(char letter, const std::string& text) {
    const size_t length = 7 + 2 + 2 * text.size() + 2;
    std::vector<uint8_t> b = {0xB3, uint8_t(length >> 8), uint8_t(length), 'e', 'n', 'u', 0, 0, uint8_t(letter)};
    for (char c : text) b.insert(b.end(), {0, uint8_t(c)});
    b.insert(b.end(), {0, 0});
    return b;
}
std::vector<uint8_t> LastCommand(const nvtest::ProgramDriver& program) {
    const auto sent = nvtest::GamePackets(program, 0xB3);
    return sent.empty() ? std::vector<uint8_t>() : sent.back();
}
size_t Commands(const nvtest::ProgramDriver& program) { return nvtest::GamePackets(program, 0xB3).size(); }

void TypeLine(nvtest::ProgramDriver& program, const std::string& text) {
    program.Run({InputStep::Text(text), InputStep::Wait(1), InputStep::Key(usage::Enter), InputStep::Wait(2)});
}

CPaperdollGump* OpenOwnPaperdoll(nvtest::ProgramDriver& program) {
    int x = 0, y = 0;
    if (!nvtest::ScreenPointOf(kPlayer, &x, &y)) return nullptr;
    program.Run({InputStep::Move(x, y), InputStep::Press(), InputStep::Release(), InputStep::Press(),
                 InputStep::Release()});
    program.WaitUntil([] { return TopLevel<CPaperdollGump>() != nullptr; }, 100);
    program.WaitTicks(2);
    return TopLevel<CPaperdollGump>();
}

TEST(ChatE2E, ChatFromThePaperdollTalksWithTheConferenceAndComesBackAfterANewLogin) {
    nvtest::ProgramDriver program(ChatShard());
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(nvtest::EnterWorldByKeys(program));
    CPaperdollGump* doll = OpenOwnPaperdoll(program);
    ASSERT_NE(doll, nullptr);
    ASSERT_NE(doll->chatButton, nullptr);
    EXPECT_EQ(doll->chatButton->disabled, 0) << "the shard offers chat";

    // Chat: the open-chat request with no name; the shard asks for one.
    ClickCentre(program, doll->chatButton);
    ASSERT_TRUE(program.WaitUntil([&] { return !nvtest::GamePackets(program, 0xB5).empty(); }, 20));
    std::vector<uint8_t> unnamed(64, 0);
    unnamed[0] = 0xB5;
    EXPECT_EQ(nvtest::GamePackets(program, 0xB5)[0], unnamed);
    ASSERT_TRUE(program.WaitUntil([] { return TopLevel<ChatDialog>() != nullptr; }, 20));
    ASSERT_TRUE(program.SaveFrame("name"));
    // The name is typed into the question and entered.
    TypeLine(program, "Tester");
    ASSERT_TRUE(program.WaitUntil([&] { return nvtest::GamePackets(program, 0xB5).size() == 2; }, 20));
    std::vector<uint8_t> named = unnamed;
    const char name[] = "Tester";
    for (int i = 0; name[i]; ++i) named[3 + 2 * i] = uint8_t(name[i]);
    EXPECT_EQ(nvtest::GamePackets(program, 0xB5)[1], named);

    // The window: at 0, 0 and 640 x 480, in General with its users and the talker's greeting.
    ASSERT_TRUE(program.WaitUntil([] { return Chat() && Chat()->userList->lineCount == 4; }, 30));
    program.WaitTicks(2);
    ChatGump* chat = Chat();
    EXPECT_EQ(chat->x, 0);
    EXPECT_EQ(chat->y, 0);
    EXPECT_EQ(chat->width, 640);
    EXPECT_EQ(chat->height, 480);
    EXPECT_EQ(Lines(chat->conferenceHeader), std::vector<std::string>{"General"});
    EXPECT_EQ(Lines(chat->userList), (std::vector<std::string>{"Tester", "Oswin", "Mute", "Wren"}));
    ASSERT_EQ(chat->conferences.size(), 3u);
    EXPECT_EQ(Narrow(chat->conferences[1].command.data()), "/join \"General\"$");
    EXPECT_EQ(Narrow(chat->conferences[2].command.data()), "/join \"Guild Hall\" ");
    const TextBoxLine* hello = LineWith(chat->conversation, "Wren: Hello there!");
    ASSERT_NE(hello, nullptr) << ::testing::PrintToString(Lines(chat->conversation));
    EXPECT_EQ(hello->colour, 0x7FE0);
    EXPECT_EQ(hello->markColour, 0x3DE0);
    EXPECT_EQ(hello->markStart, 0);
    EXPECT_EQ(hello->markEnd, 3);
    const TextBoxLine* rules = LineWith(chat->conversation, "Be kind to each other in General.");
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->colour, 0x03E0) << "a system text";
    // In the frame: the names' and the texts' colours, and the operator's and the muted user's
    // in the user list.
    ASSERT_TRUE(program.SaveFrame("general"));
    EXPECT_GT(CountColour(program, chat->conversation, 0x3DE0), 10);
    EXPECT_GT(CountColour(program, chat->conversation, 0x7FE0), 10);
    // The install's nv.cfg gives the operators' and the muted users' names hues that read on
    // the list's black: #c060f8 and #6080f8.
    EXPECT_GT(CountColour(program, chat->userList, 0x619F), 10) << "Oswin, an operator";
    EXPECT_GT(CountColour(program, chat->userList, 0x321F), 10) << "Mute";
    const uint16_t listGround = nvtest::GroundOf(program, chat->userList->ScreenRect());
    for (uint16_t name : {uint16_t(0x3DE0), uint16_t(0x619F), uint16_t(0x321F)})
        EXPECT_GE(nvtest::Contrast555(name, listGround), 4.5) << std::hex << name;
    const uint16_t talkGround = nvtest::GroundOf(program, chat->conversation->ScreenRect());
    for (uint16_t ink : {uint16_t(0x3DE0), uint16_t(0x7FE0), uint16_t(0x03E0)})
        EXPECT_GE(nvtest::Contrast555(ink, talkGround), 4.5) << std::hex << ink;

    // A typed line goes out with the letter 'a'; the shard echoes it from the player's own
    // name (the self colours), and the talker says farewell and leaves.
    ClickCentre(program, chat->conversation);
    TypeLine(program, "hello all");
    ASSERT_TRUE(program.WaitUntil([&] { return Commands(program) >= 1; }, 20));
    EXPECT_EQ(LastCommand(program), ChatCommandBytes('a', "hello all"));
    ASSERT_TRUE(program.WaitUntil([] { return LineWith(Chat()->conversation, "Wren has left the conference."); }, 20));
    const TextBoxLine* own = LineWith(chat->conversation, "Tester: hello all");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->colour, 0x7FFF);
    EXPECT_EQ(own->markColour, 0x3DEF);
    EXPECT_EQ(Lines(chat->userList), (std::vector<std::string>{"Tester", "Oswin", "Mute"}));

    // A command word typed in capitals: its letter, the word and its blank not sent; the
    // operator whispers back in the operators' colours.
    TypeLine(program, "/MSG Oswin are you there");
    ASSERT_TRUE(program.WaitUntil([&] { return Commands(program) >= 2; }, 20));
    EXPECT_EQ(LastCommand(program), ChatCommandBytes('e', "Oswin are you there"));
    ASSERT_TRUE(program.WaitUntil(
        [] { return LineWith(Chat()->conversation, "Oswin whispers: I heard you: are you there"); }, 20));
    EXPECT_EQ(LineWith(chat->conversation, "Oswin whispers: I heard you: are you there")->colour, 0x7C1F);

    // A user clicked with the input empty: the private message command, the name and a blank.
    int ux = 0, uy = 0;
    ASSERT_TRUE(PointAtLine(program, chat->userList, "Mute", &ux, &uy));
    ClickAt(program, ux, uy);
    EXPECT_EQ(Narrow(chat->input->GetInputText()), "/msg Mute ");
    TypeLine(program, "hi");
    ASSERT_TRUE(program.WaitUntil([&] { return Commands(program) >= 3; }, 20));
    EXPECT_EQ(LastCommand(program), ChatCommandBytes('e', "Mute hi"));

    // The conference menu's new-conference item: the dialog for a name and a password.
    ClickCentre(program, chat->conferenceHeader);
    ASSERT_NE(chat->conferenceMenu, nullptr);
    ASSERT_TRUE(program.SaveFrame("conference-menu"));
    int mx = 0, my = 0;
    ASSERT_TRUE(PointAtLine(program, chat->conferenceMenu->textBox, "New conference...", &mx, &my));
    ClickAt(program, mx, my);
    EXPECT_EQ(chat->conferenceMenu, nullptr) << "the menu closes";
    ChatDialog* dialog = TopLevel<ChatDialog>() ? TopLevel<ChatDialog>() : nullptr;
    for (CGump* c = chat->firstChild; c && !dialog; c = c->next) dialog = dynamic_cast<ChatDialog*>(c);
    ASSERT_NE(dialog, nullptr);
    program.Run({InputStep::Text("Guild Hall"), InputStep::Wait(1)});
    ClickCentre(program, dialog->secondInput);
    program.Run({InputStep::Text("guild"), InputStep::Wait(1)});
    ASSERT_TRUE(program.SaveFrame("password"));
    program.Run({InputStep::Key(usage::Enter), InputStep::Wait(2)});
    ASSERT_TRUE(program.WaitUntil([&] { return Commands(program) >= 4; }, 20));
    EXPECT_EQ(LastCommand(program), ChatCommandBytes('c', "Guild Hall{guild}"));
    ASSERT_TRUE(program.WaitUntil([] { return Lines(Chat()->conferenceHeader) == std::vector<std::string>{"Guild Hall"}; }, 20));
    EXPECT_NE(LineWith(chat->conversation, "You are in Guild Hall."), nullptr);

    // Resized by its handle: the new size; minimised; a whisper while minimised shows the alert.
    ClickCentre(program, chat->resizeButton);
    ASSERT_NE(TopLevel<CResizeGump>(), nullptr);
    program.Run({InputStep::Move(540, 400), InputStep::Wait(2)});
    ASSERT_TRUE(program.SaveFrame("resizing"));
    program.Run({InputStep::Press(), InputStep::Wait(1), InputStep::Release(), InputStep::Wait(2)});
    EXPECT_EQ(TopLevel<CResizeGump>(), nullptr);
    EXPECT_EQ(chat->width, 540);
    EXPECT_EQ(chat->height, 400);
    const int resizedWidth = chat->width;
    ClickCentre(program, chat->minimizeButton);
    ASSERT_EQ(chat->minimized, 1);
    program.Shard()->SendToGame(testshard::ChatMessagePacket(39, u"1Oswin", u"psst"));
    ASSERT_TRUE(program.WaitUntil([] { return Chat()->alert == 1; }, 20));
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("alert"));
    EXPECT_GT(CountColour(program, chat, 0x7CC4), 20) << "the alert's red";
    // A double click restores it and clears the alert.
    const ClipRect icon = chat->ScreenRect();
    const int ix = (icon.left + icon.right) / 2, iy = (icon.top + icon.bottom) / 2;
    program.Run({InputStep::Move(ix, iy), InputStep::Press(), InputStep::Release(), InputStep::Press(),
                 InputStep::Release(), InputStep::Wait(2)});
    EXPECT_EQ(chat->minimized, 0);
    EXPECT_EQ(chat->alert, 0);

    // Moved by its border, then logged out with the window open: after a new login the shard is
    // asked to open chat again and the window comes back where it was.
    Drag(program, chat->borders[0], 40, 30);
    const int wx = chat->x, wy = chat->y;
    EXPECT_EQ(wx, 40);
    EXPECT_EQ(wy, 30);
    CGump* quit = nullptr;
    for (CGump* c = doll->firstChild; c; c = c->next)
        if (c->IsButtonGump() && c->artId == 2009) quit = c;
    ASSERT_NE(quit, nullptr);
    ClickCentre(program, quit);
    ASSERT_TRUE(program.WaitUntil([] { return TopLevel<CYesNoGump>() != nullptr; }, 20));
    ClickCentre(program, TopLevel<CYesNoGump>()->yesButton);
    ASSERT_TRUE(program.WaitUntil([] { return CApp::inGame == 0 && CGumpManager::acctLoginGump != nullptr; }, 50));
    EXPECT_EQ(Chat(), nullptr);
    const size_t opens = nvtest::GamePackets(program, 0xB5).size();
    ASSERT_TRUE(nvtest::EnterWorldByKeys(program));
    ASSERT_TRUE(program.WaitUntil([] { return Chat() != nullptr; }, 50));
    EXPECT_EQ(nvtest::GamePackets(program, 0xB5).size(), opens + 1);
    EXPECT_EQ(nvtest::GamePackets(program, 0xB5).back(), unnamed);
    EXPECT_EQ(Chat()->x, wx);
    EXPECT_EQ(Chat()->y, wy);
    EXPECT_EQ(Chat()->width, resizedWidth);
    EXPECT_EQ(Chat()->height, 400);
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("again"));

    // Closed by its button: the shard hears 'X'.
    const size_t before = Commands(program);
    ClickCentre(program, Chat()->closeButton);
    EXPECT_EQ(Chat(), nullptr);
    ASSERT_TRUE(program.WaitUntil([&] { return Commands(program) > before; }, 20));
    EXPECT_EQ(LastCommand(program), ChatCommandBytes('X', ""));
    EXPECT_TRUE(program.ShardSeen().problems.empty()) << program.ShardSeen().problems.front();
    EXPECT_EQ(program.Stop(), 0);
}

} // namespace
