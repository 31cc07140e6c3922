// The messenger link: command lines out, lines in and what they do, the start of the messenger
// program, the reconnect rule, and the link against a tiny messenger peer on 127.0.0.1.
#include "support/SystemMessageFont.h"
#include "net/CGMSSock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "comms/ComposeMessageGump.h"
#include "comms/ChatTextBox.h"
#include "comms/GMChatGump.h"
#include "comms/HTMLBox.h"
#include "comms/HTMLOkGump.h"
#include "comms/HTMLPageGump.h"
#include "comms/HTMLYesNoGump.h"
#include "comms/LanguageTranslationServer.h"
#include "comms/MessengerStore.h"
#include "comms/ReadMessageGump.h"
#include "comms/SendMessageGump.h"
#include "comms/TextManager.h"
#include "core/CApp.h"
#include "core/NVReport.h"
#include "gump/CGumpManager.h"
#include "net/CClientSock.h"
#include "net/MessengerMail.h"
#include "platform/Settings.h"
#include "platform/Sockets.h"
#include "support/AllUnicodeFonts.h"
#include "support/ScriptedSockets.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// UTF-16LE bytes of a text, without a terminator.
Bytes U16(const std::u16string& s) {
    Bytes b;
    for (char16_t c : s) {
        b.push_back(static_cast<uint8_t>(c));
        b.push_back(static_cast<uint8_t>(c >> 8));
    }
    return b;
}
// One line as the messenger sends it: the units and a 16-bit zero.
Bytes Line(const std::u16string& s) {
    Bytes b = U16(s);
    b.push_back(0);
    b.push_back(0);
    return b;
}
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
std::vector<uint16_t> W(const std::u16string& s) {
    std::vector<uint16_t> v(s.begin(), s.end());
    v.push_back(0);
    return v;
}

struct StartRecord {
    static inline int calls = 0;
    static inline std::vector<std::string> argv;
    static inline std::string folder;
    static inline int result = 4242;
    static int Start(const std::vector<std::string>& a, const std::string& f) {
        ++calls;
        argv = a;
        folder = f;
        return result;
    }
};

uint32_t gClock = 0;
uint32_t FakeClock() { return gClock; }

