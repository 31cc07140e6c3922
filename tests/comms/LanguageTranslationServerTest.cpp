// The translation-server link against a scripted server on 127.0.0.1: requests carry their id,
// languages and text; answers in order, out of order, in pieces or several in one read complete
// each its own request; a server that never answers, answers an unknown id or closes the link
// leaves the text as it came and nothing waiting for ever. Without a server, nothing is asked.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "comms/LanguageTranslationServer.h"
#include "core/CApp.h"
#include "core/LanguageManager.h"
#include "core/NVReport.h"
#include "support/ScriptedTranslationServer.h"

namespace {
using LTS = LanguageTranslationServer;
using Server = nvtest::ScriptedTranslationServer;

uint32_t gNow = 5000;
uint32_t Now() { return gNow; }

struct Answer {
    int id;
    uint32_t value;
    void* user;
    std::u16string text;
};
std::vector<Answer> gAnswers;
void Record(int id, uint32_t value, void* user, const char16_t* text) {
    gAnswers.push_back({id, value, user, text ? text : u""});
}
// The give-up notices: the text as it came, or none (null) at uninstall.
struct GivenUp {
    int id;
    void* user;
    bool withText;
    std::u16string text;
};
std::vector<GivenUp> gGivenUp;
void RecordGivenUp(int id, uint32_t, void* user, const char16_t* text) {
    gGivenUp.push_back({id, user, text != nullptr, text ? text : u""});
}

class TranslationLink : public ::testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/nvxlat-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        dir = folder;
        ::setenv("NORVANE_RUNTIME_DIR", dir.c_str(), 1);
        NVReport::setSink([this](NVReportLevel, const std::string& t) { reports.push_back(t); });
        LTS::resetForTests();
        CApp::tickSource = Now;
        gNow = 5000;
        gAnswers.clear();
        gGivenUp.clear();
        LTS::setUserLanguageCode("enu");
    }
    void TearDown() override {
        LTS::resetForTests();
        CApp::tickSource = nullptr;
        NVReport::setSink(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Installs the link to the server, enabled, and runs its polls until it is connected.
    bool Connect(Server& server) {
        if (!server.Start(LTS::lockName)) return false;
        LTS::enable();
        LTS::setPort(server.Port());
        LTS::install();
        return PollUntil([] { return LTS::connected == 1; });
    }
    // The main loop's polls until the condition holds. The scripted server answers from its own
    // thread, which a busy machine may not run for a while: the bound is a generous time, not a
    // count of polls that a fast machine runs through before the server has had its turn.
    template <class Done>
    bool PollUntil(Done done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < end) {
            LTS::update();
            if (!done()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }
    int Ask(const char16_t* text, void* user, uint32_t value, const char* language = "deu") {
        if (!LTS::needsTranslation(language)) return -2;
        return LTS::requestTranslation(nullptr, text, Record, user, value);
    }
    // The same, told when the request is given up.
    int AskHeld(const char16_t* text, void* user) {
        if (!LTS::needsTranslation("deu")) return -2;
        return LTS::requestTranslation(nullptr, text, Record, user, 1, RecordGivenUp);
    }
    std::string dir;
    std::vector<std::string> reports;
};

TEST_F(TranslationLink, RequestsCarryTheirIdLanguagesAndTextAndAnswersInOrderCompleteThem) {
    Server server(Server::Mode::InOrder);
    ASSERT_TRUE(Connect(server));
    EXPECT_EQ(LTS::serverProcess, -1) << "a running server is not started again";
    int a = 0, b = 0;
    const int first = Ask(u"Guten Tag", &a, 11), second = Ask(u"Wie geht's?", &b, 22);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    ASSERT_TRUE(PollUntil([] { return gAnswers.size() == 2; }));
    EXPECT_EQ(gAnswers[0].id, 1);
    EXPECT_EQ(gAnswers[0].user, &a);
    EXPECT_EQ(gAnswers[0].value, 11u);
    EXPECT_EQ(gAnswers[0].text, u"[Guten Tag]");
    EXPECT_EQ(gAnswers[1].user, &b);
    EXPECT_EQ(gAnswers[1].text, u"[Wie geht's?]");
    EXPECT_TRUE(LTS::pending.empty());
    const auto seen = server.Seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].id, 1);
    EXPECT_EQ(seen[0].text, u"Guten Tag");
    // Language number in the low byte, the code's third letter in bits 16 to 23.
    EXPECT_EQ(seen[0].source, uint32_t(LanguageManager::getLanguageNumber("deu")) | (uint32_t('u') << 16));
    EXPECT_EQ(seen[0].target, uint32_t(LanguageManager::getLanguageNumber("enu")) | (uint32_t('u') << 16));
}

