// Typed speech and prompt answers on the wire: 0x03 with blanks collapsed and emotes wrapped,
// 0xAD in UTF-16 big-endian with the terminator, and the 0x9A / 0xC2 prompt replies.
#include "comms/SpeechSenders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "comms/LanguageTranslationServer.h"
#include "core/CApp.h"
#include "gump/CInputWindow.h"
#include "net/PacketManager.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The fixture catches outgoing packets through the send hook and gives the hues, fonts and
// language code fixed values, so a whole packet can be compared byte by byte.
class SpeechSenders : public ::testing::Test {
protected:
    void SetUp() override {
        sent.clear();
        // The bytes are copied, so the later comparisons do not depend on the sender's buffer. The
        // hook holds a pointer to this fixture and has to be taken off in TearDown, before the
        // object is gone.
        PacketManager::setSendHook([this](const uint8_t* p, size_t n) { sent.emplace_back(p, p + n); });
        CApp::speechCost = 0;
        CApp::speechHue = 0x0034;
        CApp::speechFont = 3;
        CApp::emoteHue = 0x0022;
        CApp::emoteFont = 1;
        // Four bytes take the ending zero along, and that zero is part of the language field on
        // the wire.
        std::memcpy(LanguageTranslationServer::userLanguageCode, "ENU", 4);
    }
    void TearDown() override {
        PacketManager::setSendHook(nullptr);
        CApp::speechCost = 0;
        CInputWindow::promptPending = CInputWindow::promptUnicode = 0;
    }
    std::vector<Bytes> sent;
};

Bytes Ascii(uint8_t mode, uint16_t hue, uint16_t font, const std::string& text) {
    // Sized once (header, text, terminator): GCC's -O3 misreads the growth of a small vector as
    // an out-of-bounds copy.
    Bytes b(8 + text.size() + 1, 0);
    const uint8_t head[] = {0x03, 0, 0, mode, uint8_t(hue >> 8), uint8_t(hue), uint8_t(font >> 8), uint8_t(font)};
    std::copy(std::begin(head), std::end(head), b.begin());
    std::copy(text.begin(), text.end(), b.begin() + 8);
    // The length is big-endian and covers the whole packet: for "a b" it is 8 + 3 + 1 = 12, sent
    // as 0 and 12.
    b[1] = uint8_t(b.size() >> 8);
    b[2] = uint8_t(b.size());
    return b;
}

Bytes Unicode(uint8_t mode, uint16_t hue, uint16_t font, const std::u16string& text) {
    Bytes b = {0xAD, 0, 0, mode, uint8_t(hue >> 8), uint8_t(hue), uint8_t(font >> 8), uint8_t(font), 'E', 'N', 'U', 0};
    // A character outside the basic plane is two units here and so takes four bytes: U+1F600 goes
    // as D8 3D DE 00. With 12 bytes of header and 2 of terminator, "*nods*" makes 12 + 12 + 2 =
    // 26.
    for (char16_t c : text) {
        b.push_back(uint8_t(c >> 8));
        b.push_back(uint8_t(c));
    }
    b.push_back(0);
    b.push_back(0);
    b[1] = uint8_t(b.size() >> 8);
    b[2] = uint8_t(b.size());
    return b;
}

TEST_F(SpeechSenders, AsciiSpeechCollapsesBlanksAndWrapsEmotes) {
    struct Case { const char* typed; int mode; Bytes wire; };
    // Only mode 2 gets the stars and the emote hue and font; modes 0, 8 and 9 use those of speech.
    // A text of one blank is sent as it is.
    const Case cases[] = {
        {"hello   there  you", 0, Ascii(0, 0x34, 3, "hello there you")},
        {"waves", 2, Ascii(2, 0x22, 1, "*waves*")},
        {"a  b", 9, Ascii(9, 0x34, 3, "a b")},
        {" ", 8, Ascii(8, 0x34, 3, " ")},
    };
    for (const Case& c : cases) {
        sent.clear();
        SendSpeech(c.typed, int(std::strlen(c.typed)), c.mode);
        ASSERT_EQ(sent.size(), 1u) << c.typed;
        EXPECT_EQ(sent[0], c.wire) << c.typed;
    }
    // the budget is charged with the typed length, blanks included
    EXPECT_EQ(CApp::speechCost, 18 + 5 + 4 + 1);
}

