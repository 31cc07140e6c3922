// The scripted messenger against the client's messenger link: the installed program started by
// the client and reached on the port of the settings, and the lines both ways (GM chat, pages,
// mail) with the messenger run in the test's own thread.
#include "tools/messenger/lib/ScriptedMessenger.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "comms/MessengerStore.h"
#include "core/CApp.h"
#include "core/NVReport.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "net/CGMSSock.h"
#include "platform/Process.h"
#include "platform/Settings.h"
#include "platform/Sockets.h"
#include "support/AllUnicodeFonts.h"
#include "support/LocalPorts.h"
#include "tools/messenger/lib/Mailbox.h"

namespace fs = std::filesystem;

namespace {

uint32_t gTicks = 0;
uint32_t FakeTicks() { return gTicks; }

std::vector<uint16_t> W(const std::u16string& s) {
    std::vector<uint16_t> v(s.begin(), s.end());
    v.push_back(0);
    return v;
}

// The pids the client started, so that the test ends them (the client never does).
std::vector<int> gStarted;
int RecordingStarter(const std::vector<std::string>& argv, const std::string& folder) {
    int pid = nvplatform::Process::start(argv, folder, nullptr);
    if (pid >= 0) gStarted.push_back(pid);
    return pid;
}

class ScriptedMessengerLink : public ::testing::Test {
protected:
    testsupport::AllUnicodeFonts unicodeFonts;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("nvmsgr-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "install");
        nvplatform::Settings::setPathForTests((dir / "settings.ini").string());
        NVReport::setSink([](NVReportLevel, const std::string&) {});
        std::snprintf(CApp::exePath, sizeof CApp::exePath, "%s/", (dir / "install").c_str());
        std::snprintf(CApp::acctPassword, sizeof CApp::acctPassword, "pw");
        CApp::tickSource = FakeTicks;
        gTicks = 1000;
        CApp::messengerId = -1;
        messengerLaunchState = 0;
        messengerRetryTime = 0;
        messengerState = 0;
        CGumpManager::gmChatSessionId = 0;
        CGumpManager::gmChatGMName[0] = 0;
        messengerStarter = RecordingStarter;
        delete pGMSSock;
        pGMSSock = new CGMSSock;
    }
    void TearDown() override {
        delete pGMSSock;
        pGMSSock = nullptr;
        while (CGumpManager::firstGump) delete CGumpManager::firstGump;
        for (int pid : gStarted) {
            ::kill(pid, SIGTERM);
            nvplatform::Process::wait(pid, 5000);
        }
        gStarted.clear();
        ResetMessengerStarter();
        CApp::tickSource = nullptr;
        CApp::messengerId = -1;
        CApp::exePath[0] = CApp::acctPassword[0] = 0;
        messengerLaunchState = 0;
        NVReport::setSink(nullptr);
        nvplatform::Settings::setPathForTests("");
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Runs the client's link and the messenger in turn until done() holds (at most about 5 s).
    template <class Done> bool Pump(messenger::ScriptedMessenger& m, Done done) {
        for (int i = 0; i < 1000; ++i) {
            if (done()) return true;
            pGMSSock->Poll();
            m.Step(5);
        }
        return done();
    }
    fs::path dir;
};

TEST_F(ScriptedMessengerLink, TheInstalledProgramIsStartedAndReachedOnThePortOfTheSettings) {
    const fs::path program = fs::path(NV_BINARY_DIR) / "norvane-messenger";
    ASSERT_TRUE(fs::exists(program)) << program;
    fs::copy_file(program, dir / "install" / "ktx.exe");
    const uint16_t port = nvtest::FreePort();
    nvplatform::Settings::set("Messenger/Port", std::to_string(port));
    ASSERT_EQ(MessengerPort(), port);

    CApp::messengerId = 5;
    ASSERT_TRUE(pGMSSock->LaunchMessenger(MessengerPort()));
    ASSERT_EQ(gStarted.size(), 1u);
    // The program's own start takes real time: wait (bounded) until its port answers a probe.
    ASSERT_TRUE(nvtest::WaitUntilListening(port)) << "the messenger program did not open its port";

    // The client's polls try the link again while the started program comes up, without waiting
    // for the once-a-minute reconnect; the launch's "/b" and "/s" then get their answers.
    for (int i = 0; i < 400 && messengerState != 2; ++i) {
        gTicks += 50;
        pGMSSock->Poll();
        if (messengerLaunchState == 3) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(messengerLaunchState, 3);
    EXPECT_EQ(messengerState, 2) << "the message list came back";
    EXPECT_EQ(messengerRetryTime, 0u) << "not by the reconnect path";
}

TEST_F(ScriptedMessengerLink, ABadPortSettingFallsBackToTheDefault) {
    for (const char* bad : {"", "0", "65536", "12ab", "-5"}) {
        nvplatform::Settings::set("Messenger/Port", bad);
        EXPECT_EQ(MessengerPort(), 5300) << bad;
    }
    nvplatform::Settings::remove("Messenger/Port");
    EXPECT_EQ(MessengerPort(), 5300);
}

TEST_F(ScriptedMessengerLink, AnswersTheClientsCommandsAsAMessengerWould) {
    messenger::ScriptedMessenger m;
    ASSERT_TRUE(m.Start());
    std::ofstream(dir / "install" / "ktx.exe") << "x"; // present; the starter below stands in for it
    messengerStarter = [](const std::vector<std::string>&, const std::string&) { return 1; };
    CApp::messengerId = 9;
    ASSERT_TRUE(pGMSSock->LaunchMessenger(m.Port()));
    ASSERT_TRUE(Pump(m, [] { return messengerState == 2; }));

    // A GM asks: the client keeps the session and the name for its question box.
    m.AskForGMChat();
    ASSERT_TRUE(Pump(m, [] { return CGumpManager::gmChatSessionId == 7; }));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(CGumpManager::gmChatGMName)), u"GM Aldric");