class Messenger : public ::testing::Test {
protected:
    nvtest::SystemMessageFont systemMessageFont;
    testsupport::AllUnicodeFonts unicodeFonts;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("nvgms-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "install");
        nvplatform::Settings::setPathForTests((dir / "settings.ini").string());
        NVReport::outputText("Messenger test begins.\n"); // the log's own first-use notice
        NVReport::setSink([this](NVReportLevel l, const std::string& t) {
            if (l == NVREPORT_ERROR || l == NVREPORT_WARNING) problems.push_back(t);
            all.push_back(t);
        });
        NVReport::setExitHook([](int code) { throw code; });
        messengerLaunchState = 0;
        messengerRetryTime = 0;
        messengerState = 0;
        ClearMessages();
        CApp::messengerId = -1;
        std::snprintf(CApp::exePath, sizeof CApp::exePath, "%s/", (dir / "install").c_str());
        std::snprintf(CApp::acctPassword, sizeof CApp::acctPassword, "s3cret pw");
        std::snprintf(CApp::acctID, sizeof CApp::acctID, "account1");
        std::snprintf(LanguageTranslationServer::userLanguageCode, 4, "enu");
        CApp::nvMessengerPing = 1;
        CApp::clockSource = FakeClock;
        gClock = 100000;
        StartRecord::calls = 0;
        StartRecord::argv.clear();
        StartRecord::result = 4242;
        messengerStarter = StartRecord::Start;
        TextManager::journal.clear();
        CGumpManager::gmChatSessionId = 0;
        CGumpManager::gmChatGMName[0] = 0;
        delete pGMSSock;
        pGMSSock = new CGMSSock;
    }
    void TearDown() override {
        delete pGMSSock;
        pGMSSock = nullptr;
        delete pClientSock;
        pClientSock = nullptr;
        while (CGumpManager::firstGump) delete CGumpManager::firstGump;
        CGumpManager::messagesGump = CGumpManager::readMessageGump = nullptr;
        CGumpManager::pendingBodyAction = CGumpManager::bodyRequestFromList = CGumpManager::bodyRequestFromRead = 0;
        ClearMessages();
        ResetMessengerStarter();
        CApp::clockSource = nullptr;
        CApp::messengerId = -1;
        CApp::exePath[0] = CApp::acctPassword[0] = CApp::acctID[0] = 0;
        CApp::nvMessengerPing = 1;
        messengerLaunchState = 0;
        messengerRetryTime = 0;
        nvplatform::setSocketsForTests(nullptr);
        NVReport::setSink(nullptr);
        NVReport::setExitHook(nullptr);
        nvplatform::Settings::setPathForTests("");
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    Bytes Queue() const { return Bytes(pGMSSock->SendQueue(), pGMSSock->SendQueue() + pGMSSock->SendCount()); }
    void Feed(const Bytes& b) { pGMSSock->ReceiveForTests(b.data(), static_cast<int>(b.size())); }
    void InstallProgram(const std::string& name = "ktx.exe") { std::ofstream(dir / "install" / name) << "x"; }
    // A game connection with an open handle (the reconnect rule asks for one).
    void OpenGameConnection() {
        pClientSock = new CClientSock;
        pClientSock->handle = nvplatform::sockets().openTcp();
        ASSERT_GE(pClientSock->handle, 0);
    }

    fs::path dir;
    std::vector<std::string> problems, all;
};

// ------------------------------------------------------------------ lines out

TEST_F(Messenger, CommandLinesAreLittleEndianUtf16WithCrLfAndAZero) {
    struct Case {
        int code;
        std::u16string arg;
        std::u16string line;
    } cases[] = {
        {9, u"", u"/s \r\n"},
        {7, u"mail text", u"/x\r\nmail text\r\n"},
        {1, u"page.htm", u"/g page.htm\r\n"},
        {6, u"12", u"/r 12\r\n"},
        {12, u"hello", u"/m hello\r\n"},
        {15, u"q", u"/q q\r\n"},
        {0, u"leaving", u"ECHO: leaving\r\n"},
        {99, u"x", u"ECHO: x\r\n"},
        {2, u"ignored", u"/b \r\n"},  // the commands without argument never carry one
        {13, u"ignored", u"/y \r\n"},
    };
    for (const Case& c : cases) {
        pGMSSock->sendCount = 0;
        std::vector<uint16_t> arg = W(c.arg);
        int n = SendMessengerCommand(c.code, arg.data());
        EXPECT_EQ(Queue(), Line(c.line)) << "code " << c.code;
        EXPECT_EQ(n, static_cast<int>(Line(c.line).size())) << "code " << c.code;
    }
    // Lines appended to one buffer follow each other, each with its zero; one that does not
    // fit leaves the buffer as it was.
    uint16_t buf[16];
    std::vector<uint16_t> a = W(u"ab");
    int used = FormatMessengerCommand(buf, 16, 0, 9, nullptr);
    EXPECT_EQ(used, 6);
    used = FormatMessengerCommand(buf, 16, used, 5, a.data());
    EXPECT_EQ(used, 14);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(buf), 14), std::u16string(u"/s \r\n\0/v ab\r\n\0", 14));
    EXPECT_EQ(FormatMessengerCommand(buf, 16, used, 9, nullptr), -1);
    EXPECT_EQ(buf[13], 0);

    // Command 9 is the list request: the list shows "waiting" from now on.
    messengerState = 0;
    SendMessengerCommand(9, nullptr);
    EXPECT_EQ(messengerState, 1);
}

