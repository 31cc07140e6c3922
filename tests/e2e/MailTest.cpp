// Mail in the real program with the scripted messenger's mailbox, by input only: the paperdoll's
// mailbag opens the message list (grouped, the unread mail in italics), a message is opened and
// read, a reply is written and sent (the messenger sees the exact mail), a message is deleted,
// and the address book is edited; the list comes back where it stood at the next login, and
// Tab in a mail text box stays with the box.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "comms/AddressBookGump.h"
#include "comms/ComposeMessageGump.h"
#include "comms/EditDescriptionGump.h"
#include "comms/HTMLBox.h"
#include "comms/HTMLYesNoGump.h"
#include "comms/MailListBoxes.h"
#include "comms/MailWindowText.h"
#include "comms/MessagesGump.h"
#include "comms/MessengerStore.h"
#include "comms/ReadMessageGump.h"
#include "core/CApp.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CYesNoGump.h"
#include "net/CGMSSock.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "support/FrameContrast.h"
#include "support/MessengerInstall.h"
#include "support/ProgramDriver.h"
#include "support/WorldByKeys.h"
#include "tools/messenger/lib/ScriptedMessenger.h"
#include "tools/testshard/lib/PaperdollScript.h"
#include "tools/testshard/lib/TestShard.h"
#include "windows/CPaperdollGump.h"
#include "world/CObj.h"