    // The player's acceptance, a line and the end, as the GM chat window sends them.
    SendMessengerCommand(10, W(u"7 GM Aldric").data());
    SendMessengerCommand(12, W(u"7 GM Aldric where is the bank?").data());
    SendMessengerCommand(11, W(u"7 GM Aldric").data());
    // Pages: the start page, one that is not there, and the page window's closing notice.
    SendMessengerCommandAscii(1, "start");
    SendMessengerCommandAscii(1, "nowhere");
    SendMessengerCommandAscii(0, "leaving");
    // A mail.
    SendMessengerCommand(7, W(u"To: <a@b>\r\nSubject: hi\r\n\r\nbody").data());
    ASSERT_TRUE(Pump(m, [&] { return m.Saw(u"/x"); }));
    Pump(m, [&] { return m.Record().sent.size() >= 7; });

    const messenger::MessengerRecord r = m.Record();
    const std::vector<std::u16string> wantIn = {
        u"/b ", u"/s ", u"/i 7 GM Aldric", u"/m 7 GM Aldric where is the bank?", u"/e 7 GM Aldric",
        u"/g start", u"/g nowhere", u"ECHO: leaving", u"/x\r\nTo: <a@b>\r\nSubject: hi\r\n\r\nbody"};
    EXPECT_EQ(r.lines, wantIn);
    ASSERT_EQ(r.sent.size(), 7u);
    EXPECT_EQ(r.sent[0], u"/b ");
    EXPECT_EQ(r.sent[1], u"/s ");
    EXPECT_EQ(r.sent[2], u"/i 7 GM Aldric");
    EXPECT_EQ(r.sent[3], u"/m GM Aldric: Hello, how can I help you?");
    EXPECT_EQ(r.sent[4], u"/m GM Aldric: You said: where is the bank?");
    EXPECT_EQ(r.sent[5].rfind(u"/h <TITLE>Norvane News</TITLE>", 0), 0u);
    EXPECT_NE(r.sent[5].find(u"<A INT HREF=\"help/rules\">"), std::u16string::npos);
    EXPECT_NE(r.sent[5].find(u"<A HREF=\"https://www.norvane.invalid/news\">"), std::u16string::npos);
    EXPECT_EQ(r.sent[6], u"/f ");
    ASSERT_EQ(m.MailboxScript().sentMails.size(), 1u);
    EXPECT_EQ(m.MailboxScript().sentMails[0], u"To: <a@b>\r\nSubject: hi\r\n\r\nbody");
}

TEST_F(ScriptedMessengerLink, LinesCutByTheConnectionOrTooLongAreDropped) {
    messenger::MessengerOptions o;
    messenger::ScriptedMessenger m(o);
    ASSERT_TRUE(m.Start());
    nvplatform::SocketApi& api = nvplatform::posixSockets();
    int s = api.openTcp();
    ASSERT_TRUE(api.connect(s, nvplatform::kLoopbackAddress, m.Port(), 1000));
    // Half a line, split inside a code unit, then the rest; then a line without its zero.
    const uint8_t first[] = {'/', 0, 'g', 0, ' ', 0, 's'};
    const uint8_t rest[] = {0, 't', 0, 'a', 0, 'r', 0, 't', 0, 0, 0, '/', 0, 'g', 0};
    ASSERT_EQ(api.send(s, first, sizeof first), long(sizeof first));
    for (int i = 0; i < 20; ++i) m.Step(5);
    ASSERT_EQ(api.send(s, rest, sizeof rest), long(sizeof rest));
    for (int i = 0; i < 200 && !m.Saw(u"/g start"); ++i) m.Step(5);
    EXPECT_TRUE(m.Saw(u"/g start"));
    api.close(s);
    for (int i = 0; i < 200 && m.ClientCount() > 0; ++i) m.Step(5);
    const messenger::MessengerRecord r = m.Record();
    EXPECT_EQ(r.lines, std::vector<std::u16string>{u"/g start"});
    EXPECT_EQ(r.cutBytes, 4);
}

} // namespace