TEST_F(Messenger, AsciiCommandsWidenEveryByteAndNothingIsQueuedWithoutALink) {
    SendMessengerCommandAscii(0, "caf\xE9");
    EXPECT_EQ(Queue(), Cat({U16(u"ECHO: caf"), Bytes{0xE9, 0x00}, U16(u"\r\n"), Bytes{0, 0}}));
    delete pGMSSock;
    pGMSSock = nullptr;
    EXPECT_EQ(SendMessengerCommandAscii(1, "x"), 0);
    EXPECT_EQ(SendMessengerCommand(9, nullptr), 0);
}

TEST_F(Messenger, CommandLinesAreBoundedAndALineThatDoesNotFitIsNotQueued) {
    // "/g " + argument + CR LF + zero: 32000 units is the longest line.
    std::vector<uint16_t> arg(31994, 'a');
    arg.push_back(0);
    EXPECT_EQ(SendMessengerCommand(1, arg.data()), 64000);
    arg.back() = 'a';
    arg.push_back(0);
    EXPECT_EQ(SendMessengerCommand(1, arg.data()), 0);
    EXPECT_EQ(pGMSSock->SendCount(), 64000);
    EXPECT_FALSE(problems.empty());
    // 1536 bytes are free: a line of 769 units with its zero does not fit, one of 768 does.
    std::vector<uint16_t> line(768, 'b');
    line.push_back(0);
    EXPECT_EQ(pGMSSock->AppendLine(line.data()), 0);
    EXPECT_EQ(pGMSSock->SendCount(), 64000);
    line.pop_back();
    line.back() = 0;
    EXPECT_EQ(pGMSSock->AppendLine(line.data()), 1536);
    EXPECT_EQ(pGMSSock->SendCount(), CGMSSock::kBufferSize);
}

// ------------------------------------------------------------------ lines in

TEST_F(Messenger, LinesOfOneReceiveAreHandledInOrderAndAPartLineWaits) {
    Feed(Cat({Line(u"/K first"), Line(u"/k second\r\nnot shown"), U16(u"/K thi")}));
    ASSERT_EQ(TextManager::journal.size(), 2u);
    EXPECT_EQ(TextManager::Texts()[0], "first");
    EXPECT_EQ(TextManager::Texts()[1], "second");
    EXPECT_EQ(pGMSSock->ReceiveCount(), 12);
    // The rest arrives a byte at a time, the zero split across two receives.
    for (uint8_t b : Cat({U16(u"rd"), Bytes{0, 0}})) Feed({b});
    ASSERT_EQ(TextManager::journal.size(), 3u);
    EXPECT_EQ(TextManager::Texts()[2], "third");
    EXPECT_EQ(pGMSSock->ReceiveCount(), 0);
}

TEST_F(Messenger, ZeroRunsBetweenLinesAreSkippedAndUnknownLinesIgnored) {
    Feed(Cat({Line(u"/K a"), Bytes(6, 0), Line(u"/x what"), Line(u"hello"), Line(u"/"), Line(u"/K b")}));
    ASSERT_EQ(TextManager::journal.size(), 2u);
    EXPECT_EQ(TextManager::Texts()[1], "b");
    for (const std::string& p : problems) ADD_FAILURE() << p;
}

TEST_F(Messenger, ALineLongerThanTheBufferIsDroppedAndTheLinkGoesOn) {
    Bytes huge = U16(std::u16string(40000, u'z')); // 80000 bytes, no zero
    Feed(huge);
    EXPECT_LT(pGMSSock->ReceiveCount(), 2);
    EXPECT_TRUE(TextManager::journal.empty());
    Feed(Cat({U16(u"tail of it"), Bytes{0, 0}, Line(u"/K after")}));
    ASSERT_EQ(TextManager::journal.size(), 1u);
    EXPECT_EQ(TextManager::Texts()[0], "after");
    ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems.back());
}