namespace {
using nvtest::InputStep;
namespace usage = nvtest::usage;

constexpr uint32_t kPlayer = 0x00001000u;

void ClickAt(nvtest::ProgramDriver& program, int x, int y) {
    program.Run({InputStep::Move(x, y), InputStep::Wait(1), InputStep::Press(), InputStep::Wait(1),
                 InputStep::Release(), InputStep::Wait(1)});
}

void ClickCentre(nvtest::ProgramDriver& program, const CGump* g) {
    ASSERT_NE(g, nullptr);
    const ClipRect r = g->ScreenRect();
    ClickAt(program, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void ClickButton(nvtest::ProgramDriver& program, HTMLGump* window, int type) {
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->buttons[type], nullptr) << "button " << type;
    ASSERT_FALSE(window->buttons[type]->disabled) << "button " << type;
    ClickCentre(program, window->buttons[type]);
}


MessagesGump* Messages() { return dynamic_cast<MessagesGump*>(CGumpManager::messagesGump); }
ReadMessageGump* Reader() { return dynamic_cast<ReadMessageGump*>(CGumpManager::readMessageGump); }
ComposeMessageGump* Composer() { return dynamic_cast<ComposeMessageGump*>(CGumpManager::composeMessageGump); }
AddressBookGump* Book() { return dynamic_cast<AddressBookGump*>(CGumpManager::addressBookGump); }

// The rows of a list, top to bottom, as the texts of their cells joined by " | ".
std::vector<std::u16string> RowTexts(const CGump* list) {
    std::vector<const MailRow*> rows;
    for (const CGump* c = list ? list->firstChild : nullptr; c; c = c->next)
        if (auto* r = dynamic_cast<const MailRow*>(c)) rows.push_back(r);
    std::sort(rows.begin(), rows.end(), [](const MailRow* a, const MailRow* b) { return a->y < b->y; });
    std::vector<std::u16string> out;
    for (const MailRow* r : rows) {
        std::u16string t;
        for (const HTMLBox* cell : r->cells) {
            if (!cell) continue;
            if (!t.empty()) t += u" | ";
            t += cell->EditableText();
        }
        out.push_back(t);
    }
    return out;
}

const MailRow* RowAt(const CGump* list, size_t n) {
    std::vector<const MailRow*> rows;
    for (const CGump* c = list ? list->firstChild : nullptr; c; c = c->next)
        if (auto* r = dynamic_cast<const MailRow*>(c)) rows.push_back(r);
    std::sort(rows.begin(), rows.end(), [](const MailRow* a, const MailRow* b) { return a->y < b->y; });
    return n < rows.size() ? rows[n] : nullptr;
}

// The dialog a window opened (its child).
template <class T> T* DialogOf(CGump* window) {
    for (CGump* c = window ? window->firstChild : nullptr; c; c = c->next)
        if (auto* d = dynamic_cast<T*>(c)) return d;
    return nullptr;
}

// The open compose window sent by its Send button: it closes, and the messenger receives exactly
// this one mail (the tester's own address and name in its From line).
void SendAndExpectTheMail(nvtest::ProgramDriver& program, messenger::ScriptedMessenger& m, const std::u16string& to,
                          const std::u16string& subjectAndBody) {
    ClickButton(program, Composer(), 6);
    EXPECT_EQ(Composer(), nullptr);
    messenger::Mailbox& box = m.MailboxScript();
    ASSERT_TRUE(program.WaitUntil([&] { m.Step(0); return !box.sentMails.empty(); }, 100));
    EXPECT_EQ(box.sentMails, (std::vector<std::u16string>{u"To: " + to +
                                                           u"\r\nFrom: <77@messenger.norvane.invalid> \"Tester of "
                                                           u"Norvane Prime\"\r\nSubject: " + subjectAndBody}));
}

// Into the world with the messenger's demo mailbox; the list opened by a double click on the
// mailbag of the own paperdoll (press and release in one tick, twice).
::testing::AssertionResult OpenMailByMailbag(nvtest::ProgramDriver& program, messenger::ScriptedMessenger& m) {
    messenger::Mailbox& box = m.MailboxScript();
    auto step = [&](auto done) { return program.WaitUntil([&] { m.Step(0); return done(); }, 100); };
    if (!nvtest::EnterWorldByKeys(program)) return ::testing::AssertionFailure() << "not in the world";
    if (!step([&] { return messengerLaunchState == 3 && box.listRequests >= 1 && messengerState == 2; }))
        return ::testing::AssertionFailure() << "no message list from the messenger";
    program.Shard()->SendToGame(testshard::OpenPaperdollPacket(kPlayer, "Tester the Apprentice", 0));
    CPaperdollGump* doll = nullptr;
    program.WaitUntil([&] {
        for (CGump* g = CGumpManager::firstGump; g; g = g->next)
            if (auto* d = dynamic_cast<CPaperdollGump*>(g); d && d->mobileSerial == kPlayer) doll = d;
        return doll != nullptr;
    });
    if (!doll) return ::testing::AssertionFailure() << "no paperdoll";
    program.WaitTicks(2);
    const ClipRect dr = doll->ScreenRect();
    const int requestsBefore = box.listRequests;
    program.Run({InputStep::Move(dr.left + 80 + 20, dr.top + 4 + 15), InputStep::Press(), InputStep::Release(),
                 InputStep::Press(), InputStep::Release(), InputStep::Wait(1)});
    if (!Messages()) return ::testing::AssertionFailure() << "no message list window";
    if (!step([&] { return box.listRequests > requestsBefore && messengerState == 2; }))
        return ::testing::AssertionFailure() << "the window's list request was not answered";
    program.WaitTicks(2);
    return ::testing::AssertionSuccess();
}

TEST(MailE2E, ReadReplyDeleteAndTheAddressBookThroughTheMessenger) {
    messenger::MessengerOptions options;
    options.mail = messenger::DemoMailbox();
    messenger::ScriptedMessenger m(options);
    ASSERT_TRUE(m.Start());
    messenger::Mailbox& box = m.MailboxScript();
    nvtest::ProgramDriver program(nvtest::WithMessenger(m.Port()));
    ASSERT_TRUE(program.Start());
    auto step = [&](auto done, int ticks = 100) {
        return program.WaitUntil([&] { m.Step(0); return done(); }, ticks);
    };
    ASSERT_TRUE(OpenMailByMailbag(program, m));
    // The launch's list held one unread message.
    EXPECT_EQ(CountUnreadMessages(), 1);
    MessagesGump* win = Messages();
    EXPECT_EQ(win->x, 120);
    EXPECT_EQ(win->y, 90);
    EXPECT_EQ(win->width, 400);
    // Account mail sorts before the character's; the headings only, nothing selected.
    EXPECT_EQ(RowTexts(win->list), (std::vector<std::u16string>{u"1 Message from Norvane Support",
                                                                 u"3 Messages for Tester"}));
    // The character's group holds unread mail: its heading is italic; the account's is not.
    EXPECT_EQ(RowAt(win->list, 0)->cells[0]->flags, 0x1B7);
    EXPECT_EQ(RowAt(win->list, 1)->cells[0]->flags, 0x11B7);
    ASSERT_TRUE(program.SaveFrame("list"));
    {
        // The column titles and a heading read well on the paper.
        const ClipRect l = win->list->ScreenRect();
        EXPECT_GE(nvtest::InkContrast(program, l.left + win->list->textRect.left, l.top + win->list->textRect.top,
                                      l.left + win->list->textRect.right, l.top + win->list->textRect.top + 18),
                  4.5);
        const ClipRect h = RowAt(win->list, 1)->cells[0]->ScreenRect();
        EXPECT_GE(nvtest::InkContrast(program, h.left, h.top, h.right, h.bottom), 4.5);
    }

    // A click on the character's heading opens the group: three rows, oldest first.
    ClickCentre(program, RowAt(win->list, 1));
    program.WaitTicks(1);
    EXPECT_EQ(win->list->selectionStart, 1);
    EXPECT_EQ(RowTexts(win->list),
              (std::vector<std::u16string>{u"1 Message from Norvane Support", u"3 Messages for Tester",
                                           u"Greta the Smith | Your sword is ready | 12/12/26",
                                           u"Aldric | Guild meeting tonight | 12/14/26",
                                           u"Mira | Thanks for the herbs | 12/15/26"}));
    // The selected row (Greta's) is drawn inverted.
    EXPECT_TRUE(RowAt(win->list, 2)->selected);
    EXPECT_TRUE(RowAt(win->list, 2)->cells[0]->highlighted);
    ASSERT_TRUE(program.SaveFrame("group"));
    {
        const ClipRect s = RowAt(win->list, 2)->cells[1]->ScreenRect();
        EXPECT_GE(nvtest::InkContrast(program, s.left, s.top, s.right, s.bottom), 4.5);
    }

    // Aldric's row: the first click selects it, the second opens it; its body is asked for.
    ClickCentre(program, RowAt(win->list, 3));
    EXPECT_EQ(win->list->selectionStart, 2);
    EXPECT_EQ(Reader(), nullptr);
    ClickCentre(program, RowAt(win->list, 3));
    ASSERT_TRUE(step([&] { return Reader() != nullptr; }));
    EXPECT_EQ(box.bodyRequests, (std::vector<std::u16string>{u"102"}));
    ReadMessageGump* reader = Reader();
    EXPECT_EQ(mailtext::FromUnits(reader->fromText), u"Aldric");
    EXPECT_EQ(mailtext::FromUnits(reader->subjectText), u"Guild meeting tonight");
    EXPECT_EQ(mailtext::FromUnits(reader->dateText), u"12/14/26");
    EXPECT_EQ(mailtext::FromUnits(reader->toText), u"Tester");
    EXPECT_EQ(reader->bodyBox->EditableText(), u"We meet at the old mill after sunset. Bring a torch.\n\nAldric");
    // Read now: the messenger is told, and nothing is unread.
    ASSERT_TRUE(step([&] { return !box.readMarks.empty(); }));
    EXPECT_EQ(box.readMarks, (std::vector<std::u16string>{u"102 1"}));
    EXPECT_EQ(CountUnreadMessages(), 0);
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("read"));
    {
        const ClipRect b = reader->bodyBox->ScreenRect();
        EXPECT_GE(nvtest::InkContrast(program, b.left + 8, b.top + 8, b.right - 24, b.top + 30), 4.5);
    }
    ClickButton(program, reader, HTMLGump::kClose);
    EXPECT_EQ(Reader(), nullptr);

    // Reply to Greta (in the address book): her body is fetched first, then the compose window.
    ClickCentre(program, RowAt(win->list, 2));
    ClickButton(program, win, 7);
    ASSERT_TRUE(step([&] { return Composer() != nullptr; }));
    ComposeMessageGump* compose = Composer();
    EXPECT_EQ(mailtext::FromUnits(compose->title), u"Reply To Message");
    EXPECT_EQ(mailtext::FromUnits(compose->toText), u"Greta the Smith (Smith)");
    EXPECT_EQ(mailtext::FromUnits(compose->fromText), u"Tester of Norvane Prime");
    EXPECT_EQ(compose->subjectBox->EditableText(), u"Re: Your sword is ready");
    // Untouched, it cannot be sent; while it is open the list greys New, Reply and Forward.
    program.WaitTicks(1);
    EXPECT_TRUE(compose->buttons[6]->disabled);
    EXPECT_TRUE(win->buttons[12]->disabled);
    EXPECT_TRUE(win->buttons[7]->disabled);
    // The first click in the body empties its placeholder; the text is typed.
    const ClipRect body = compose->bodyBox->ScreenRect();
    ClickAt(program, body.left + 30, body.top + 12);
    program.Run({InputStep::Text("I will come tomorrow."), InputStep::Wait(2)});
    EXPECT_EQ(compose->bodyBox->EditableText(), u"I will come tomorrow.");
    // Without the original message only the written text goes.
    ClickButton(program, compose, 14);
    EXPECT_EQ(compose->includeQuoted, 0);
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("reply"));
    {
        // The subject on its one-line box and the toggle's label read well.
        const ClipRect s = compose->subjectBox->ScreenRect();
        EXPECT_GE(nvtest::InkContrast(program, s.left + 6, s.top + 6, s.right - 6, s.bottom - 6), 4.5);
        const ClipRect t = compose->buttons[14]->ScreenRect();
        EXPECT_GE(nvtest::InkContrast(program, t.right + 5, t.top, t.right + 180, t.top + 18), 4.5);
    }
    ASSERT_NO_FATAL_FAILURE(SendAndExpectTheMail(program, m,
                                                 u"<greta@messenger.norvane.invalid> \"Greta the Smith\" (Smith)",
                                                 u"Re: Your sword is ready\r\n\r\nI will come tomorrow."));

