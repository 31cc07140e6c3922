// The chat protocol's pieces: the "chat" section's entries made into lines, typed lines made into
// command letters, the chat command packet's bytes and the colours of kinds.
#include "comms/ChatProtocol.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/CApp.h"
#include "core/Config.h"
#include "core/FileManager.h"
#include "core/LanguageManager.h"
#include "core/NVReport.h"
#include "net/PacketBuffer.h"
#include "platform/Settings.h"
#include "tools/datagen/lib/LanguageWriter.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint16_t> W(const std::u16string& s) {
    std::vector<uint16_t> v(s.begin(), s.end());
    v.push_back(0);
    return v;
}

// The synthetic install's language files, English.
class ChatProtocolTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("nvchatp-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        nvplatform::Settings::setPathForTests((dir / "settings.ini").string());
        nvplatform::Settings::set("ExePath", dir.string() + "/");
        NVReport::setSink([](NVReportLevel, const std::string&) {});
        FileManager::shutdown();
        FileManager::startup();
        CApp::resetForTests();
        ResetConfigForTests();
        SetConfigFolderForTests(dir.string());
        ASSERT_TRUE(datagen::WriteLanguageFiles(dir.string()));
        LanguageManager::shutdown();
        LanguageManager::setPreloadEnabled(false);
        LanguageManager::startup();
    }
    void TearDown() override {
        LanguageManager::shutdown();
        LanguageManager::setPreloadEnabled(true);
        SetConfigFolderForTests("");
        FileManager::shutdown();
        NVReport::setSink(nullptr);
        nvplatform::Settings::setPathForTests("");
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(ChatProtocolTest, NumberedMessagesTakeTheirParametersAndMarkTheFirst) {
    struct Case {
        int entry;
        std::u16string first, second, want;
        int markStart, markEnd;
    } cases[] = {
        {57, u"Wren", u"Hello there!", u"Wren: Hello there!", 0, 3},             // "%1: %2"
        {23, u"Wren", u"", u"Wren has left the conference.", 0, 3},              // "%1 has left ..."
        {35, u"Tester, Oswin", u"2", u"Here (2): Tester, Oswin.", 10, 22},       // "Here (%2): %1."
        {59, u"Oswin", u"psst", u"Oswin whispers: psst", 0, 4},                  // "%1 whispers: %2"
        {34, u"x", u"y", u"The conference password has been changed.", -1, -1}, // no parameter
        {57, u"", u"only text", u": only text", -1, -1},                       // an empty first marks nothing
        {500, u"Wren", u"Hi", u"", -1, -1},                                    // not in the section
    };
    for (const Case& c : cases) {
        std::u16string out = u"old";
        int start = 99, end = 99;
        FormatChatMessage(c.entry, out, W(c.first).data(), W(c.second).data(), &start, &end);
        EXPECT_EQ(out, c.want) << c.entry;
        EXPECT_EQ(start, c.markStart) << c.entry;
        EXPECT_EQ(end, c.markEnd) << c.entry;
    }
    // Entries past the section give nothing.
    EXPECT_EQ(GetChatString(1000), nullptr);
    ASSERT_NE(GetChatString(95), nullptr);
}

TEST_F(ChatProtocolTest, TypedLinesBecomeCommandLetters) {
    struct Case {
        std::u16string line;
        char16_t letter;
        std::u16string text;
    } cases[] = {
        {u"hello all", u'a', u"hello all"},
        {u"/MSG Wren hi", u'e', u"Wren hi"},              // capitals; the word and its blank go
        {u"/Msg  Wren", u'e', u" Wren"},                  // one blank only
        {u"/msgWren", u'e', u"Wren"},                     // the word's last character is not compared
        {u"/me waves", u'f', u"waves"},
        {u"/mute Wren$", u'i', u"Wren$"},
        {u"/join \"General\"$", u'b', u"\"General\"$"},
        {u"/users$", u'v', u"$"},
        {u"/users", u'v', u""},
        {u"/exit now", u'z', u"now"},                     // entry 92
        {u"/bye", u'z', u""},                             // entry 93
        {u"/help me", u'A', u"me"},                       // entry 90, tried last
        {u"/unignore Wren", u'u', u"Wren"},
        {u"/m", u'a', u"/m"},                             // shorter than every word
        {u"", u'a', u""},
        {u" /msg Wren", u'a', u" /msg Wren"},             // only at the start
    };
    for (const Case& c : cases) {
        ChatCommand got = ChatCommandFromLine(W(c.line).data());
        EXPECT_EQ(got.letter, c.letter) << std::string(c.line.begin(), c.line.end());
        EXPECT_EQ(got.text, c.text) << std::string(c.line.begin(), c.line.end());
    }
}

TEST(ChatPackets, TheChatCommandIsLaidOutWithItsLanguageLetterTextAndZero) {
    uint8_t packet[PacketBuffer::kMaxPacket] = {};
    const int length = BuildChatCommandPacket(packet, "deu", u'a', W(u"Hi\u00e9").data());
    // id, length 17, "deu" and its terminator, 'a', 'H', 'i', U+00E9, zero: big-endian.
    const std::vector<uint8_t> want = {0xB3, 0x00, 0x11, 'd',  'e',  'u',  0x00, 0x00, 'a',
                                       0x00, 'H',  0x00, 'i',  0x00, 0xE9, 0x00, 0x00};
    ASSERT_EQ(length, 17);
    EXPECT_EQ(PacketBuffer::WireLength(packet), 17);
    PacketBuffer::FinishForWire(packet);
    EXPECT_EQ(std::vector<uint8_t>(packet, packet + length), want);
    // A text too long for the buffer is cut and still ends with its zero.
    std::u16string big(10000, u'x');
    const int cut = BuildChatCommandPacket(packet, "enu", u'a', W(big).data());
    EXPECT_LE(cut, int(PacketBuffer::kMaxPacket));
    EXPECT_EQ(PacketBuffer::WireLength(packet), cut);
    EXPECT_EQ(packet[cut - 1], 0);
    EXPECT_EQ(packet[cut - 2], 0);
    EXPECT_EQ(packet[cut - 3], 'x');
    EXPECT_EQ(packet[cut - 4], 0);
    // Without a game connection nothing is sent.
    EXPECT_FALSE(SendChatCommand(u'a', W(u"hi").data()));
}

TEST(ChatPackets, KindsChooseTheirColourPairs) {
    struct Case {
        int kind, text, name;
    } cases[] = {{0, 0x7FE0, 0x3DE0}, {1, 0x7C1F, 0x3C0F}, {2, 0x001F, 0x000F}, {3, 0x7C1F, 0x3C0F},
                 {4, 0x7FFF, 0x3DEF}, {5, 0x03E0, 0x03E0}, {6, 0x7FE0, 0x3DE0}, {-1, 0x7FE0, 0x3DE0}};
    for (const Case& c : cases) {
        int text = -1, name = -1;
        ChatColorsForKind(c.kind, &text, &name);
        EXPECT_EQ(text, c.text) << c.kind;
        EXPECT_EQ(name, c.name) << c.kind;
    }
}

} // namespace