TEST_F(Messenger, PagesChatAndPingLines) {
    auto* page = new HTMLPageGump(0, 0, 640, 480);
    const uint16_t gm[] = {'G', 'M', 0};
    auto* chat = new GMChatGump(100, 50, 300, 200, 3, gm);

    Feed(Line(u"/h <TITLE>News</TITLE><BODY>page</BODY>"));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(page->title)), u"News");
    Feed(Line(u"/F"));
    EXPECT_EQ(page->bodyBox->EditableText(), u"Cannot load the requested page.");

    Feed(Line(u"/m GM: hello there"));
    // The GM's text, after its command, in the normal colours (type 0), under the welcome.
    ASSERT_NE(chat->conversation->newest, nullptr);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(chat->conversation->newest->Text())), u"GM: hello there");
    EXPECT_EQ(chat->conversation->newest->colour, CApp::chatColorText);
    EXPECT_EQ(chat->conversation->lineCount, 2);

    // A chat request while the chat window is open is ignored.
    Feed(Line(u"/i 9 Someone"));
    EXPECT_EQ(CGumpManager::gmChatSessionId, 0);

    Feed(Line(u"/e"));
    EXPECT_EQ(CGumpManager::gmChatGump, nullptr);
    auto* ok = dynamic_cast<HTMLOkGump*>(CGumpManager::firstGump);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(ok->message)), u"The GM has ended this chat session.");
    // Centred on the chat window (300 x 200 at 100, 50).
    EXPECT_EQ(ok->x, 100 + 75);
    EXPECT_EQ(ok->y, 50 + 50);
    EXPECT_EQ(ok->width, 150);
    EXPECT_EQ(ok->height, 100);

    messengerState = 0;
    pGMSSock->sendCount = 0;
    Feed(Line(u"/p"));
    EXPECT_EQ(messengerState, 1);
    EXPECT_EQ(Queue(), Line(u"/s \r\n"));

    // Without the windows the same lines change nothing.
    delete page;
    Feed(Cat({Line(u"/h x"), Line(u"/f"), Line(u"/m x"), Line(u"/e")}));
}

TEST_F(Messenger, AChatRequestAsksOnceAndKeepsTheSessionAndName) {
    Feed(Line(u"/i 42 GameMaster Bob"));
    EXPECT_EQ(CGumpManager::gmChatSessionId, 42);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(CGumpManager::gmChatGMName)), u"GameMaster Bob");
    auto* box = dynamic_cast<HTMLYesNoGump*>(CGumpManager::firstGump);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->dialogId, 51);
    EXPECT_EQ(box->owner, nullptr);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(box->message)), u"A GM is requesting a chat session.");
    // A peer repeating the request does not pile up boxes; the latest request is kept.
    Feed(Cat({Line(u"/i 43 Other"), Line(u"/i 44 Third")}));
    int boxes = 0;
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) boxes += dynamic_cast<HTMLYesNoGump*>(g) != nullptr;
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(CGumpManager::gmChatSessionId, 44);
    // A name longer than its field is cut, still ended.
    Feed(Line(u"/i 1 " + std::u16string(400, u'n')));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(CGumpManager::gmChatGMName)).size(), 255u);
}

TEST_F(Messenger, AMessageListWithUnreadMailSaysSo) {
    Feed(Line(u"/s 5\r\nSubject: one\r\nRead: 1\r\n6\r\nRead: 0\r\n"));
    EXPECT_EQ(messengerState, 2);
    ASSERT_EQ(messengerMessages.size(), 2u);
    ASSERT_EQ(TextManager::journal.size(), 1u);
    EXPECT_EQ(TextManager::Texts()[0], "You have a new message.");
    // A list that replaces it with read mail only says nothing.
    Feed(Line(u"/S 7\r\nRead: 1\r\n"));
    EXPECT_EQ(messengerMessages.size(), 1u);
    EXPECT_EQ(TextManager::journal.size(), 1u);
}