    // Mira's message deleted after the question: the messenger is told its id.
    ClickCentre(program, RowAt(win->list, 4));
    EXPECT_EQ(win->list->selectionStart, 3);
    ClickButton(program, win, 8);
    auto* ask = DialogOf<HTMLYesNoGump>(win);
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(mailtext::FromUnits(ask->message), u"Are you sure you want to delete this message?");
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("delete-question"));
    ClickButton(program, ask, 3);
    EXPECT_EQ(DialogOf<HTMLYesNoGump>(win), nullptr);
    ASSERT_TRUE(step([&] { return !box.deleted.empty(); }));
    EXPECT_EQ(box.deleted, (std::vector<std::u16string>{u"103"}));
    ASSERT_EQ(messengerMessages.size(), 3u);
    EXPECT_EQ(RowTexts(win->list)[1], u"2 Messages for Tester");

    // The address book: Mira's description edited, Greta's card deleted.
    ClickButton(program, win, 13);
    AddressBookGump* book = Book();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(RowTexts(book->list), (std::vector<std::u16string>{u"Greta the Smith (Smith)", u"Mira (Healer)"}));
    program.WaitTicks(1);
    EXPECT_TRUE(book->buttons[11]->disabled);  // nothing selected yet
    ClickCentre(program, RowAt(book->list, 1));
    EXPECT_EQ(book->list->selectedEntry, 1);
    ClickButton(program, book, 11);
    auto* edit = DialogOf<EditDescriptionGump>(book);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->bodyBox->EditableText(), u"Healer");
    const ClipRect field = edit->bodyBox->ScreenRect();
    ClickAt(program, field.left + 20, (field.top + field.bottom) / 2);
    std::vector<InputStep> keys{InputStep::Key(usage::End)};
    for (int i = 0; i < 6; ++i) keys.push_back(InputStep::Key(usage::Backspace));
    keys.push_back(InputStep::Text("Herbalist"));
    keys.push_back(InputStep::Wait(1));
    program.Run(keys);
    EXPECT_EQ(edit->bodyBox->EditableText(), u"Herbalist");
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("edit-description"));
    ClickButton(program, edit, 3);
    ASSERT_TRUE(step([&] { return !box.addressChanges.empty(); }));
    EXPECT_EQ(box.addressChanges, (std::vector<std::u16string>{u"<77@messenger.norvane.invalid> "
                                                                u"<mira@messenger.norvane.invalid> \"Mira\" (Herbalist)"}));
    EXPECT_EQ(RowTexts(book->list)[1], u"Mira (Herbalist)");

    ClickCentre(program, RowAt(book->list, 0));
    ClickButton(program, book, 9);
    ask = DialogOf<HTMLYesNoGump>(book);
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(mailtext::FromUnits(ask->message),
              u"This will permanently delete the greeting card you gave Greta the Smith (Smith). Are you sure you "
              u"want to do this?");
    const int listsBefore = box.listRequests;
    ClickButton(program, ask, 3);
    ASSERT_TRUE(step([&] { return !box.addressRemovals.empty() && box.listRequests > listsBefore; }));
    EXPECT_EQ(box.addressRemovals,
              (std::vector<std::u16string>{u"<greta@messenger.norvane.invalid> \"Greta the Smith\" (Smith)"}));
    EXPECT_EQ(RowTexts(book->list), (std::vector<std::u16string>{u"Mira (Herbalist)"}));
    ASSERT_EQ(box.contents.addresses.size(), 1u);
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("address-book"));

    // Closing the message list (raised by a click on its edge that the address book leaves
    // free) closes the address book with it and tells the messenger.
    ClickAt(program, win->x + win->width - 8, win->y + win->height / 2);
    ClickButton(program, win, HTMLGump::kClose);
    EXPECT_EQ(Messages(), nullptr);
    EXPECT_EQ(Book(), nullptr);
    ASSERT_TRUE(step([&] { return box.closings == 1; }));
    EXPECT_EQ(program.Stop(), 0);
}

} // namespace