TEST_F(TranslationLink, TheUsersOwnLanguageByTwoLettersIsNotTranslated) {
    Server server(Server::Mode::InOrder);
    ASSERT_TRUE(Connect(server));
    LTS::setUserLanguageCode("ENG");
    EXPECT_FALSE(LTS::needsTranslation("enu"));
    EXPECT_FALSE(LTS::needsTranslation(""));
    EXPECT_FALSE(LTS::needsTranslation(nullptr));
    EXPECT_TRUE(LTS::needsTranslation("fra"));
    EXPECT_EQ(LTS::requestTranslation(nullptr, u"", Record, nullptr, 0), -1) << "no text";
}

TEST_F(TranslationLink, AnswersOutOfOrderEachCompleteTheirOwnRequest) {
    Server server(Server::Mode::Reversed, 3);
    ASSERT_TRUE(Connect(server));
    int users[3] = {};
    for (int i = 0; i < 3; ++i) Ask((u"Satz " + std::u16string(1, char16_t(u'1' + i))).c_str(), &users[i], i);
    ASSERT_TRUE(PollUntil([] { return gAnswers.size() == 3; }));
    EXPECT_EQ(gAnswers[0].id, 3);
    EXPECT_EQ(gAnswers[2].id, 1);
    for (const Answer& a : gAnswers) {
        EXPECT_EQ(a.user, &users[a.id - 1]);
        EXPECT_EQ(a.value, uint32_t(a.id - 1));
        EXPECT_EQ(a.text, u"[Satz " + std::u16string(1, char16_t(u'0' + a.id)) + u"]");
    }
    EXPECT_TRUE(LTS::pending.empty());
}

TEST_F(TranslationLink, AnswersCutAnywhereOrSharingAReadAreEachTakenWhole) {
    Server server(Server::Mode::Pieces, 2);
    ASSERT_TRUE(Connect(server));
    int a = 0, b = 0;
    Ask(u"eins", &a, 1);
    Ask(u"zwei", &b, 2);
    ASSERT_TRUE(PollUntil([] { return gAnswers.size() == 2; }));
    EXPECT_EQ(gAnswers[0].text, u"[eins]");
    EXPECT_EQ(gAnswers[1].text, u"[zwei]");
    EXPECT_EQ(LTS::repliesDropped, 0);
}

TEST_F(TranslationLink, AServerThatNeverAnswersLeavesNothingWaitingForEver) {
    Server server(Server::Mode::Never);
    ASSERT_TRUE(Connect(server));
    ASSERT_GT(Ask(u"Hallo", nullptr, 1), 0);
    ASSERT_TRUE(PollUntil([&] { return server.Seen().size() == 1; }));
    for (int i = 0; i < 50; ++i) LTS::update();
    EXPECT_EQ(LTS::pending.size(), 1u) << "still waiting within its time";
    gNow += LTS::kPendingMs + 1;
    LTS::update();
    EXPECT_TRUE(LTS::pending.empty());
    EXPECT_TRUE(gAnswers.empty());
    EXPECT_EQ(LTS::connected, 1) << "the link itself stays";
}

