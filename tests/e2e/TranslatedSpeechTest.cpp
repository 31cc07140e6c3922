// Speech translated through the whole program: nv.cfg turns the translation link on and points
// it at a scripted translation server (standing in for the translation program, which does not
// exist here), the program finds the server by its lock and connects at start-up, the shard's
// speaker says a line in German, and what is drawn over its head is the server's translation
// (automatic translation), or the line as it came until a click on it asks (manual).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "comms/CUnicodeBarkGump.h"
#include "comms/ChatGump.h"
#include "comms/LanguageTranslationServer.h"
#include "comms/TextManager.h"
#include "core/CApp.h"
#include "support/ChatBoxLines.h"
#include "support/EnterWorldByKeys.h"
#include "support/GumpOnScreen.h"
#include "support/ProgramDriver.h"
#include "support/ScriptedTranslationServer.h"
#include "support/WorldInput.h"
#include "gump/CGumpManager.h"
#include "tools/testshard/lib/ChatScript.h"
#include "tools/testshard/lib/SpeechScript.h"
#include "tools/testshard/lib/TestShard.h"
#include "tools/testshard/lib/WorldScript.h"
#include "world/CObjectManager.h"

namespace {
using LTS = LanguageTranslationServer;
using Server = nvtest::ScriptedTranslationServer;

constexpr const char16_t* kGerman = u"Guten Tag, Fremder";
constexpr uint16_t kSpeechHue = 0x0022; // not the translation's hue 53

class TranslatedSpeech : public ::testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/nvxlat-e2e-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        dir = folder;
        // The program's runtime folder: the server's lock there tells the program that a
        // translation server runs, so it connects instead of starting the missing program.
        ::setenv("NORVANE_RUNTIME_DIR", dir.c_str(), 1);
    }
    void TearDown() override {
        if (program) {
            EXPECT_EQ(program->Stop(), 0);
        }
        program.reset();
        server.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void Start(bool automatic, Server::Mode mode = Server::Mode::InOrder) {
        server = std::make_unique<Server>(mode);
        ASSERT_TRUE(server->Start(LTS::lockName));
        nvtest::ProgramDriver::Options o = nvtest::DemoShardRun();
        o.folder = dir;
        o.config = {{"TranslationServer", "on"},
                    {"TranslationServerIPAddress", "127.0.0.1," + std::to_string(server->Port())},
                    {"TranslationServerAutomatic", automatic ? "on" : "off"}};
        program = std::make_unique<nvtest::ProgramDriver>(o);
        ASSERT_TRUE(nvtest::StartInWorld(*program));
        ASSERT_EQ(LTS::serverRunning, 1) << "found by its lock";
        ASSERT_EQ(LTS::serverProcess, -1) << "nothing started";
        ASSERT_TRUE(program->WaitUntil([] { return LTS::connected == 1; }));
        ASSERT_EQ(CApp::translationServerAutomatic != 0, automatic);
    }
    // The shard's first mobile says the line in German.
    CObj* SpeakGerman() {
        const testshard::WorldScene scene = testshard::DefaultWorldScene();
        const testshard::WorldScene::Mobile& m = scene.mobiles.front();
        program->Shard()->SendToGame(
            testshard::UnicodeSpeechPacket(m.serial, m.body, 0, kSpeechHue, 3, "DEU", testshard::kSpeakerName, kGerman));
        return CObjectManager::GetObjectBySerial(m.serial);
    }
    // The server runs on a thread of its own: the program waits (not running) until it has
    // answered, a bounded wait on the server's own count.
    bool ServerAnswered(int n) {
        for (int i = 0; i < 20000 && server->AnswersSent() < n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return server->AnswersSent() >= n;
    }
    bool ServerAsked(size_t n) {
        for (int i = 0; i < 20000 && server->Seen().size() < n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return server->Seen().size() >= n;
    }
    // Ticks with the pointer moving a pixel to and fro each, until done() holds.
    template <class Done>
    bool WaitWhileMoving(Done done, int ticks) {
        for (int i = 0; i < ticks && !done(); ++i) {
            program->Run({nvtest::InputStep::Move(320 + (i & 1), 100)});
            program->WaitUntil(done, 1);
        }
        return done();
    }
    static const CUnicodeBarkGump* NewestBark(const CObj* speaker) {
        return speaker ? dynamic_cast<const CUnicodeBarkGump*>(speaker->barks) : nullptr;
    }
    // The speaker's line that says the text, null when none does.
    static const CUnicodeBarkGump* BarkSaying(const CObj* speaker, const std::u16string& text) {
        for (const CBarkGump* b = speaker ? speaker->barks : nullptr; b; b = b->older)
            if (auto* u = dynamic_cast<const CUnicodeBarkGump*>(b); u && u->wideText == text) return u;
        return nullptr;
    }
    // What the server was asked: the text, and the languages' third letters (bits 16-23).
    void ExpectAsked(size_t n) {
        const std::vector<Server::Request> seen = server->Seen();
        ASSERT_EQ(seen.size(), n);
        EXPECT_EQ(seen.back().text, kGerman);
        EXPECT_EQ(seen.back().source >> 16 & 0xFF, uint32_t('U')) << "from DEU";
        EXPECT_EQ(seen.back().target >> 16 & 0xFF, uint32_t('u')) << "into the user's enu";
        EXPECT_EQ(seen.back().source & 0xFF00FF00u, 0u);
    }

    std::string dir;
    std::unique_ptr<Server> server;
    std::unique_ptr<nvtest::ProgramDriver> program;
};

TEST_F(TranslatedSpeech, AutomaticForeignSpeechIsShownTranslated) {
    ASSERT_NO_FATAL_FAILURE(Start(true));
    CObj* speaker = SpeakGerman();
    ASSERT_NE(speaker, nullptr);
    // Asked for, and shown only once translated.
    ASSERT_TRUE(program->WaitUntil([] { return LTS::pending.size() == 1; }));
    EXPECT_EQ(NewestBark(speaker), nullptr) << "nothing shown before the translation";
    ASSERT_TRUE(ServerAnswered(1));
    ASSERT_TRUE(WaitWhileMoving([&] { return NewestBark(speaker) != nullptr; }, 50));
    ExpectAsked(1);
    const CUnicodeBarkGump* bark = NewestBark(speaker);
    EXPECT_EQ(bark->wideText, Server::Translate(kGerman));
    EXPECT_EQ(BarkSaying(speaker, kGerman), nullptr) << "the German line is not shown beside it";
    EXPECT_TRUE(LTS::pending.empty());
    ASSERT_FALSE(TextManager::journal.empty());
    EXPECT_EQ(TextManager::journal.back().wideText, u"Wanderer: " + Server::Translate(kGerman));
    program->WaitTicks(2);
    EXPECT_GT(nvtest::ShownShare(*program, bark), 0.9);
    ASSERT_TRUE(program->SaveFrame("translated"));
}

TEST_F(TranslatedSpeech, ManualAClickOnTheLineShowsItTranslated) {
    ASSERT_NO_FATAL_FAILURE(Start(false));
    CObj* speaker = SpeakGerman();
    ASSERT_NE(speaker, nullptr);
    ASSERT_TRUE(program->WaitUntil([&] { return NewestBark(speaker) != nullptr; }));
    const CUnicodeBarkGump* german = NewestBark(speaker);
    EXPECT_EQ(german->wideText, kGerman) << "shown as it came";
    EXPECT_TRUE(LTS::pending.empty()) << "nothing asked before the click";
    program->WaitTicks(2);
    EXPECT_GT(nvtest::ShownShare(*program, german), 0.9);
    ASSERT_TRUE(program->SaveFrame("as-it-came"));

    // One click on the line (it acts once the double-click time has passed).
    const ClipRect r = german->ScreenRect();
    nvtest::ClickAt(*program, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ASSERT_TRUE(program->WaitUntil([] { return LTS::pending.size() == 1; }));
    ASSERT_TRUE(ServerAnswered(1));
    ASSERT_TRUE(WaitWhileMoving([&] { return BarkSaying(speaker, Server::Translate(kGerman)) != nullptr; }, 50));
    ExpectAsked(1);
    const CUnicodeBarkGump* bark = BarkSaying(speaker, Server::Translate(kGerman));
    EXPECT_TRUE(LTS::pending.empty());
    program->WaitTicks(2);
    EXPECT_GT(nvtest::ShownShare(*program, bark), 0.9);
    ASSERT_TRUE(program->SaveFrame("translated"));
}

// Automatic translation holds the line back; a server that never answers, or one that closes the
// link, gives the request up, and the line is shown as it came, nothing left waiting.
class TranslationGivenUp : public TranslatedSpeech, public ::testing::WithParamInterface<Server::Mode> {};

TEST_P(TranslationGivenUp, TheLineIsShownAsItCame) {
    ASSERT_NO_FATAL_FAILURE(Start(true, GetParam()));
    CObj* speaker = SpeakGerman();
    ASSERT_NE(speaker, nullptr);
    ASSERT_TRUE(program->WaitUntil([] { return LTS::pending.size() == 1; }));
    ASSERT_TRUE(ServerAsked(1));
    EXPECT_EQ(NewestBark(speaker), nullptr) << "held back for its translation";
    // A line from nobody comes meanwhile (and takes the journal's prefix state for itself).
    program->Shard()->SendToGame(
        testshard::UnicodeSpeechPacket(0xFFFFFFFFu, 0, 0, 0x3B2, 3, "ENU", "System", u"The tide turns."));
    ASSERT_TRUE(program->WaitUntil(
        [] { return !TextManager::journal.empty() && TextManager::journal.back().wideText.find(u"tide") != std::u16string::npos; }));
    EXPECT_EQ(TextManager::journal.back().wideText, u"The tide turns.");
    // Past the request's 30 seconds on the program's clock at the most.
    // The link is polled after window messages: the player's pointer keeps moving meanwhile.
    ASSERT_TRUE(WaitWhileMoving([&] { return BarkSaying(speaker, kGerman) != nullptr; }, 2000));
    EXPECT_TRUE(LTS::pending.empty());
    EXPECT_EQ(server->AnswersSent(), 0);
    const CUnicodeBarkGump* bark = BarkSaying(speaker, kGerman);
    EXPECT_EQ(bark->hue, kSpeechHue) << "in the speaker's own hue";
    EXPECT_EQ(TextManager::journal.back().wideText, std::u16string(u"Wanderer: ") + kGerman) << "under its own speaker";
    program->WaitTicks(2);
    EXPECT_GT(nvtest::ShownShare(*program, bark), 0.9);
    ASSERT_TRUE(program->SaveFrame("as-it-came"));
}

// The same for a chat conference's message: held back, then shown in the conversation as it came.
TEST_P(TranslationGivenUp, AChatMessageIsShownInTheConversationAsItCame) {
    ASSERT_NO_FATAL_FAILURE(Start(true, GetParam()));
    program->Shard()->SendToGame(testshard::ChatMessagePacket(1005, u"Tester", u""));
    ASSERT_TRUE(program->WaitUntil([] { return CGumpManager::chatGump != nullptr; }));
    const ChatTextBox* conversation = static_cast<ChatGump*>(CGumpManager::chatGump)->conversation;
    const auto saysGerman = [&] {
        for (const std::string& l : nvtest::Lines(conversation))
            if (l.find("Guten Tag, Fremder") != std::string::npos) return true;
        return false;
    };
    program->Shard()->SendToGame(
        testshard::ChatMessagePacket(37, std::u16string(u"0") + testshard::kChatTalker, kGerman, "DEU"));
    ASSERT_TRUE(program->WaitUntil([] { return LTS::pending.size() == 1; }));
    ASSERT_TRUE(ServerAsked(1));
    EXPECT_FALSE(saysGerman()) << "held back for its translation";
    ASSERT_TRUE(WaitWhileMoving(saysGerman, 2000));
    EXPECT_TRUE(LTS::pending.empty());
    EXPECT_EQ(server->AnswersSent(), 0);
    const std::vector<std::string> lines = nvtest::Lines(conversation);
    EXPECT_NE(lines.back().find("Wren"), std::string::npos) << lines.back() << ": with its sender";
    ASSERT_TRUE(program->SaveFrame("chat-as-it-came"));
}

INSTANTIATE_TEST_SUITE_P(NeverOrClosed, TranslationGivenUp, ::testing::Values(Server::Mode::Never, Server::Mode::Close),
                         [](const ::testing::TestParamInfo<Server::Mode>& i) {
                             return i.param == Server::Mode::Never ? std::string("NeverAnswered")
                                                                   : std::string("LinkClosed");
                         });

}  // namespace