namespace {

// Logging out by the paperdoll's button and the question's yes.
void LogOutByThePaperdoll(nvtest::ProgramDriver& program) {
    CPaperdollGump* doll = nullptr;
    for (CGump* g = CGumpManager::firstGump; g; g = g->next)
        if (auto* d = dynamic_cast<CPaperdollGump*>(g); d && d->mobileSerial == kPlayer) doll = d;
    ASSERT_NE(doll, nullptr);
    CGump* quit = nullptr;
    for (CGump* c = doll->firstChild; c; c = c->next)
        if (c->IsButtonGump() && c->artId == 2009) quit = c;
    ASSERT_NE(quit, nullptr);
    ClickCentre(program, quit);
    CYesNoGump* ask = nullptr;
    ASSERT_TRUE(program.WaitUntil([&] { return (ask = nvtest::TopLevel<CYesNoGump>()) != nullptr; }, 20));
    ClickCentre(program, ask->yesButton);
    ASSERT_TRUE(program.WaitUntil([] { return CApp::inGame == 0 && CGumpManager::acctLoginGump != nullptr; }, 50));
}

// The pixels of a screen rectangle of a frame read back (width w), row by row.
std::vector<uint16_t> PixelsOf(const std::vector<uint16_t>& frame, int w, const ClipRect& r) {
    std::vector<uint16_t> out;
    for (int y = std::max(r.top, 0); y < r.bottom && size_t(y + 1) * size_t(w) <= frame.size(); ++y)
        for (int x = std::max(r.left, 0); x < std::min(r.right, w); ++x) out.push_back(frame[size_t(y) * size_t(w) + size_t(x)]);
    return out;
}

TEST(MailE2E, TheMessageListComesBackWhereItStoodAfterLoggingOutAndInAgain) {
    messenger::MessengerOptions options;
    options.mail = messenger::DemoMailbox();
    messenger::ScriptedMessenger m(options);
    ASSERT_TRUE(m.Start());
    messenger::Mailbox& box = m.MailboxScript();
    nvtest::ProgramDriver program(nvtest::WithMessenger(m.Port()));
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(OpenMailByMailbag(program, m));
    MessagesGump* win = Messages();
    const int startX = win->x, startY = win->y;
    // Dragged by its title, far in one move.
    const ClipRect r = win->ScreenRect();
    const int px = (r.left + r.right) / 2, py = r.top + 8;
    program.Run({InputStep::Move(px, py), InputStep::Wait(1), InputStep::Press(), InputStep::Wait(2),
                 InputStep::Move(px + 150, py + 60), InputStep::Wait(1), InputStep::Release(), InputStep::Wait(1)});
    ASSERT_EQ(win->x, startX + 150);
    ASSERT_EQ(win->y, startY + 60);
    const ClipRect placed = win->ScreenRect();
    const int w = win->width, h = win->height;
    program.Run({InputStep::Move(5, 470), InputStep::Wait(2)});
    ASSERT_TRUE(program.SaveFrame("before-logout"));
    const std::vector<uint16_t> before = program.Frame();

    LogOutByThePaperdoll(program);
    if (HasFatalFailure()) return;
    EXPECT_EQ(Messages(), nullptr);

    // In again: the link comes up anew, and with it the list where it stood, filled again.
    const int requestsBefore = box.listRequests;
    ASSERT_TRUE(nvtest::EnterWorldByKeys(program));
    auto step = [&](auto done) { return program.WaitUntil([&] { m.Step(0); return done(); }, 100); };
    ASSERT_TRUE(step([&] { return Messages() != nullptr && box.listRequests > requestsBefore && messengerState == 2; }));
    win = Messages();
    EXPECT_EQ(win->x, startX + 150);
    EXPECT_EQ(win->y, startY + 60);
    EXPECT_EQ(win->width, w);
    EXPECT_EQ(win->height, h);
    EXPECT_EQ(win->minimized, 0);
    program.Run({InputStep::Move(5, 470), InputStep::Wait(3)});
    ASSERT_TRUE(program.SaveFrame("after-login"));
    // The window looks as it did, where the paperdoll (reopened after it, so above it) leaves
    // it uncovered: its title and the list's heading and group rows.
    CPaperdollGump* doll = nvtest::TopLevel<CPaperdollGump>();
    ASSERT_NE(doll, nullptr);
    ClipRect open = win->ScreenRect();
    EXPECT_EQ(open.left, placed.left);
    EXPECT_EQ(open.top, placed.top);
    ClipRect seen = placed;
    // (the profile's title under the doll reaches a few pixels to its left)
    seen.right = std::min(placed.right, doll->ScreenRect().left - 10);
    ASSERT_GT(seen.right - seen.left, 80);
    const std::vector<uint16_t> now = PixelsOf(program.Frame(), program.FrameWidth(), seen);
    EXPECT_FALSE(now.empty());
    EXPECT_TRUE(now == PixelsOf(before, program.FrameWidth(), seen)) << "the window does not look as it did";
    EXPECT_EQ(program.Stop(), 0);
}

// Tests run the program more than once in a process: what one run left of the messenger link
// (the character's messenger id, the link up, and a restart tried in the first second of the
// manual calendar, as a run stopped in the world after a reconnect leaves them) must not keep
// the next run's link down: its id packet would be taken as known and the retry as too recent.
TEST(MailE2E, ALaterRunOfTheProgramInTheSameProcessStartsItsMessengerAgain) {
    CApp::messengerId = 77;
    messengerLaunchState = 3;
    messengerRetryTime = nvplatform::ManualClock::kCalendarStart + 1;
    messenger::MessengerOptions options;
    options.mail = messenger::DemoMailbox();
    messenger::ScriptedMessenger m(options);
    ASSERT_TRUE(m.Start());
    nvtest::ProgramDriver program(nvtest::WithMessenger(m.Port()));
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(OpenMailByMailbag(program, m));
    EXPECT_EQ(messengerLaunchState, 3);
    EXPECT_EQ(program.Stop(), 0);
}

// The war-mode requests (0x72) the shard saw, by their mode byte, from the n-th game packet on.
std::vector<int> WarModeRequests(const testshard::ShardRecord& r, size_t from) {
    std::vector<int> out;
    for (size_t i = from; i < r.gamePackets.size(); ++i)
        if (r.gamePackets[i].size() >= 5 && r.gamePackets[i][0] == 0x72) out.push_back(r.gamePackets[i][1]);
    return out;
}

// Tab held for combat (war on the press, peace on the release) and Tab as a toggle.
TEST(MailE2E, TabInTheSubjectBoxMovesIntoTheBodyAndLeavesWarModeAlone) {
    struct Case {
        const char* holdTab;
        std::vector<int> withoutFocus; // the requests of one Tab outside the boxes
    };
    for (const Case& c : {Case{"on", {1, 0}}, Case{"off", {1}}}) {
        SCOPED_TRACE(std::string("HoldTabForCombat ") + c.holdTab);
        messenger::MessengerOptions options;
        options.mail = messenger::DemoMailbox();
        messenger::ScriptedMessenger m(options);
        ASSERT_TRUE(m.Start());
        nvtest::ProgramDriver::Options o = nvtest::WithMessenger(m.Port());
        o.config = {{"HoldTabForCombat", c.holdTab}};
        nvtest::ProgramDriver program(o);
        ASSERT_TRUE(program.Start());
        ASSERT_TRUE(OpenMailByMailbag(program, m));
        ClickButton(program, Messages(), 12);
        ComposeMessageGump* compose = Composer();
        ASSERT_NE(compose, nullptr);
        const ClipRect subject = compose->subjectBox->ScreenRect();
        program.Run({InputStep::Move(subject.left + 20, (subject.top + subject.bottom) / 2), InputStep::Press(),
                     InputStep::Release(), InputStep::Text("Herbs"), InputStep::Wait(1)});
        ASSERT_EQ(CGumpManager::focusGump, compose->subjectBox);

        // Into the body (the shard would have answered a request by now), then once more in
        // the body: the key stays with the boxes each time.
        size_t seen = program.ShardSeen().gamePackets.size();
        program.Run({InputStep::Key(usage::Tab), InputStep::Wait(4), InputStep::Text("Do you"), InputStep::Wait(2)});
        EXPECT_EQ(CGumpManager::focusGump, compose->bodyBox);
        EXPECT_EQ(compose->bodyBox->EditableText(), u"Do you");
        EXPECT_EQ(WarModeRequests(program.ShardSeen(), seen), std::vector<int>{});
        EXPECT_EQ(pPlayerObject->warMode, 0);
        program.Run({InputStep::Key(usage::Tab), InputStep::Wait(4)});
        EXPECT_EQ(WarModeRequests(program.ShardSeen(), seen), std::vector<int>{});
        EXPECT_EQ(pPlayerObject->warMode, 0);
        EXPECT_EQ(CApp::pendingWarMode, -1);
        ASSERT_TRUE(program.SaveFrame(std::string("tab-in-the-body-hold-") + c.holdTab));

        // The compose window discarded: no window holds the keys, and Tab is war mode again.
        ClickButton(program, compose, 4);
        auto* ask = DialogOf<HTMLYesNoGump>(compose);
        ASSERT_NE(ask, nullptr);
        ClickButton(program, ask, 3);
        ASSERT_EQ(Composer(), nullptr);
        ASSERT_EQ(CGumpManager::focusGump, nullptr);
        seen = program.ShardSeen().gamePackets.size();
        program.Run({InputStep::Key(usage::Tab), InputStep::Wait(4)});
        EXPECT_EQ(WarModeRequests(program.ShardSeen(), seen), c.withoutFocus);
        EXPECT_EQ(program.Stop(), 0);
    }
}

TEST(MailE2E, ANewMessageTakesItsRecipientFromThePickerAndAForwardQuotesTheMessage) {
    messenger::MessengerOptions options;
    options.mail = messenger::DemoMailbox();
    messenger::ScriptedMessenger m(options);
    ASSERT_TRUE(m.Start());
    messenger::Mailbox& box = m.MailboxScript();
    nvtest::ProgramDriver program(nvtest::WithMessenger(m.Port()));
    ASSERT_TRUE(program.Start());
    auto step = [&](auto done) { return program.WaitUntil([&] { m.Step(0); return done(); }, 100); };
    ASSERT_TRUE(OpenMailByMailbag(program, m));
    MessagesGump* win = Messages();

    // New: no recipient yet, the To box asks for one; the picker lists the address book.
    ClickButton(program, win, 12);
    ComposeMessageGump* compose = Composer();
    ASSERT_NE(compose, nullptr);
    EXPECT_EQ(mailtext::FromUnits(compose->title), u"Send Message");
    ASSERT_NE(compose->toBox, nullptr);
    EXPECT_EQ(compose->toBox->EditableText(), u"[Click here to select recipient.]");
    ClickCentre(program, compose->toBox);
    auto* picker = dynamic_cast<RecipientPickerGump*>(CGumpManager::recipientPickerGump);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(RowTexts(picker->list), (std::vector<std::u16string>{u"Greta the Smith (Smith)", u"Mira (Healer)"}));
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("picker"));
    ClickCentre(program, RowAt(picker->list, 1));
    ClickButton(program, picker, 3);
    EXPECT_EQ(CGumpManager::recipientPickerGump, nullptr);
    EXPECT_EQ(compose->Recipient(), 1);
    EXPECT_EQ(compose->toBox->EditableText(), u"Mira (Healer)");