TEST_F(Messenger, ABodyOpensTheWindowThatWaitedForIt) {
    auto* list = new CGump;
    list->width = 400, list->height = 300;
    CGumpManager::AddGump(list, nullptr, 0);
    CGumpManager::messagesGump = list;
    Feed(Line(u"/s 5\r\nRead: 0\r\n8\r\nRead: 1\r\n"));

    // Read, asked from the list window.
    CGumpManager::pendingBodyAction = 49;
    CGumpManager::bodyRequestFromList = 1;
    Feed(Line(u"/r 8\r\nFrom: x\r\n\r\nthe body\r\n.\r\n"));
    auto* read = dynamic_cast<ReadMessageGump*>(CGumpManager::firstGump);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->messageIndex, 1);
    EXPECT_EQ(read->owner, list);
    EXPECT_EQ(messengerMessages[1].body, u"the body");

    // Reply, asked from the read window: the compose window opens over the read window.
    CGumpManager::pendingBodyAction = 7;
    CGumpManager::bodyRequestFromRead = 1;
    Feed(Line(u"/r 5\r\n\r\nfirst"));
    auto* compose = dynamic_cast<ComposeMessageGump*>(CGumpManager::firstGump);
    ASSERT_NE(compose, nullptr);
    EXPECT_EQ(compose->owner, read);
    EXPECT_EQ(compose->replyIndex, 0);
    EXPECT_EQ(compose->forwardIndex, -1);

    // A body nobody asked for opens nothing; an unknown id changes nothing.
    CGump* top = CGumpManager::firstGump;
    Feed(Cat({Line(u"/r 5\r\n\r\nagain"), Line(u"/r 77\r\n\r\nnone")}));
    EXPECT_EQ(CGumpManager::firstGump, top);

    // A message that has gone asks for a fresh list.
    pGMSSock->sendCount = 0;
    Feed(Line(u"/r 5\r\nDEAD\r\n"));
    EXPECT_EQ(Queue(), Line(u"/s \r\n"));

    // Without the list window a body is not even stored.
    CGumpManager::messagesGump = nullptr;
    Feed(Line(u"/r 8\r\n\r\nchanged"));
    EXPECT_EQ(messengerMessages[1].body, u"the body");
}

// ------------------------------------------------------------------ mail

TEST_F(Messenger, AMailIsOneCommandSevenWithItsHeaders) {
    nvplatform::Settings::set("Messenger/MailDomain", "mail.test");
    CApp::messengerId = 7;
    CApp::defaultChar = 1;
    std::snprintf(CApp::charNames[1], 30, "Hero");
    std::snprintf(CApp::serverName, sizeof CApp::serverName, "Shard");
    auto a = W(u"a@b"), n = W(u"Ann"), s = W(u"Hi"), b = W(u"Text");
    SendMessengerMail(0, a.data(), n.data(), 0, 0, s.data(), 0, b.data(), "title", nullptr);
    EXPECT_EQ(Queue(), Line(u"/x\r\nTo: <a@b> \"Ann\" (dummy)\r\nFrom: <7@mail.test> \"Hero of Shard\"\r\n"
                            u"Subject: Hi\r\n\r\nText\r\n"));

    // The account as sender; and without a character name or shard name.
    pGMSSock->sendCount = 0;
    SendMessengerMail(0, a.data(), n.data(), 1, 0, s.data(), 0, b.data(), "title", nullptr);
    EXPECT_EQ(Queue(), Line(u"/x\r\nTo: <a@b> \"Ann\" (dummy)\r\nFrom: <7@mail.test> \"account1\"\r\n"
                            u"Subject: Hi\r\n\r\nText\r\n"));
    pGMSSock->sendCount = 0;
    CApp::charNames[1][0] = 0;
    CApp::serverName[0] = 0;
    std::string savedName = CApp::name;
    std::snprintf(CApp::name, sizeof CApp::name, "Walker");
    // The help mail of the server: composed and sent at once, the address as sender id.
    SendMessengerMail(a.data(), n.data(), s.data(), b.data(), "Help Email", a.data());
    EXPECT_EQ(Queue(), Line(u"/x\r\nTo: <a@b> \"Ann\" (dummy)\r\nFrom: <a@b@mail.test> \"Walker of Nowhere\"\r\n"
                            u"Subject: Hi\r\n\r\nText\r\n"));
    std::snprintf(CApp::name, sizeof CApp::name, "%s", savedName.c_str());
    CApp::defaultChar = 0;

    // A window flag opens the compose window instead; nothing is queued.
    pGMSSock->sendCount = 0;
    SendMessengerMail(1, a.data(), n.data(), 0, 0, s.data(), 0, b.data(), "title", nullptr);
    EXPECT_EQ(pGMSSock->SendCount(), 0);
    auto* g = dynamic_cast<SendMessageGump*>(CGumpManager::firstGump);
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->subjectBox, nullptr);
    EXPECT_EQ(g->subjectBox->EditableText(), u"Hi");
}

