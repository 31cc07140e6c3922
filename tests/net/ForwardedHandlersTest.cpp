// Every packet of the routing table has a handler once the packet manager has started; the
// speech packet is shown through the speech display, and the chat and profile packets, whose
// windows do not exist yet, are reported and dropped.
#include "net/ForwardedHandlers.h"

#include <gtest/gtest.h>

#include "gump/CGumpManager.h"

#include <string>
#include <vector>

#include "comms/SpeechDisplay.h"
#include "core/NVReport.h"
#include "net/PacketDispatch.h"
#include "net/PacketManager.h"
#include "support/WorldFixture.h"

namespace {

class ForwardedHandlers : public ::testing::Test {
protected:
    void SetUp() override {
        NVReport::setSink([this](NVReportLevel l, const std::string& t) {
            // The handlers' own reports (not the log's start-up notes).
            if (l == NVREPORT_WARNING && t.rfind("Handle", 0) == 0) warnings.push_back(t);
        });
        PacketDispatch::Reset();
        PacketManager::startup();
    }
    void TearDown() override {
        PacketDispatch::Reset();
        NVReport::setSink(nullptr);
    }
    static void Route(std::vector<uint8_t> p) { PacketDispatch::Route(p.data(), int(p.size())); }
    std::vector<std::string> warnings;
};

TEST_F(ForwardedHandlers, EveryRoutedIdHasAHandler) {
    static const uint8_t routed[] = {
        // world objects, speech, status, login confirmation
        0x11, 0x15, 0x1A, 0x1B, 0x1C, 0x1D, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x27, 0x28, 0x29, 0x2C, 0x2D,
        0x2E, 0x2F, 0x30, 0x31, 0x39, 0x3A, 0x3B, 0x3C, 0x4F, 0x5C, 0x76, 0x77, 0x78, 0x89, 0x90, 0xA1, 0xA2,
        0xA3, 0xBF, 0xC1,
        // game state and effects
        0x38, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x4E, 0x53, 0x54, 0x55, 0x57, 0x5B, 0x65, 0x6D,
        0x6E, 0x70, 0x72, 0x7B, 0x92, 0x94, 0xB9, 0xBD, 0xBE, 0xC0,
        // interaction windows
        0x56, 0x66, 0x6C, 0x6F, 0x71, 0x74, 0x7C, 0x93, 0x95, 0x99, 0x9E, 0xB4, 0xB7, 0xBA, 0xBB,
        // login and server-described windows
        0x81, 0x82, 0x85, 0x86, 0x88, 0x8B, 0x8C, 0x98, 0x9A, 0xA5, 0xA6, 0xA8, 0xA9, 0xAA, 0xAB, 0xAF, 0xB0,
        0xC2,
        // speech, chat, profile; the server's step
        0xAE, 0xB2, 0xB3, 0xB5, 0xB8, 0x97,
    };
    for (uint8_t id : routed) EXPECT_NE(PacketDispatch::Get(id), nullptr) << std::hex << int(id);
}

TEST_F(ForwardedHandlers, UnicodeSpeechIsShown) {
    const int before = lastUnicodeSpeech.count;
    nvtest::Bytes b;
    b.u8(0xAE).u16(0).u32(0x00000123).u16(400).u8(0).u16(0x0035).u16(3).text("deu", 4).text("Anna", 30);
    b.u16(u'H').u16(0x00E9).u16(0).u16(u'x'); // the text ends at its zero
    Route(b.var());
    ASSERT_EQ(lastUnicodeSpeech.count, before + 1);
    EXPECT_EQ(lastUnicodeSpeech.serial, 0x123u);
    EXPECT_EQ(lastUnicodeSpeech.hue, 0x35);
    EXPECT_EQ(lastUnicodeSpeech.font, 3);
    EXPECT_EQ(lastUnicodeSpeech.language, "deu");
    EXPECT_EQ(lastUnicodeSpeech.name, "Anna");
    EXPECT_EQ(lastUnicodeSpeech.text, std::u16string(u"H\u00e9"));
    // Cut short before the text: reported, not shown.
    Route(nvtest::Bytes().u8(0xAE).u16(0).u32(1).var());
    EXPECT_EQ(lastUnicodeSpeech.count, before + 1);
}

TEST_F(ForwardedHandlers, ChatPacketsForAClosedChatWindowAreDroppedQuietly) {
    const int speech = lastUnicodeSpeech.count;
    Route(nvtest::Bytes().u8(0xB2).u16(0).u16(1000).text("enu", 4).u16(0).u16(0).var());
    Route(nvtest::Bytes().u8(0xB2).u16(0).u16(37).text("enu", 4).u16('0').u16('W').u16(0).u16(0).var());
    Route(nvtest::Bytes().u8(0xB3).u16(0).text("enu", 4).u16(1).u16(0).var());
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    EXPECT_EQ(CGumpManager::chatGump, nullptr);
    // The profile window is built: its packet goes to the window's handler (its own tests).
    EXPECT_EQ(PacketDispatch::Get(0xB8), &HandleProfilePacket);
    std::vector<uint8_t> b5(64, 0);
    b5[0] = 0xB5;
    Route(b5); // asks nothing
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(lastUnicodeSpeech.count, speech);
}

} // namespace
