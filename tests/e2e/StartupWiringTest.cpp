// The production start-up (settings file, synthetic install, test shard, WinMain on the null
// backend) connects what the managers offer: verdata's tiledata patches reach the loaded
// tables, the language chosen in nv.cfg reaches the translation-server link (whose code the
// Unicode prompt answer and the messenger's command line carry), and every packet of the
// routing table has a handler; the handlers whose windows are not built report and drop.
#include <gtest/gtest.h>

#include "gump/CGump.h"
#include "gump/CGumpManager.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "comms/LanguageTranslationServer.h"
#include "comms/TextManager.h"
#include "core/CApp.h"
#include "core/LanguageManager.h"
#include "core/NVReport.h"
#include "gump/CInputWindow.h"
#include "net/CGMSSock.h"
#include "net/PacketDispatch.h"
#include "net/PacketManager.h"
#include "support/EnterWorldByKeys.h"
#include "support/ProgramDriver.h"
#include "tools/datagen/lib/InstallWriter.h"
#include "tools/datagen/lib/TileDataWriter.h"
#include "tools/testshard/lib/SpeechScript.h"
#include "tools/testshard/lib/TestShard.h"
#include "world/CMobile.h"
#include "world/CObjectManager.h"

namespace {
using nvtest::InputStep;
namespace usage = nvtest::usage;

// The messenger program the install carries: it writes its "-D:" argument where the test can
// read it (and nothing else: its other arguments hold the password).
constexpr const char* kMessengerScript =
    "#!/bin/sh\nfor a in \"$@\"; do case \"$a\" in -D:*) echo \"$a\";; esac; done > messenger-args.tmp\n"
    "mv messenger-args.tmp messenger-args.txt\n";

nvtest::ProgramDriver::Options German() {
    nvtest::ProgramDriver::Options o;
    o.shard = testshard::DemoShardOptions();
    o.config = {{"UserLanguageCodeString", "deu"}, {"EnableMessenger", "on"}};
    o.prepareInstall = [](const std::string& dir) {
        const std::string path = dir + "/ktx.exe";
        std::ofstream(path) << kMessengerScript;
        ::chmod(path.c_str(), 0755);
    };
    return o;
}

// Every id of the receive routing table, by the group whose handlers serve it.
const std::vector<int> kRoutedIds = {
    // world packets
    0x11, 0x15, 0x1A, 0x1B, 0x1C, 0x1D, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x27, 0x28, 0x29, 0x2C, 0x2D, 0x2E,
    0x2F, 0x30, 0x31, 0x39, 0x3A, 0x3B, 0x3C, 0x4F, 0x5C, 0x76, 0x77, 0x78, 0x89, 0x90, 0xA1, 0xA2, 0xA3, 0xBF,
    0xC1,
    // game state and effects
    0x38, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x4E, 0x53, 0x54, 0x55, 0x57, 0x5B, 0x65, 0x6D, 0x6E,
    0x70, 0x72, 0x7B, 0x92, 0x94, 0xB9, 0xBD, 0xBE, 0xC0,
    // interaction
    0x56, 0x66, 0x6C, 0x6F, 0x71, 0x74, 0x7C, 0x93, 0x95, 0x99, 0x9E, 0xB4, 0xB7, 0xBA, 0xBB,
    // login and gumps
    0x81, 0x82, 0x85, 0x86, 0x88, 0x8B, 0x8C, 0x98, 0x9A, 0xA5, 0xA6, 0xA8, 0xA9, 0xAA, 0xAB, 0xAF, 0xB0, 0xC2,
    // speech, chat, profile, the server's step
    0xAE, 0xB2, 0xB3, 0xB5, 0xB8, 0x97,
};

std::vector<std::vector<uint8_t>> Seen(const nvtest::ProgramDriver& program, uint8_t id) {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& p : program.ShardSeen().gamePackets)
        if (!p.empty() && p[0] == id) out.push_back(p);
    return out;
}

// The handlers' warnings while it lives.
struct HandlerWarnings {
    std::vector<std::string> lines;
    HandlerWarnings() {
        NVReport::setSink([this](NVReportLevel l, const std::string& t) {
            if (l == NVREPORT_WARNING && t.rfind("Handle", 0) == 0) lines.push_back(t);
        });
    }
    ~HandlerWarnings() { NVReport::setSink(nullptr); }
};