TEST_F(Messenger, AMailDomainSettingThatIsNotADomainIsRefused) {
    nvplatform::Settings::set("Messenger/MailDomain", "evil domain -P:x");
    EXPECT_STRNE(MessengerMailDomain(), "evil domain -P:x");
    EXPECT_FALSE(problems.empty());
}

// ------------------------------------------------------------------ starting the program

TEST_F(Messenger, TheProgramIsStartedWithItsSwitchesInAnArgumentVector) {
    InstallProgram("KTX.EXE"); // found without regard to case
    CApp::messengerId = 7;
    nvplatform::Settings::set("Messenger/MailDomain", "mail.test");
    struct Case {
        const char* language;
        bool ping;
        const char* d;
    } cases[] = {{"deu", true, "-D:8871"}, {"esp", true, "-D:8818"}, {"JPN", true, "-D:8870"},
                 {"fra", false, "-D:8872"}, {"kor", true, "-D:8873"}, {"enu", true, "-D:8818"}};
    for (const Case& c : cases) {
        messengerLaunchState = 0;
        std::snprintf(LanguageTranslationServer::userLanguageCode, 4, "%s", c.language);
        CApp::nvMessengerPing = c.ping;
        // Nothing listens on port 1: the program starts, the link does not come up yet.
        EXPECT_TRUE(pGMSSock->LaunchMessenger(1));
        EXPECT_EQ(messengerLaunchState, 1);
        std::vector<std::string> want = {(dir / "install" / "KTX.EXE").string(), "-U:7@mail.test", "-P:s3cret pw",
                                         "-O:1", c.d};
        if (!c.ping) want.push_back("-Q:");
        EXPECT_EQ(StartRecord::argv, want) << c.language;
        EXPECT_EQ(fs::path(StartRecord::folder), fs::path(CApp::exePath)) << c.language;
    }
    // Started once: a second launch only tries the link again.
    int calls = StartRecord::calls;
    EXPECT_TRUE(pGMSSock->LaunchMessenger(1));
    EXPECT_EQ(StartRecord::calls, calls);
    // The password never reaches the report log.
    for (const std::string& line : all) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
}

TEST_F(Messenger, AFailedStartIsFinal) {
    CApp::messengerId = 7;
    // Not installed.
    EXPECT_FALSE(pGMSSock->LaunchMessenger(5300));
    EXPECT_EQ(messengerLaunchState, 4);
    EXPECT_EQ(StartRecord::calls, 0);
    // Installed later, a new messenger id, the reconnect path: never started again.
    InstallProgram();
    CApp::messengerId = 8;
    EXPECT_FALSE(pGMSSock->LaunchMessenger(5300));
    OpenGameConnection();
    ReconnectMessenger("test");
    EXPECT_EQ(StartRecord::calls, 0);
    EXPECT_EQ(messengerLaunchState, 4);

    // A program that cannot be run is a failed start too.
    messengerLaunchState = 0;
    StartRecord::result = -1;
    EXPECT_FALSE(pGMSSock->LaunchMessenger(5300));
    EXPECT_EQ(StartRecord::calls, 1);
    EXPECT_EQ(messengerLaunchState, 4);
}