// A caller that holds its text back for the translation is handed the text back, once, when the
// request is given up: too old, pushed out of a full list, the link lost; at uninstall without it.
TEST_F(TranslationLink, AGivenUpRequestHandsItsTextBackOnce) {
    {
        Server server(Server::Mode::Never);
        ASSERT_TRUE(Connect(server));
        int a = 0;
        const int id = AskHeld(u"Hallo", &a);
        ASSERT_TRUE(PollUntil([&] { return server.Seen().size() == 1; }));
        for (int i = 0; i < 50; ++i) LTS::update();
        EXPECT_TRUE(gGivenUp.empty()) << "not within its time";
        gNow += LTS::kPendingMs + 1;
        LTS::update();
        ASSERT_EQ(gGivenUp.size(), 1u);
        EXPECT_EQ(gGivenUp[0].id, id);
        EXPECT_EQ(gGivenUp[0].user, &a);
        EXPECT_TRUE(gGivenUp[0].withText);
        EXPECT_EQ(gGivenUp[0].text, u"Hallo");
        for (int i = 0; i < 50; ++i) LTS::update();
        EXPECT_EQ(gGivenUp.size(), 1u) << "once";
        EXPECT_TRUE(gAnswers.empty());

        // A full list: the oldest of kMaxPending + 1 is given up as the last one is asked.
        gGivenUp.clear();
        int first = 0;
        for (size_t i = 0; i <= LTS::kMaxPending; ++i) {
            const int n = AskHeld(u"Eins", nullptr);
            if (i == 0) first = n;
        }
        ASSERT_EQ(gGivenUp.size(), 1u);
        EXPECT_EQ(gGivenUp[0].id, first);
        EXPECT_EQ(LTS::pending.size(), LTS::kMaxPending);

        // Uninstall: the rest, without their text, so that nothing is shown while the program ends.
        gGivenUp.clear();
        LTS::uninstall();
        ASSERT_EQ(gGivenUp.size(), LTS::kMaxPending);
        for (const GivenUp& g : gGivenUp) EXPECT_FALSE(g.withText);
        EXPECT_TRUE(LTS::pending.empty());
    }
    LTS::resetForTests();
    LTS::setUserLanguageCode("enu");
    gGivenUp.clear();
    Server server(Server::Mode::Close);
    ASSERT_TRUE(Connect(server));
    AskHeld(u"Tschuess", nullptr);
    ASSERT_TRUE(PollUntil([] { return LTS::connected == 0; }));
    ASSERT_EQ(gGivenUp.size(), 1u) << "the link lost";
    EXPECT_EQ(gGivenUp[0].text, u"Tschuess");
    EXPECT_TRUE(gAnswers.empty());
}

TEST_F(TranslationLink, AnAnswerWithAnUnknownIdIsDropped) {
    Server server(Server::Mode::UnknownId);
    ASSERT_TRUE(Connect(server));
    ASSERT_GT(Ask(u"Hallo", nullptr, 1), 0);
    ASSERT_TRUE(PollUntil([] { return LTS::repliesDropped == 1; }));
    EXPECT_TRUE(gAnswers.empty());
    EXPECT_EQ(LTS::pending.size(), 1u);
    gNow += LTS::kPendingMs + 1;
    LTS::update();
    EXPECT_TRUE(LTS::pending.empty());
}

TEST_F(TranslationLink, AClosedLinkGivesUpWhatWasAskedAndConnectsAgain) {
    Server server(Server::Mode::Close);
    ASSERT_TRUE(Connect(server));
    ASSERT_GT(Ask(u"Hallo", nullptr, 1), 0);
    ASSERT_TRUE(PollUntil([] { return LTS::connected == 0; }));
    EXPECT_TRUE(LTS::pending.empty());
    EXPECT_TRUE(gAnswers.empty());
    ASSERT_TRUE(PollUntil([&] { return LTS::connected == 1 && server.Connections() == 2; }));
}

TEST_F(TranslationLink, WithoutAServerNothingIsAskedAndTheFailureIsReportedOnce) {
    LTS::enable();
    LTS::setPort(1);  // nothing listens; no server holds the lock and its program is not installed
    LTS::install();
    EXPECT_EQ(LTS::serverRunning, 0);
    EXPECT_EQ(Ask(u"Hallo", nullptr, 1), -1);
    int notices = 0;
    for (const std::string& r : reports) notices += r.find("could not be started") != std::string::npos;
    EXPECT_EQ(notices, 1);
    LTS::uninstall();
    LTS::install();
    notices = 0;
    for (const std::string& r : reports) notices += r.find("could not be started") != std::string::npos;
    EXPECT_EQ(notices, 1);
}

TEST_F(TranslationLink, ADisabledLinkAsksNothing) {
    Server server(Server::Mode::InOrder);
    ASSERT_TRUE(server.Start(LTS::lockName));
    LTS::setPort(server.Port());
    LTS::install();
    for (int i = 0; i < 20; ++i) LTS::update();
    EXPECT_EQ(LTS::connected, 0);
    EXPECT_EQ(Ask(u"Hallo", nullptr, 1), -1);
    EXPECT_EQ(server.Connections(), 0);
}

} // namespace