TEST(StartupWiring, VerdataLanguageAndRoutesAreConnected) {
    nvtest::ProgramDriver program(German());
    ASSERT_TRUE(program.Start());

    // The arrow's record as verdata.mul patches it; its neighbours as tiledata.mul has them.
    const StaticTileData& arrow = CObjectManager::ItemTile(datagen::tiles::kArrow);
    EXPECT_EQ(arrow.flags & datagen::kPatchedArrowFlag, datagen::kPatchedArrowFlag);
    EXPECT_EQ(arrow.flags & 0x800u, 0x800u) << "the rest of the record stays";
    EXPECT_EQ(arrow.weight, datagen::kPatchedArrowWeight);
    EXPECT_EQ(std::string(arrow.name, strnlen(arrow.name, sizeof arrow.name)), "arrow%s%");
    EXPECT_EQ(CObjectManager::ItemTile(datagen::tiles::kGold).flags & datagen::kPatchedArrowFlag, 0u);

    // The language: "deu" in the link, in the Unicode prompt answer's bytes 15-18 and in the
    // messenger's "-D:" switch.
    EXPECT_STREQ(LanguageManager::getUserLanguageCodeString(), "deu");
    EXPECT_STREQ(LanguageTranslationServer::userLanguageCode, "deu");
    uint8_t packet[64] = {};
    const uint16_t text[] = {u'j', u'a'};
    PacketManager::BuildUnicodePromptResponse(packet, 0x11, 0x22, 1,
                                              reinterpret_cast<const uint8_t*>(LanguageTranslationServer::userLanguageCode),
                                              text, 2);
    EXPECT_EQ(std::vector<uint8_t>(packet + 15, packet + 19), (std::vector<uint8_t>{'d', 'e', 'u', 0}));
    const std::vector<std::string> argv =
        BuildMessengerArguments("ktx.exe", 7, "pw", 5300, LanguageTranslationServer::userLanguageCode, true);
    EXPECT_NE(std::find(argv.begin(), argv.end(), "-D:8871"), argv.end());

    // Every id of the routing table has its handler.
    for (int id : kRoutedIds) EXPECT_NE(PacketDispatch::Get(uint8_t(id)), nullptr) << std::hex << id;

    // In the world the same wiring reaches the shard: a Unicode prompt answered by a typed
    // line carries "deu" ...
    ASSERT_TRUE(nvtest::EnterWorldByKeys(program));
    program.Run({InputStep::Text("uask"), InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([] { return CInputWindow::promptPending != 0; }));
    program.Run({InputStep::Text("ja"), InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([&] { return !Seen(program, 0xC2).empty(); }));
    const std::vector<uint8_t> reply = Seen(program, 0xC2).back();
    ASSERT_GE(reply.size(), 19u);
    EXPECT_EQ(std::vector<uint8_t>(reply.begin() + 15, reply.begin() + 19), (std::vector<uint8_t>{'d', 'e', 'u', 0}));

    // ... the server's messenger number for the player starts the install's messenger program
    // with the language's "-D:" number ...
    ASSERT_NE(pPlayerObject, nullptr);
    program.Shard()->SendToGame(testshard::ShardPacket(0xBB, false).U32(pPlayerObject->serial).U32(4242).Done());
    const std::string argsFile = program.InstallDir() + "/messenger-args.txt";
    ASSERT_TRUE(program.WaitUntil([] { return CApp::messengerId == 4242; }));
    // The program runs on its own: its file is waited for (a bounded wait on the condition).
    struct stat st {};
    for (int i = 0; i < 3000 && ::stat(argsFile.c_str(), &st) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream args(argsFile);
    std::string switches((std::istreambuf_iterator<char>(args)), std::istreambuf_iterator<char>());
    EXPECT_EQ(switches, "-D:8871\n");

    // ... and the chat packets, with no chat window open, are dropped without a report while
    // the stream goes on: the system line after them is shown.
    {
        HandlerWarnings warnings;
        program.Shard()->SendToGame(testshard::ShardPacket(0xB2, true).U16(0x03E8).Text("", 4).U16(0).U16(0).Done());
        program.Shard()->SendToGame(testshard::ShardPacket(0xB3, true).Text("deu", 4).U16(0).Done());
        program.Shard()->SendToGame(
            testshard::AsciiMessagePacket(0xFFFFFFFFu, 0xFFFF, 0, 0x0035, 3, "System", "after the chat"));
        EXPECT_TRUE(program.WaitUntil([] {
            const std::vector<std::string> texts = TextManager::Texts();
            return std::any_of(texts.begin(), texts.end(),
                               [](const std::string& l) { return l.find("after the chat") != std::string::npos; });
        }));
        EXPECT_TRUE(warnings.lines.empty()) << warnings.lines.front();
        EXPECT_EQ(CGumpManager::chatGump, nullptr);
    }

    // The profile's handler opens its window, with no report.
    {
        HandlerWarnings warnings;
        program.Shard()->SendToGame({0xB8, 0, 12, 0, 0, 1, 0x23, 0, 0, 0, 0, 0});
        EXPECT_TRUE(program.WaitUntil([] {
            for (CGump* g = CGumpManager::firstGump; g; g = g->next)
                if (g->IsProfileGump()) return true;
            return false;
        }));
        EXPECT_TRUE(warnings.lines.empty());
    }
    EXPECT_EQ(program.Stop(), 0);
}

} // namespace