TEST_F(Messenger, NoLaunchWithoutAMessengerIdOrLinkObject) {
    InstallProgram();
    messengerLaunchState = 1;
    EXPECT_FALSE(pGMSSock->LaunchMessenger(5300));
    EXPECT_EQ(messengerLaunchState, 0);
    EXPECT_EQ(StartRecord::calls, 0);
}

TEST_F(Messenger, AReconnectComesAtMostOnceAMinuteAndOnlyWhileLoggedIn) {
    InstallProgram();
    messengerState = 2;
    ReconnectMessenger("no game connection");
    EXPECT_EQ(messengerState, 0);
    EXPECT_EQ(StartRecord::calls, 0);
    OpenGameConnection();
    ReconnectMessenger("no messenger id");
    EXPECT_EQ(StartRecord::calls, 0);

    CApp::messengerId = 3;
    delete pGMSSock;
    pGMSSock = nullptr;
    ReconnectMessenger("first");
    ASSERT_NE(pGMSSock, nullptr); // made on demand
    EXPECT_EQ(StartRecord::calls, 1);
    EXPECT_EQ(messengerRetryTime, gClock);
    // The lines of the launch wait in the queue while the link is down.
    EXPECT_EQ(Queue(), Cat({Line(u"/b \r\n"), Line(u"/s \r\n")}));

    // The poll of the closed link asks again, but not before a minute has passed.
    gClock += 59;
    pGMSSock->Poll();
    EXPECT_EQ(messengerRetryTime, gClock - 59);
    gClock += 1;
    pGMSSock->Poll();
    EXPECT_EQ(messengerRetryTime, gClock);
    EXPECT_EQ(StartRecord::calls, 1); // already started: only the link is tried again
    EXPECT_EQ(pGMSSock->SendCount(), 4 * 12);
}

