// The mail windows' requests to the messenger, worked out by hand from the store they act on:
// a range deleted one message at a time, a reply that waits for its body, a greeting card whose
// sender is not in the address book, a description edited to nothing, a message window that
// closes its compose window without asking.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "comms/AddressBookGump.h"
#include "comms/ComposeMessageGump.h"
#include "comms/HTMLBox.h"
#include "comms/HTMLOkGump.h"
#include "comms/MailListBoxes.h"
#include "comms/MessagesGump.h"
#include "comms/MessengerStore.h"
#include "core/CApp.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "net/CGMSSock.h"
#include "platform/Settings.h"
#include "support/AllUnicodeFonts.h"

namespace fs = std::filesystem;

namespace {

const uint16_t* U(const std::u16string& s) { return reinterpret_cast<const uint16_t*>(s.c_str()); }

class MailWindows : public ::testing::Test {
protected:
    testsupport::AllUnicodeFonts unicodeFonts;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("nvmailwin-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        nvplatform::Settings::setPathForTests((dir / "settings.ini").string());
        nvplatform::Settings::set("Messenger/MailDomain", "mail.test");
        pGMSSock = new CGMSSock;
        CApp::messengerId = 7;
        ClearMessages();
        ClearAddressBook();
        // Four messages for Ann, oldest first: ids 11 to 14.
        ParseMessageList(U(u"11\r\nTo: \"Ann\"\r\nFrom: \"Greta\" <greta@x>\r\nDate: Mon, Dec 14 10:00:00 2026 GMT\r\n"
                           u"12\r\nTo: \"Ann\"\r\nFrom: \"Mira\" <mira@x>\r\nDate: Tue, Dec 15 10:00:00 2026 GMT\r\n"
                           u"13\r\nTo: \"Ann\"\r\nFrom: \"Bren\" <bren@x>\r\nDate: Wed, Dec 16 10:00:00 2026 GMT\r\n"
                           u"14\r\nTo: \"Ann\"\r\nFrom: \"Greta\" <greta@x>\r\nDate: Thu, Dec 17 10:00:00 2026 GMT\r\n"));
        ParseAddressList(U(u"\"Greta\" <greta@x> (Smith)\r\n.\r\n"));
        messengerState = 2;
        pGMSSock->sendCount = 0;
    }
    void TearDown() override {
        while (CGumpManager::firstGump) delete CGumpManager::firstGump;
        delete pGMSSock;
        pGMSSock = nullptr;
        ClearMessages();
        ClearAddressBook();
        messengerState = 0;
        CApp::messengerId = -1;
        nvplatform::Settings::setPathForTests("");
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The command lines queued since the last call, without their CR LF.
    std::vector<std::u16string> Sent() {
        std::vector<std::u16string> lines;
        std::u16string line;
        const uint8_t* q = pGMSSock->SendQueue();
        for (int i = 0; i + 1 < pGMSSock->SendCount(); i += 2) {
            const char16_t c = char16_t(q[i] | q[i + 1] << 8);
            if (c) {
                line.push_back(c);
                continue;
            }
            if (line.size() >= 2 && line.compare(line.size() - 2, 2, u"\r\n") == 0) line.resize(line.size() - 2);
            lines.push_back(line);
            line.clear();
        }
        pGMSSock->sendCount = 0;
        return lines;
    }
    fs::path dir;
};

TEST_F(MailWindows, DeletingARangeSendsOneDeleteAMessageInListOrder) {
    auto* w = new MessagesGump(0, 0, 400, 300);
    Sent();
    w->list->selectionStart = 1;
    w->list->selectionEnd = 3;
    EXPECT_TRUE(w->OnDialogAnswer(47, nullptr, 0));
    EXPECT_EQ(Sent(), (std::vector<std::u16string>{u"/o 12", u"/o 13", u"/o 14"}));
    ASSERT_EQ(messengerMessages.size(), 1u);
    EXPECT_EQ(messengerMessages[0].id, 11);
}

TEST_F(MailWindows, AReplyWaitsForItsBodyAndOpensWhenItArrives) {
    auto* w = new MessagesGump(0, 0, 400, 300);
    Sent();
    w->list->selectionStart = w->list->selectionEnd = 0;
    w->HandleButtonPress(7);
    EXPECT_EQ(Sent(), (std::vector<std::u16string>{u"/r 11"}));
    EXPECT_EQ(CGumpManager::composeMessageGump, nullptr);
    EXPECT_EQ(CGumpManager::pendingBodyAction, 7);
    const std::u16string body = u"/r 11\r\nFrom: x\r\n\r\nhello\r\n.\r\n";
    HandleMessengerLine(U(body), int(body.size()));
    auto* compose = dynamic_cast<ComposeMessageGump*>(CGumpManager::composeMessageGump);
    ASSERT_NE(compose, nullptr);
    EXPECT_EQ(compose->replyIndex, 0);
    // Greta is in the address book: she is the recipient; the message is marked read.
    EXPECT_EQ(compose->Recipient(), 0);
    EXPECT_EQ(Sent(), (std::vector<std::u16string>{u"/j 11 1"}));
    // While it is open the list greys New, Reply and Forward; closing the list closes it too,
    // without the discard question.
    w->UpdateFrameButtons();
    EXPECT_TRUE(w->buttons[12]->disabled);
    EXPECT_TRUE(w->buttons[7]->disabled);
    EXPECT_TRUE(w->buttons[10]->disabled);
    delete w;
    EXPECT_EQ(CGumpManager::composeMessageGump, nullptr);
    EXPECT_EQ(CGumpManager::firstGump, nullptr);
    EXPECT_EQ(Sent(), (std::vector<std::u16string>{u"/y "}));
}

TEST_F(MailWindows, AReplyToAStrangerHasNoRecipientAndCannotBeSent) {
    auto* w = new MessagesGump(0, 0, 400, 300);
    messengerMessages[1].bodyLoaded = 1;  // Mira's, who is not in the book
    w->list->selectionStart = w->list->selectionEnd = 1;
    w->HandleButtonPress(7);
    auto* compose = dynamic_cast<ComposeMessageGump*>(CGumpManager::composeMessageGump);
    ASSERT_NE(compose, nullptr);
    EXPECT_EQ(compose->Recipient(), -1);
    compose->bodyBox->ClearPlaceholder();
    compose->bodyBox->caret = compose->bodyBox->selectionEnd = 0;
    compose->bodyBox->InsertText(u"written");
    EXPECT_FALSE(compose->CanSend());
}

TEST_F(MailWindows, AGreetingCardFromAStrangerRemovesOnlyTheMessageAndAsksForAFreshList) {
    auto* w = new MessagesGump(0, 0, 400, 300);
    Sent();
    w->list->selectionStart = w->list->selectionEnd = 2;  // Bren's: not in the book
    w->OnDialogAnswer(9, nullptr, 0);
    EXPECT_EQ(Sent(), (std::vector<std::u16string>{u"/s "}));
    EXPECT_EQ(messengerMessages.size(), 3u);
    EXPECT_EQ(addressBook.size(), 1u);
    // Greta's card: her entry goes to the messenger and out of the book first.
    w->list->selectionStart = w->list->selectionEnd = 0;
    w->OnDialogAnswer(9, nullptr, 0);
    EXPECT_EQ(Sent(), (std::vector<std::u16string>{u"/v <greta@x> \"Greta\" (Smith)", u"/s "}));
    EXPECT_TRUE(addressBook.empty());
}

TEST_F(MailWindows, ADescriptionEditedToNothingSendsEmptyBrackets) {
    auto* book = new AddressBookGump(nullptr, 0, 0, 400, 400);
    book->list->selectedEntry = 0;
    const uint16_t empty[1] = {0};
    EXPECT_TRUE(book->OnDialogAnswer(11, empty, 0));
    EXPECT_EQ(Sent(), (std::vector<std::u16string>{u"/a <7@mail.test> <greta@x> \"Greta\" ()"}));
    EXPECT_EQ(addressBook[0].description, u"");
}

TEST_F(MailWindows, AMailLongerThanACommandLineIsRefusedAndThePlayerTold) {
    // A forward of a message of 32,500 units with a written line: more than one command holds.
    messengerMessages[0].body = std::u16string(32500, u'a');
    messengerMessages[0].bodyLoaded = 1;
    const std::string savedName = CApp::charNames[CApp::defaultChar], savedShard = CApp::serverName;
    std::snprintf(CApp::charNames[CApp::defaultChar], sizeof CApp::charNames[0], "Ann");
    std::snprintf(CApp::serverName, sizeof CApp::serverName, "Isle");
    auto* compose = new ComposeMessageGump(nullptr, 0, 0, 450, 300, -1, -1, 0);
    EXPECT_TRUE(compose->OnDialogAnswer(ComposeMessageGump::kToBox, nullptr, 0));
    compose->bodyBox->ClearPlaceholder();
    compose->bodyBox->caret = compose->bodyBox->selectionEnd = 0;
    compose->bodyBox->InsertText(u"see below");
    ASSERT_TRUE(compose->CanSend());
    Sent();
    compose->HandleButtonPress(6);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(CGumpManager::composeMessageGump, compose);
    HTMLOkGump* told = nullptr;
    for (CGump* c = compose->firstChild; c; c = c->next)
        if (auto* ok = dynamic_cast<HTMLOkGump*>(c)) told = ok;
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(told->message)),
              u"This message is too long to send. Please shorten it.");
    // Without the quote it fits and goes as one command 7.
    compose->HandleButtonPress(14);
    compose->HandleButtonPress(6);
    const std::vector<std::u16string> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], u"/x\r\nTo: <greta@x> \"Greta\" (Smith)\r\nFrom: <7@mail.test> \"Ann of Isle\"\r\n"
                       u"Subject: Fwd: \r\n\r\nsee below");
    EXPECT_EQ(CGumpManager::composeMessageGump, nullptr);
    std::snprintf(CApp::charNames[CApp::defaultChar], sizeof CApp::charNames[0], "%s", savedName.c_str());
    std::snprintf(CApp::serverName, sizeof CApp::serverName, "%s", savedShard.c_str());
}

} // namespace