    // The subject's placeholder goes with the first click; the keys come at once. Tab moves
    // into the body and takes its placeholder away.
    const ClipRect subject = compose->subjectBox->ScreenRect();
    program.Run({InputStep::Move(subject.left + 20, (subject.top + subject.bottom) / 2), InputStep::Press(),
                 InputStep::Release(), InputStep::Text("Herbs"), InputStep::Wait(1)});
    EXPECT_EQ(compose->subjectBox->EditableText(), u"Herbs");
    program.Run({InputStep::Key(usage::Tab), InputStep::Wait(1), InputStep::Text("Do you have more?"),
                 InputStep::Wait(2)});
    EXPECT_EQ(compose->subjectBox->EditableText(), u"Herbs");
    EXPECT_EQ(compose->bodyBox->EditableText(), u"Do you have more?");
    EXPECT_EQ(CGumpManager::focusGump, compose->bodyBox);
    ASSERT_TRUE(program.SaveFrame("new-message"));
    ASSERT_NO_FATAL_FAILURE(SendAndExpectTheMail(program, m, u"<mira@messenger.norvane.invalid> \"Mira\" (Healer)",
                                                 u"Herbs\r\n\r\nDo you have more?"));

    // Forward Aldric's message: its body is fetched; the To box keeps its placeholder and the
    // message shows quoted under the text to write.
    ClickCentre(program, RowAt(win->list, 1));
    ClickCentre(program, RowAt(win->list, 3));
    EXPECT_EQ(win->list->selectionStart, 2);
    ClickButton(program, win, 10);
    ASSERT_TRUE(step([&] { return Composer() != nullptr; }));
    compose = Composer();
    EXPECT_EQ(mailtext::FromUnits(compose->title), u"Forward Message");
    EXPECT_EQ(compose->subjectBox->EditableText(), u"Fwd: Guild meeting tonight");
    EXPECT_EQ(compose->toBox->EditableText(), u"[Click here to select recipient.]");
    ASSERT_NE(compose->bodyBox->document, nullptr);
    std::u16string quoted;
    for (int r = 1; r < compose->bodyBox->document->runCount; ++r) quoted += compose->bodyBox->document->runs[size_t(r)].text;
    EXPECT_NE(quoted.find(u"We meet at the old mill"), std::u16string::npos);
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("forward"));
    // Cancelled: the discard question, and nothing more is sent.
    ClickButton(program, compose, 4);
    auto* ask = DialogOf<HTMLYesNoGump>(compose);
    ASSERT_NE(ask, nullptr);
    ClickButton(program, ask, 3);
    EXPECT_EQ(Composer(), nullptr);
    for (int i = 0; i < 5; ++i) {
        m.Step(0);
        program.WaitTicks(1);
    }
    EXPECT_EQ(box.sentMails.size(), 1u);
    EXPECT_EQ(program.Stop(), 0);
}

} // namespace