// A shell script stands in for the messenger program: it writes its arguments, one a line.
TEST_F(Messenger, TheRealProgramGetsItsArgumentsWithoutAShell) {
    ResetMessengerStarter();
    fs::path out = dir / "args.txt";
    fs::path script = dir / "install" / "ktx.exe";
    {
        std::ofstream f(script);
        f << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out.string() << ".tmp'\nmv '"
          << out.string() << ".tmp' '" << out.string() << "'\n";
    }
    ::chmod(script.c_str(), 0755);
    CApp::messengerId = 12;
    std::snprintf(CApp::acctPassword, sizeof CApp::acctPassword, "a;b $(x) `y`");
    EXPECT_TRUE(pGMSSock->LaunchMessenger(1));
    EXPECT_EQ(messengerLaunchState, 1);
    for (int i = 0; i < 200 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream f(out);
    std::stringstream got;
    got << f.rdbuf();
    EXPECT_EQ(got.str(), std::string("-U:12@") + MessengerMailDomain() + "\n-P:a;b $(x) `y`\n-O:1\n-D:8818\n");
}

// ------------------------------------------------------------------ the link

// A tiny messenger peer: one listening socket on 127.0.0.1, one accepted link.
class Peer {
public:
    Peer() {
        nvplatform::SocketApi& api = nvplatform::posixSockets();
        listener = api.listenTcp(nvplatform::kLoopbackAddress, 0, 1);
        port = api.localPort(listener);
    }
    ~Peer() {
        nvplatform::SocketApi& api = nvplatform::posixSockets();
        if (link >= 0) api.close(link);
        if (listener >= 0) api.close(listener);
    }
    bool Accept() {
        nvplatform::SocketApi& api = nvplatform::posixSockets();
        for (int i = 0; i < 200 && link < 0; ++i) {
            link = api.accept(listener, nullptr, nullptr);
            if (link < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return link >= 0;
    }
    void Send(const Bytes& b) { ASSERT_EQ(nvplatform::posixSockets().send(link, b.data(), b.size()), long(b.size())); }
    // Reads until `want` bytes came (polling the client in between) or a second passed.
    Bytes Read(size_t want) {
        Bytes got;
        for (int i = 0; i < 200 && got.size() < want; ++i) {
            if (pGMSSock) pGMSSock->Poll();
            uint8_t buf[4096];
            long n = nvplatform::posixSockets().recv(link, buf, sizeof buf);
            if (n > 0) got.insert(got.end(), buf, buf + n);
            else std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return got;
    }
    void CloseLink() {
        nvplatform::posixSockets().close(link);
        link = -1;
    }
    int listener = -1, link = -1;
    uint16_t port = 0;
};

TEST_F(Messenger, TalksToAMessengerPeerOverLoopback) {
    InstallProgram();
    CApp::messengerId = 5;
    Peer peer;
    ASSERT_GE(peer.listener, 0);
    ASSERT_TRUE(pGMSSock->LaunchMessenger(peer.port));
    EXPECT_EQ(messengerLaunchState, 3);
    ASSERT_TRUE(peer.Accept());
    // The launch asks for the address list and the message list.
    EXPECT_EQ(peer.Read(24), Cat({Line(u"/b \r\n"), Line(u"/s \r\n")}));

    // Two lines in one send, the second answered at once.
    peer.Send(Cat({Line(u"/K hello"), Line(u"/p")}));
    EXPECT_EQ(peer.Read(12), Line(u"/s \r\n"));
    ASSERT_EQ(TextManager::journal.size(), 1u);
    EXPECT_EQ(TextManager::Texts()[0], "hello");
    // Already up: a launch only says so.
    EXPECT_TRUE(pGMSSock->LaunchMessenger(peer.port));
    EXPECT_EQ(messengerLaunchState, 3);

    // The messenger goes away: the lines it sent first are handled, then the link is closed.
    peer.Send(Line(u"/K last"));
    peer.CloseLink();
    for (int i = 0; i < 200 && pGMSSock->IsOpen(); ++i) {
        pGMSSock->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(pGMSSock->IsOpen());
    ASSERT_EQ(TextManager::journal.size(), 2u);
    EXPECT_EQ(TextManager::Texts()[1], "last");
    EXPECT_EQ(messengerState, 0);
}

TEST_F(Messenger, ASendErrorClosesTheLinkAndKeepsTheLines) {
    nvtest::ScriptedSockets fake;
    nvplatform::setSocketsForTests(&fake);
    ASSERT_EQ(pGMSSock->Connect(nvplatform::kLoopbackAddress, 5300), 1);
    SendMessengerCommand(9, nullptr);
    fake.sendFails = true;
    pGMSSock->Poll();
    EXPECT_FALSE(pGMSSock->IsOpen());
    EXPECT_EQ(Queue(), Line(u"/s \r\n"));
    EXPECT_EQ(messengerState, 0);

    // An exception condition closes it too.
    ASSERT_EQ(pGMSSock->Connect(nvplatform::kLoopbackAddress, 5300), 1);
    fake.exception = true;
    messengerState = 2;
    pGMSSock->Poll();
    EXPECT_FALSE(pGMSSock->IsOpen());
    EXPECT_EQ(messengerState, 0);

    // A receive error as well; what was queued stays.
    fake.exception = false;
    ASSERT_EQ(pGMSSock->Connect(nvplatform::kLoopbackAddress, 5300), 1);
    fake.QueueCode(nvplatform::kSocketError);
    pGMSSock->Poll();
    EXPECT_FALSE(pGMSSock->IsOpen());
    EXPECT_EQ(Queue(), Line(u"/s \r\n"));
    nvplatform::setSocketsForTests(nullptr);
}

} // namespace