TEST_F(SpeechSenders, UnicodeSpeechSendsAdWithTerminatorTrailingBlanksDropped) {
    struct Case { std::u16string typed; int mode; Bytes wire; };
    // Unlike the 8-bit form, blanks inside the text are kept as typed and only those at the end
    // go. A line of nothing but blanks still makes a packet, of 14 bytes with an empty text.
    const Case cases[] = {
        {u"h\u00e9llo  w\u00f6rld  ", 0, Unicode(0, 0x34, 3, u"h\u00e9llo  w\u00f6rld")},
        {u"nods", 2, Unicode(2, 0x22, 1, u"*nods*")},
        {u"\U0001F600 x", 9, Unicode(9, 0x34, 3, u"\U0001F600 x")},
        {u"   ", 8, Unicode(8, 0x34, 3, u"")},
    };
    for (const Case& c : cases) {
        sent.clear();
        SendUnicodeSpeech(c.typed.c_str(), int(c.typed.size()), c.mode);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], c.wire);
    }
}

TEST_F(SpeechSenders, OverTheBudgetNothingIsSentAndTheLineWaits) {
    CApp::speechCost = 0x3FFFFFFF;
    // The queue is not emptied by the fixture, so its growth is checked rather than its size. Both
    // senders put their line into the same queue.
    const int before = CApp::speechQueue.count;
    SendUnicodeSpeech(u"later", 5, 0);
    SendSpeech("later", 5, 0);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(CApp::speechQueue.count, before + 2);
}

TEST_F(SpeechSenders, PromptRepliesGoOutInTheFormOfThePrompt) {
    // 8-bit prompt 0x9A: serial, id, type, text and its terminator
    CInputWindow::promptPending = 1;
    CInputWindow::promptUnicode = 0;
    CInputWindow::promptSerial = 0x01020304;
    CInputWindow::promptId = 0x0A0B0C0D;
    CInputWindow::SendPromptReply(1, "ok");
    ASSERT_EQ(sent.size(), 1u);
    // The length is 1 + 2 + 4 + 4 + 4 + 2 + 1 = 18: command, length, serial, id, type, "ok" and
    // the zero. The numbers are big-endian.
    EXPECT_EQ(sent[0], (Bytes{0x9A, 0, 18, 1, 2, 3, 4, 0x0A, 0x0B, 0x0C, 0x0D, 0, 0, 0, 1, 'o', 'k', 0}));
    EXPECT_EQ(CInputWindow::promptPending, 0);

    // Escape on a Unicode prompt declines it with type 0 and an empty text
    sent.clear();
    CInputWindow::promptPending = 1;
    CInputWindow::promptUnicode = 1;
    CInputWindow::promptSerial = 7;
    CInputWindow::promptId = 9;
    // The key goes through the application's character handler, so this also checks that Escape
    // reaches a pending prompt.
    CApp::HandleChar(27);
    ASSERT_EQ(sent.size(), 1u);
    // This has to stop the test when it fails, because the slice below reads up to byte 18. Those
    // 16 bytes are serial, id, type and language.
    ASSERT_GE(sent[0].size(), 19u);
    EXPECT_EQ(sent[0][0], 0xC2);
    EXPECT_EQ(Bytes(sent[0].begin() + 3, sent[0].begin() + 19),
              (Bytes{0, 0, 0, 7, 0, 0, 0, 9, 0, 0, 0, 0, 'E', 'N', 'U', 0}));
    // Both flags are cleared by the reply, so a prompt is answered once.
    EXPECT_EQ(CInputWindow::promptPending, 0);
    EXPECT_EQ(CInputWindow::promptUnicode, 0);
}

} // namespace
