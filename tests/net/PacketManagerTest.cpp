// Every send builder against its wire layout. Expected bytes are written out per field at the
// offsets of the protocol's layout tables; the fields of a case must tile the whole packet.
#include "net/PacketManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/CApp.h"
#include "core/HardwareProfile.h"
#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "net/CClientSock.h"
#include "net/PacketLengthTable.h"
#include "render/CDrawItem.h"
#include "windows/CTargetGump.h"
#include "windows/LastTargetGump.h"
#include "world/CMobile.h"
#include "world/CObj.h"

namespace {

using Bytes = std::vector<uint8_t>;

// These helpers spell out expected bytes without using PacketBuffer, so a mistake there cannot
// hide itself. The shifts put the high byte first on any host: W(0x1234) is 12 34.
Bytes B(uint8_t v) { return {v}; }
Bytes W(uint16_t v) { return {uint8_t(v >> 8), uint8_t(v)}; }
Bytes D(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }
Bytes R(std::initializer_list<uint8_t> v) { return Bytes(v); }
// a text field of fixed width: the characters, then zeros
Bytes T(const std::string& s, size_t width) {
    // The text must not be longer than the width, because the copy below takes its full size
    // without a check.
    Bytes b(width, 0);
    std::memcpy(b.data(), s.data(), s.size());
    return b;
}
// a text of variable length: the characters and the NUL
Bytes S(const std::string& s) {
    Bytes b(s.begin(), s.end());
    b.push_back(0);
    return b;
}

// The offset counts from the start of the packet, so the first field after the id is at 1.
struct Field {
    size_t offset;
    Bytes bytes;
};

// One builder call with the complete packet it should produce. The id and length are stated here
// by hand and later compared with the length table as well.
struct Case {
    const char* name;
    uint8_t id;
    size_t length;  // total length from the layout
    std::function<void(uint8_t*)> build;
    std::vector<Field> fields;  // byte 0 is checked from id
};

// Catches sent packets in memory through the send hook, so these tests need no connection.
class PacketManagerSend : public ::testing::Test {
protected:
    void SetUp() override {
        PacketManager::setSendHook([this](const uint8_t* p, size_t n) {
            // The bytes are copied because the sender's buffer may be gone by the time a test
            // looks at them.
            sent.emplace_back(p, p + n);
        });
    }
    // The hook holds a pointer to this fixture and is kept outside it, so it has to go before the
    // fixture is destroyed.
    void TearDown() override { PacketManager::setSendHook(nullptr); }

    // Builds into a buffer full of stray bytes and sends it through the hook.
    Bytes BuildAndSend(const std::function<void(uint8_t*)>& build) {
        // A byte that a builder forgets to write stays 0xCC and shows up in the comparison. A
        // zeroed buffer would hide it wherever zero is expected.
        std::vector<uint8_t> buf(PacketBuffer::kMaxPacket, 0xCC);
        build(buf.data());
        // Cleared after building and before sending, so the count of one below covers this Send
        // alone.
        sent.clear();
        // The checks are EXPECT because ASSERT returns without a value and cannot be used in a
        // function that returns Bytes.
        EXPECT_TRUE(PacketManager::Send(buf.data()));
        EXPECT_EQ(sent.size(), 1u);
        // Guards back(), which is undefined on an empty vector. The caller then fails on the
        // length instead.
        return sent.empty() ? Bytes{} : sent.back();
    }

    std::vector<Bytes> sent;
};

std::vector<Case> AllCases() {
    // The sample data is static because the builders run after this function has returned, and
    // captureless lambdas can name only statics. The second video card text is left unset and is
    // expected as 32 zero bytes.
    static HWProfile hw = [] {
        HWProfile h;
        h.processorType = 3;
        h.processorClock = 500;
        h.nProcessors = 2;
        std::strcpy(h.szVideoCardDescrip1, "VGA One");
        std::strcpy(h.szModemManufacturer, "Acme");
        std::strcpy(h.szModemDescrip, "M56");
        h.totalRAMInMB = 0x0400;
        h.largestPartitionInMB = 0x1234;
        // A negative value goes out as a 32-bit two's complement number: -60 becomes FFFFFFC4.
        h.timeZoneBias = -60;
        return h;
    }();
    static CharacterCreation male = [] {
        CharacterCreation c;
        c.female = 0;
        c.stats[0] = 50; c.stats[1] = 25; c.stats[2] = 10;
        c.skillIds[0] = 1; c.skillValues[0] = 30;
        c.skillIds[1] = 2; c.skillValues[1] = 20;
        c.skillIds[2] = 3; c.skillValues[2] = 0;
        c.skinHue = 0x83EA;
        c.hairStyle = 0x203B;
        c.hairHue = 0x044E;
        // A style is set here so that the female copy below has something to suppress.
        c.facialHairStyle = 0x2040;
        c.facialHairHue = 0x0455;
        c.serverIndex = 1;
        c.cityIndex = 4;
        c.garmentHues[0] = 0x0101;
        c.garmentHues[1] = 0x0202;
        return c;
    }();
    // Differs from male in one field, so the pair isolates its effect: the facial hair style at 86
    // becomes 0, while the hue at 88 is still sent. It copies male and therefore has to come after
    // it.
    static CharacterCreation female = [] {
        CharacterCreation c = male;
        c.female = 1;
        return c;
    }();
    // A bought entry takes 7 bytes on the wire and a sold one 6. That gives 8 + 2 * 7 = 22 for the
    // purchase and 9 + 6 = 15 for the sale.
    static const BuyListEntry buy[2] = {{0x1A, 0x40000001, 3}, {0x1B, 0x40000002, 1}};
    static const SellListEntry sell[1] = {{0x40000003, 5}};
    // In a bulletin post each line is preceded by a length that counts its NUL, so "a" has 2 and
    // "bc" has 3. Book pages have no such byte and rely on the NUL.
    static const char* const postLines[2] = {"a", "bc"};
    static const char* const pageLines[2] = {"one", "two"};
    static const uint8_t lang4[4] = {'E', 'N', 'U', 0};
    // 0x20AC has two different bytes and therefore shows the byte order. 0x0041 alone would also
    // reveal a lost zero byte.
    static const uint16_t utf16[2] = {0x0041, 0x20AC};
    // Captured by value in the lambdas, since this local is gone when they run.
    const uint32_t own = 0xC0A80001;
    using PM = PacketManager;

    // Some arguments are meant to differ from the wire: the language "enuX" is cut to three
    // letters, the password given to character creation is not sent, and a trade cancel sends 0
    // although 1 is passed. Variable packets count everything from the id on, so speech with "hi"
    // is 8 + 3 = 11. The empty lists and texts pin down the smallest packet of their kind.
    return {
        // ---- login and character selection
        {"AccountLogin", 0x80, 62, [](uint8_t* p) { PM::BuildAccountLogin(p, "alice", "secret", 7); },
         {{1, T("alice", 30)}, {31, T("secret", 30)}, {61, B(7)}}},
        {"SelectServer", 0xA0, 3, [](uint8_t* p) { PM::BuildSelectServer(p, 3); }, {{1, W(3)}}},
        {"HardwareProfile", 0xA4, 149, [](uint8_t* p) { PM::BuildHardwareProfile(p, hw); },
         {{1, B(3)}, {2, W(500)}, {4, B(2)}, {5, T("VGA One", 32)}, {37, T("", 32)},
          {69, T("Acme", 32)}, {101, T("M56", 32)}, {133, W(0x0400)}, {135, W(0x1234)},
          {137, D(0xFFFFFFC4)}, {141, D(0)}, {145, D(0)}}},
        {"GameServerLogin", 0x91, 65,
         [](uint8_t* p) { PM::BuildGameServerLogin(p, 0x11223344, "alice", "secret"); },
         {{1, D(0x11223344)}, {5, T("alice", 30)}, {35, T("secret", 30)}}},
        {"LoginCharacter", 0x5D, 73,
         [own](uint8_t* p) { PM::BuildLoginCharacter(p, "Bob", 2, "enuX", own); },
         {{1, D(0xEDEDEDED)}, {5, T("Bob", 30)}, {35, T("enu", 30)}, {65, D(2)}, {69, D(own)}}},
        {"CreateCharacter", 0x00, 104,
         [own](uint8_t* p) { PM::BuildCreateCharacter(p, male, "Eve", "ignored", 3, "enu", own); },
         {{1, D(0xEDEDEDED)}, {5, W(0xFFFF)}, {7, W(0xFFFF)}, {9, B(0)}, {10, T("Eve", 30)},
          {40, T("enu", 30)}, {70, B(0)}, {71, R({50, 25, 10})}, {74, R({1, 30, 2, 20, 3, 0})},
          {80, W(0x83EA)}, {82, W(0x203B)}, {84, W(0x044E)}, {86, W(0x2040)}, {88, W(0x0455)},
          {90, B(1)}, {91, B(4)}, {92, D(3)}, {96, D(own)}, {100, W(0x0101)}, {102, W(0x0202)}}},
        {"CreateCharacterFemale", 0x00, 104,
         [own](uint8_t* p) { PM::BuildCreateCharacter(p, female, "Eve", "", 0, "enu", own); },
         {{1, D(0xEDEDEDED)}, {5, W(0xFFFF)}, {7, W(0xFFFF)}, {9, B(0)}, {10, T("Eve", 30)},
          {40, T("enu", 30)}, {70, B(1)}, {71, R({50, 25, 10})}, {74, R({1, 30, 2, 20, 3, 0})},
          {80, W(0x83EA)}, {82, W(0x203B)}, {84, W(0x044E)}, {86, W(0)}, {88, W(0x0455)},
          {90, B(1)}, {91, B(4)}, {92, D(0)}, {96, D(own)}, {100, W(0x0101)}, {102, W(0x0202)}}},
        {"DeleteCharacter", 0x83, 39, [own](uint8_t* p) { PM::BuildDeleteCharacter(p, "pw", 1, own); },
         {{1, T("pw", 30)}, {31, D(1)}, {35, D(own)}}},
        {"DisconnectNotice", 0x01, 5, [](uint8_t* p) { PM::BuildDisconnectNotice(p); },
         {{1, D(0xFFFFFFFF)}}},
        {"TipRequest", 0xA7, 4, [](uint8_t* p) { PM::BuildTipRequest(p, 5, 1); },
         {{1, W(5)}, {3, B(1)}}},
        {"BusinessCard", 0xBB, 9, [](uint8_t* p) { PM::BuildBusinessCard(p, 0x00ABCDEF); },
         {{1, D(0x00ABCDEF)}, {5, D(0x00ABCDEF)}}},
        {"ClientVersion", 0xBD, 11, [](uint8_t* p) { PM::BuildClientVersion(p, "1.26.4a"); },
         {{1, W(11)}, {3, S("1.26.4a")}}},
        {"VersionCheck", 0xBE, 15,
         [](uint8_t* p) { PM::BuildVersionCheck(p, 0x01020304, "1.26.4a"); },
         {{1, W(15)}, {3, D(0x01020304)}, {7, S("1.26.4a")}}},
        // ---- movement and world actions
        {"WalkRequest", 0x02, 7, [](uint8_t* p) { PM::BuildWalkRequest(p, 0x82, 17, 0xDEADBEEF); },
         {{1, B(0x82)}, {2, B(17)}, {3, D(0xDEADBEEF)}}},
        {"ResyncRequest", 0x22, 3, [](uint8_t* p) { PM::BuildResyncRequest(p); },
         {{1, B(0)}, {2, B(0)}}},
        {"DoubleClick", 0x06, 5, [](uint8_t* p) { PM::BuildDoubleClick(p, 0x80000123); },
         {{1, D(0x80000123)}}},
        {"SingleClick", 0x09, 5, [](uint8_t* p) { PM::BuildSingleClick(p, 0x40000010); },
         {{1, D(0x40000010)}}},
        {"AttackRequest", 0x05, 5, [](uint8_t* p) { PM::BuildAttackRequest(p, 0x55); },
         {{1, D(0x55)}}},
        {"PickUpItem", 0x07, 7, [](uint8_t* p) { PM::BuildPickUpItem(p, 0x40001234, 25); },
         {{1, D(0x40001234)}, {5, W(25)}}},
        {"DropItem", 0x08, 14,
         [](uint8_t* p) { PM::BuildDropItem(p, 0x40001234, 0xFFFF, 0xFFFF, 0, 0x40000099); },
         {{1, D(0x40001234)}, {5, W(0xFFFF)}, {7, W(0xFFFF)}, {9, B(0)}, {10, D(0x40000099)}}},
        {"WearItem", 0x13, 10, [](uint8_t* p) { PM::BuildWearItem(p, 0x40000001, 1, 2); },
         {{1, D(0x40000001)}, {5, B(1)}, {6, D(2)}}},
        {"StatusRequest", 0x34, 10, [](uint8_t* p) { PM::BuildStatusRequest(p, 4, 5); },
         {{1, D(0xEDEDEDED)}, {5, B(4)}, {6, D(5)}}},
        {"WarMode", 0x72, 5, [](uint8_t* p) { PM::BuildWarMode(p, 1, 0x11, 0x22, 0x33); },
         {{1, B(1)}, {2, B(0x11)}, {3, B(0x22)}, {4, B(0x33)}}},
        {"ResurrectionChoice", 0x2C, 2, [](uint8_t* p) { PM::BuildResurrectionChoice(p, 2); },
         {{1, B(2)}}},
        {"Ping", 0x73, 2, [](uint8_t* p) { PM::BuildPing(p, 9); }, {{1, B(9)}}},
        {"AsciiSpeech", 0x03, 11, [](uint8_t* p) { PM::BuildAsciiSpeech(p, 2, 0x0022, 3, "hi"); },
         {{1, W(11)}, {3, B(2)}, {4, W(0x0022)}, {6, W(3)}, {8, S("hi")}}},
        {"TextCommand", 0x12, 9, [](uint8_t* p) { PM::BuildTextCommand(p, 0x24, "21 0"); },
         {{1, W(9)}, {3, B(0x24)}, {4, S("21 0")}}},
        {"TextCommandEmpty", 0x12, 5, [](uint8_t* p) { PM::BuildTextCommand(p, 0x43, ""); },
         {{1, W(5)}, {3, B(0x43)}, {4, S("")}}},
        {"TargetResponse", 0x6C, 19,
         [](uint8_t* p) { PM::BuildTargetResponse(p, 1, 0x01020304, 2, 0, 100, 200, 0xFFF6, 0x0EED); },
         {{1, B(1)}, {2, D(0x01020304)}, {6, B(2)}, {7, D(0)}, {11, W(100)}, {13, W(200)},
          {15, W(0xFFF6)}, {17, W(0x0EED)}}},
        {"HelpRequest", 0x9B, 258, [](uint8_t* p) { PM::BuildHelpRequest(p, "help me"); },
         {{1, B(0)}, {2, T("help me", 256)}}},
        {"PopupHelpRequest", 0xB6, 9,
         [](uint8_t* p) { PM::BuildPopupHelpRequest(p, 0x40000001, "enu"); },
         {{1, D(0x40000001)}, {5, B(0)}, {6, R({'e', 'n', 'u'})}}},
        // ---- objects and windows
        {"Rename", 0x75, 35, [](uint8_t* p) { PM::BuildRename(p, 7, "Ann"); },
         {{1, D(7)}, {5, T("Ann", 30)}}},
        {"NameQuery", 0x98, 7, [](uint8_t* p) { PM::BuildNameQuery(p, 0x0A); },
         {{1, W(7)}, {3, D(0x0A)}}},
        {"BuyItems", 0x3B, 22, [](uint8_t* p) { PM::BuildBuyItems(p, 0x100, 2, buy, 2); },
         {{1, W(22)}, {3, D(0x100)}, {7, B(2)}, {8, B(0x1A)}, {9, D(0x40000001)}, {13, W(3)},
          {15, B(0x1B)}, {16, D(0x40000002)}, {20, W(1)}}},
        {"BuyItemsEmpty", 0x3B, 8, [](uint8_t* p) { PM::BuildBuyItems(p, 0x100, 2, nullptr, 0); },
         {{1, W(8)}, {3, D(0x100)}, {7, B(2)}}},
        {"SellItems", 0x9F, 15, [](uint8_t* p) { PM::BuildSellItems(p, 0x100, sell, 1); },
         {{1, W(15)}, {3, D(0x100)}, {7, W(1)}, {9, D(0x40000003)}, {13, W(5)}}},
        {"SellItemsEmpty", 0x9F, 9, [](uint8_t* p) { PM::BuildSellItems(p, 0x100, nullptr, 0); },
         {{1, W(9)}, {3, D(0x100)}, {7, W(0)}}},
        {"TradeCheck", 0x6F, 17, [](uint8_t* p) { PM::BuildTradeAction(p, 2, 0x40000500, 1); },
         {{1, W(17)}, {3, B(2)}, {4, D(0x40000500)}, {8, D(1)}, {12, D(0)}, {16, B(0)}}},
        {"TradeCancel", 0x6F, 17, [](uint8_t* p) { PM::BuildTradeAction(p, 1, 0x40000500, 1); },
         {{1, W(17)}, {3, B(1)}, {4, D(0x40000500)}, {8, D(0)}, {12, D(0)}, {16, B(0)}}},
        {"BulletinRequest", 0x71, 12,
         [](uint8_t* p) { PM::BuildBulletinRequest(p, 3, 0x40000600, 0x40000601); },
         {{1, W(12)}, {3, B(3)}, {4, D(0x40000600)}, {8, D(0x40000601)}}},
        {"BulletinPostNewThreadNoBoard", 0x71, 24,
         [](uint8_t* p) { PM::BuildBulletinPost(p, 0, 0, "Hi", postLines, 2); },
         {{1, W(24)}, {3, B(5)}, {4, D(0)}, {8, D(0)}, {12, B(3)}, {13, S("Hi")}, {16, B(2)},
          {17, B(2)}, {18, S("a")}, {20, B(3)}, {21, S("bc")}}},
        {"BookHeader", 0x93, 99, [](uint8_t* p) { PM::BuildBookHeader(p, 0x40000700, "Title", "Me"); },
         {{1, D(0x40000700)}, {5, B(0)}, {6, B(0)}, {7, W(0)}, {9, T("Title", 60)},
          {69, T("Me", 30)}}},
        {"BookPageRequest", 0x66, 13, [](uint8_t* p) { PM::BuildBookPageRequest(p, 0x40000700, 4); },
         {{1, W(13)}, {3, D(0x40000700)}, {7, W(1)}, {9, W(4)}, {11, W(0xFFFF)}}},
        {"BookPage", 0x66, 21, [](uint8_t* p) { PM::BuildBookPage(p, 0x40000700, 2, pageLines, 2); },
         {{1, W(21)}, {3, D(0x40000700)}, {7, W(1)}, {9, W(2)}, {11, W(2)}, {13, S("one")},
          {17, S("two")}}},
        {"MapPlot", 0x56, 11, [](uint8_t* p) { PM::BuildMapPlot(p, 0x40000800, 1, 0, 100, 50); },
         {{1, D(0x40000800)}, {5, B(1)}, {6, B(0)}, {7, W(100)}, {9, W(50)}}},
        {"MenuResponse", 0x7D, 13,
         [](uint8_t* p) { PM::BuildMenuResponse(p, 0x40000900, 0x11, 2, 0x0E75, 0); },
         {{1, D(0x40000900)}, {5, W(0x11)}, {7, W(2)}, {9, W(0x0E75)}, {11, W(0)}}},
        {"HuePicker", 0x95, 9,
         [](uint8_t* p) { PM::BuildHuePickerResponse(p, 0x40000A00, 0x1234, 0x0481); },
         {{1, D(0x40000A00)}, {5, W(0x1234)}, {7, W(0x0481)}}},
        {"PromptResponse", 0x9A, 19, [](uint8_t* p) { PM::BuildPromptResponse(p, 1, 2, 3, "yes"); },
         {{1, W(19)}, {3, D(1)}, {7, D(2)}, {11, D(3)}, {15, S("yes")}}},
        {"UnicodePrompt", 0xC2, 23,
         [](uint8_t* p) {
             // The text goes out low byte first, unlike the numbers before it, and has no NUL. The
             // count is in characters: two of them take 4 bytes, and 19 + 4 gives the 23 in the
             // header.
             PM::BuildUnicodePromptResponse(p, 0x01020304, 0x05060708, 0x0A0B0C0D, lang4, utf16, 2);
         },
         {{1, W(23)}, {3, D(0x01020304)}, {7, D(0x05060708)}, {11, D(0x0A0B0C0D)},
          {15, R({'E', 'N', 'U', 0})}, {19, R({0x41, 0x00, 0xAC, 0x20})}}},
        {"StringQueryResponse", 0xAC, 16,
         [](uint8_t* p) { PM::BuildStringQueryResponse(p, 0x40000B00, 0x0100, 1, "abc"); },
         {{1, W(16)}, {3, D(0x40000B00)}, {7, W(0x0100)}, {9, B(1)}, {10, W(4)}, {12, S("abc")}}},
        {"SkillLock", 0x3A, 6, [](uint8_t* p) { PM::BuildSkillLock(p, 0x11, 2); },
         {{1, W(6)}, {3, W(0x11)}, {5, B(2)}}},
    };
}

TEST_F(PacketManagerSend, EveryBuilderMatchesItsLayout) {
    for (const Case& c : AllCases()) {
        // Adds the case name to a failure, which would otherwise point just at this shared loop.
        SCOPED_TRACE(c.name);
        const Bytes wire = BuildAndSend(c.build);
        // Stops before the byte checks, because wire may be empty if the send failed.
        ASSERT_EQ(wire.size(), c.length);
        EXPECT_EQ(wire[0], c.id);
        // Positive is a fixed length, 0 a variable one and -1 a missing record. The else branch
        // has to tell the last two apart.
        const int fixed = GetFixedPacketLength(c.id);
        if (fixed > 0) {
            EXPECT_EQ(static_cast<size_t>(fixed), c.length) << "fixed length from the table";
        } else {
            ASSERT_EQ(fixed, 0) << "id must have a record";
        }
        // the listed fields tile the packet from byte 1 to its end
        size_t next = 1;
        for (const Field& f : c.fields) {
            EXPECT_EQ(f.offset, next) << "field layout leaves a gap or overlaps";
            // Must hold before the range below is formed, as iterators past the end are undefined.
            ASSERT_LE(f.offset + f.bytes.size(), wire.size());
            const Bytes got(wire.begin() + f.offset, wire.begin() + f.offset + f.bytes.size());
            EXPECT_EQ(got, f.bytes) << "field at offset " << f.offset;
            // For the account login this runs 1, 31, 61 and ends at 62, the packet's length. A
            // field missing from the list breaks the chain at the next one, or at the final check
            // if it was the last.
            next = f.offset + f.bytes.size();
        }
        EXPECT_EQ(next, c.length);
    }
}

// Speech takes the emote hue and font for emotes and the speech ones otherwise.
TEST_F(PacketManagerSend, SpeechHueAndFontFollowTheMode) {
    // The two hues and the two fonts all differ, so picking one value from the wrong pair is
    // noticed.
    CApp::speechHue = 0x0011;
    CApp::speechFont = 3;
    CApp::emoteHue = 0x0022;
    CApp::emoteFont = 1;
    // This overload gets no hue or font and takes them from CApp. Mode 2 is the emote case.
    const Bytes emote = BuildAndSend([](uint8_t* p) { PacketManager::BuildAsciiSpeech(p, 2, "waves"); });
    // Bytes 3 to 7 are the mode, the hue and the font. The 16-bit values have their high byte
    // first, so font 1 reads 00 01.
    EXPECT_EQ(Bytes(emote.begin() + 3, emote.begin() + 8), R({2, 0x00, 0x22, 0x00, 1}));
    const Bytes yell = BuildAndSend([](uint8_t* p) { PacketManager::BuildAsciiSpeech(p, 9, "hey"); });
    EXPECT_EQ(Bytes(yell.begin() + 3, yell.begin() + 8), R({9, 0x00, 0x11, 0x00, 3}));
    EXPECT_EQ(Bytes(yell.begin() + 8, yell.end()), S("hey"));
}

// Fixed text fields carry only the text: the rest of the sender's buffer never reaches the wire.
TEST_F(PacketManagerSend, FixedTextFieldsAreZeroFilledAfterTheText) {
    // Each array gets its own filler, so a leaked byte also tells which source it came from.
    char account[32], password[32], name[32];
    std::memset(account, 0xAA, sizeof account);
    std::memset(password, 0xBB, sizeof password);
    std::memset(name, 0xDD, sizeof name);
    std::strcpy(account, "acct");
    std::strcpy(password, "pw1");
    std::strcpy(name, "Zed");

    struct Check {
        const char* what;
        std::function<void(uint8_t*)> build;
        // The width is that of the wire field, which can exceed the source array. The 60-byte
        // title and the 256-byte help text are both read from a 32-byte array, so copying by width
        // would run past it.
        size_t offset, width;
        std::string text;
    };
    // The lambdas refer to the local arrays, which is fine because they are run before this
    // function returns.
    const std::vector<Check> checks = {
        {"0x80 account", [&](uint8_t* p) { PacketManager::BuildAccountLogin(p, account, password, 0); }, 1, 30, "acct"},
        {"0x80 password", [&](uint8_t* p) { PacketManager::BuildAccountLogin(p, account, password, 0); }, 31, 30, "pw1"},
        {"0x91 account", [&](uint8_t* p) { PacketManager::BuildGameServerLogin(p, 1, account, password); }, 5, 30, "acct"},
        {"0x91 password", [&](uint8_t* p) { PacketManager::BuildGameServerLogin(p, 1, account, password); }, 35, 30, "pw1"},
        {"0x83 password", [&](uint8_t* p) { PacketManager::BuildDeleteCharacter(p, password, 0, 0); }, 1, 30, "pw1"},
        {"0x5D name", [&](uint8_t* p) { PacketManager::BuildLoginCharacter(p, name, 0, "enu", 0); }, 5, 30, "Zed"},
        {"0x75 name", [&](uint8_t* p) { PacketManager::BuildRename(p, 1, name); }, 5, 30, "Zed"},
        {"0x93 title", [&](uint8_t* p) { PacketManager::BuildBookHeader(p, 1, name, account); }, 9, 60, "Zed"},
        {"0x9B text", [&](uint8_t* p) { PacketManager::BuildHelpRequest(p, name); }, 2, 256, "Zed"},
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(c.what);
        const Bytes wire = BuildAndSend(c.build);
        ASSERT_GE(wire.size(), c.offset + c.width);
        // T pads with zeros to the field's width, so this compares the text and the complete rest
        // of the field.
        EXPECT_EQ(Bytes(wire.begin() + c.offset, wire.begin() + c.offset + c.width),
                  T(c.text, c.width));
    }
}

// A text filling its whole field is sent in full, without reading past the field.
TEST_F(PacketManagerSend, TextOfFullWidthIsCutAtTheField) {
    // Ten characters more than the field holds. The wire gets 30 of them and no NUL, so a receiver
    // has to stop at the field's width.
    const std::string longName(40, 'x');
    const Bytes wire = BuildAndSend([&](uint8_t* p) { PacketManager::BuildAccountLogin(p, longName.c_str(), "", 5); });
    ASSERT_EQ(wire.size(), 62u);
    EXPECT_EQ(Bytes(wire.begin() + 1, wire.begin() + 31), Bytes(30, 'x'));
    // The surplus must not spill into the password field, which is empty here and directly
    // follows.
    EXPECT_EQ(Bytes(wire.begin() + 31, wire.begin() + 61), Bytes(30, 0));
    // The key in the last byte is still in its place, so the long name did not shift what comes
    // after it.
    EXPECT_EQ(wire[61], 5);
}

// Texts of variable length are cut so that a packet never outgrows the builder's buffer size.
TEST_F(PacketManagerSend, LongTextsAreBounded) {
    const std::string huge(20000, 'y');
    const Bytes speech = BuildAndSend([&](uint8_t* p) { PacketManager::BuildAsciiSpeech(p, 0, 0, 3, huge.c_str()); });
    // Eight bytes precede the text: id, length, mode, hue and font. The NUL is added on top of the
    // character limit.
    ASSERT_EQ(speech.size(), 8 + PacketManager::kMaxTextChars + 1);
    // The shift binds tighter than the OR, so this joins the two big-endian length bytes. The
    // length must describe the shortened text and not the 20000 characters passed in.
    EXPECT_EQ(speech[1] << 8 | speech[2], static_cast<int>(speech.size()));
    EXPECT_EQ(speech.back(), 0);

    // a page holds at most 20 lines of at most 79 characters
    std::vector<const char*> lines(25, huge.c_str());
    // Both limits are exceeded at once, with 25 lines of 20000 characters each.
    const Bytes page = BuildAndSend([&](uint8_t* p) { PacketManager::BuildBookPage(p, 1, 1, lines.data(), lines.size()); });
    // The count in the header has to be the number of lines kept, or a reader would look for five
    // more.
    EXPECT_EQ(page[11] << 8 | page[12], 20);
    // A cut line takes 79 characters and its NUL, so the page is 13 + 20 * 80 = 1613 bytes.
    EXPECT_EQ(page.size(), 13u + 20u * 80u);

    std::vector<BuyListEntry> many(5000, BuyListEntry{1, 2, 3});
    const Bytes buy = BuildAndSend([&](uint8_t* p) { PacketManager::BuildBuyItems(p, 1, 2, many.data(), many.size()); });
    EXPECT_LE(buy.size(), PacketBuffer::kMaxPacket);
    // After the 8 leading bytes there is a whole number of 7-byte entries, so the limit never
    // splits one.
    EXPECT_EQ((buy.size() - 8) % 7, 0u);
}

// The length of a fixed packet comes with its id, not from the shared write position: a second
// fixed packet begun before the first is sent no longer changes what the first sends.
TEST_F(PacketManagerSend, InterleavedFixedPacketsKeepTheirLengths) {
    // Both arrays have exactly the size of their packet.
    uint8_t first[62], second[7];
    PacketManager::BuildAccountLogin(first, "alice", "pw", 1);
    PacketManager::BuildWalkRequest(second, 1, 1, 0);  // resets the shared position
    sent.clear();
    ASSERT_TRUE(PacketManager::Send(first));
    ASSERT_TRUE(PacketManager::Send(second));
    ASSERT_EQ(sent.size(), 2u);
    // If the length came from the shared position, the login would go out with the walk request's
    // 7 bytes instead of 62.
    EXPECT_EQ(sent[0].size(), 62u);
    EXPECT_EQ(sent[1].size(), 7u);
}

// The same through the connection's queue: each packet is queued with its own length, the
// variable one's length turned to network order.
TEST(PacketManagerQueue, InterleavedPacketsReachTheConnectionWhole) {
    // Saved for the end of the test, since the global must not keep pointing at the local socket.
    CClientSock* saved = pClientSock;
    CClientSock sock;  // not connected: the scrambler is off, bytes queue as they are
    pClientSock = &sock;
    // This test does not use the fixture, so no hook takes the packets and Send passes them to
    // pClientSock. The variable packet sits between the two fixed ones to show that neither kind
    // disturbs the other.
    uint8_t login[62], walk[7], query[PacketBuffer::kMaxPacket];
    PacketManager::BuildAccountLogin(login, "alice", "pw", 1);
    PacketManager::BuildNameQuery(query, 0x0A0B0C0D);
    PacketManager::BuildWalkRequest(walk, 2, 3, 4);
    EXPECT_TRUE(PacketManager::Send(login));
    EXPECT_TRUE(PacketManager::Send(query));
    EXPECT_TRUE(PacketManager::Send(walk));
    // Packets are queued back to back, 62 + 7 + 7 = 76 bytes, so they begin at 0, 62 and 69.
    ASSERT_EQ(sock.SendCount(), 62 + 7 + 7);
    const uint8_t* q = sock.SendQueue();
    EXPECT_EQ(q[0], 0x80);
    // The length bytes 00 07 are in network order here, while the buffer held them in host order
    // after building.
    EXPECT_EQ(Bytes(q + 62, q + 69), R({0x98, 0x00, 0x07, 0x0A, 0x0B, 0x0C, 0x0D}));
    EXPECT_EQ(Bytes(q + 69, q + 76), R({0x02, 2, 3, 0, 0, 0, 4}));
    pClientSock = saved;
}

TEST_F(PacketManagerSend, IdWithoutRecordIsNotSent) {
    // 0xC3 is the first id above the table. With no record there is no length to send, so Send
    // returns false and the hook is not called.
    uint8_t p[8] = {0xC3, 0, 0, 0, 0, 0, 0, 0};
    sent.clear();
    EXPECT_FALSE(PacketManager::Send(p));
    EXPECT_TRUE(sent.empty());
}

// Differs from its base just in answering that it is land, which is enough to select the land form
// of a target answer.
class LandTile : public CDrawItem {
public:
    bool IsLand() const override { return true; }
};

// The answers to a target request echo the cursor id and flag and end targeting.
TEST_F(PacketManagerSend, TargetAnswers) {
    // Expects exactly one packet in sent, so anything sent besides the answer has to be removed
    // first. A failed ASSERT leaves this lambda alone, and the test goes on with its next step.
    const auto expectAnswer = [&](std::vector<Field> fields) {
        ASSERT_EQ(sent.size(), 1u);
        const Bytes& w = sent[0];
        ASSERT_EQ(w.size(), 19u);
        EXPECT_EQ(w[0], 0x6C);
        for (const Field& f : fields) {
            EXPECT_EQ(Bytes(w.begin() + f.offset, w.begin() + f.offset + f.bytes.size()), f.bytes)
                << "offset " << f.offset;
        }
        // Both are cleared once an answer is out, which is why arm has to run again before each
        // further case.
        EXPECT_EQ(CApp::targeting, 0);
        EXPECT_EQ(CApp::targetFlag, 0);
    };
    // Puts the client in the state of a pending target request. The id has four different bytes
    // and the flag is not zero, so an echo cannot be confused with defaults.
    const auto arm = [&] {
        sent.clear();
        CApp::targeting = 1;
        CApp::targetCursorId = 0x01020304;
        CApp::targetFlag = 3;
    };

    arm();
    PacketManager::SendTargetCancel();
    // A cancel is an ordinary answer with serial 0 and 0xFFFF for both coordinates.
    expectAnswer({{1, B(0)}, {2, D(0x01020304)}, {6, B(3)}, {7, D(0)}, {11, W(0xFFFF)},
                  {13, W(0xFFFF)}, {15, W(0)}, {17, W(0)}});

    arm();
    // With no object nothing is answered, and targeting stays on so that a pick can still follow.
    PacketManager::SendTargetForObject(nullptr);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(CApp::targeting, 1);

    CMobile mobile;
    mobile.serial = 0x00000456;
    mobile.graphic = 0x0190;
    mobile.locX = 1000;
    mobile.locY = 2000;
    // The height is widened with its sign to 16 bits, so -5 is sent as FFFB.
    mobile.z = -5;
    arm();
    PacketManager::SendTargetForObject(&mobile);
    // The new last target's health bar asks for its status first (0x34, type 4, the serial).
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0], R({0x34, 0xED, 0xED, 0xED, 0xED, 4, 0, 0, 4, 0x56}));
    // Removes the status request so that expectAnswer finds the target answer alone at index 0.
    sent.erase(sent.begin());
    // A mobile is answered with type 0 and its serial, and its position and graphic are sent
    // along.
    expectAnswer({{1, B(0)}, {2, D(0x01020304)}, {6, B(3)}, {7, D(0x456)}, {11, W(1000)},
                  {13, W(2000)}, {15, W(0xFFFB)}, {17, W(0x0190)}});
    EXPECT_EQ(CApp::lastTarget, 0x456u);
    EXPECT_EQ(CApp::lastTargetKind, 1);

    CObj wall;  // a static object: a location with its graphic
    wall.graphic = 0x0064;
    wall.locX = 10;
    wall.locY = 20;
    wall.z = 7;
    arm();
    PacketManager::SendTargetForObject(&wall);
    // Type 1 names a place, so the serial is 0 and the graphic tells what stands there.
    expectAnswer({{1, B(1)}, {7, D(0)}, {11, W(10)}, {13, W(20)}, {15, W(7)}, {17, W(0x64)}});
    EXPECT_EQ(CApp::lastTargetKind, 3);
    // The graphic is remembered behind the position, since a static has no serial to find it by.
    EXPECT_EQ(CApp::lastTargetPos[3], 0x64);

    LandTile land;
    land.locX = 5;
    land.locY = 6;
    land.z = 2;
    arm();
    PacketManager::SendTargetForObject(&land);
    // Land differs from a static in sending graphic 0 and in being remembered as kind 2 instead of
    // 3.
    expectAnswer({{1, B(1)}, {7, D(0)}, {11, W(5)}, {13, W(6)}, {15, W(2)}, {17, W(0)}});
    EXPECT_EQ(CApp::lastTargetKind, 2);

    // the player's own mobile is answered but does not become the last target
    CPlayerMobile* savedPlayer = pPlayerObject;
    CPlayerMobile me;
    me.serial = 0x99;
    pPlayerObject = &me;
    // Kind 3 does not match the 1 a mobile would set, so an unwanted update would change both
    // values checked below.
    CApp::lastTarget = 0x456;
    CApp::lastTargetKind = 3;
    arm();
    PacketManager::SendTargetForObject(&me);
    // The single packet expected here also means that no status request was sent for the player.
    expectAnswer({{1, B(0)}, {7, D(0x99)}});
    EXPECT_EQ(CApp::lastTarget, 0x456u);
    EXPECT_EQ(CApp::lastTargetKind, 3);
    // Restored because me is destroyed when the test ends.
    pPlayerObject = savedPlayer;
}

// A new mobile as the last target gets its health bar; the same mobile again, or the player,
// does not; a cancel also releases the input field that waited for a pick.
TEST_F(PacketManagerSend, TargetingAMobileOpensItsLastTargetBar) {
    CMobile a, b;
    a.serial = 0x111;
    b.serial = 0x222;
    // Makes the first mobile count as new, whatever an earlier test left as the last target.
    CApp::lastTarget = 0;
    CApp::targeting = 1;
    PacketManager::SendTargetForObject(&a);
    CGump* bar = LastTargetGump();
    ASSERT_NE(bar, nullptr);
    // Confirms the type before the static_cast below, which checks nothing itself.
    ASSERT_TRUE(bar->IsTargetGump());
    EXPECT_EQ(static_cast<CTargetGump*>(bar)->serial, 0x111u);
    // A new bar is placed at the head of the gump list.
    EXPECT_EQ(CGumpManager::firstGump, bar);

    // Set again before each pick, because the answer before it turned targeting off.
    CApp::targeting = 1;
    PacketManager::SendTargetForObject(&a);  // the same last target: the bar stays
    EXPECT_EQ(LastTargetGump(), bar);

    CApp::targeting = 1;
    PacketManager::SendTargetForObject(&b);  // replaced, not added
    CGump* second = LastTargetGump();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(static_cast<CTargetGump*>(second)->serial, 0x222u);
    int bars = 0;
    // Walks the whole list and adds one for each target bar. Had the first mobile's bar stayed
    // behind the new one, the sum would be 2.
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) bars += g->IsTargetGump();
    EXPECT_EQ(bars, 1);
    delete second;
    // Deleting the bar also makes LastTargetGump forget it, so no caller gets a dead pointer.
    EXPECT_EQ(LastTargetGump(), nullptr);

    CInputControlGump field;
    // The static points at a local field here, so the cancel must clear it before the field goes
    // out of scope.
    CInputControlGump::targetRequester = &field;
    CApp::targeting = 1;
    PacketManager::SendTargetCancel();
    EXPECT_EQ(CInputControlGump::targetRequester, nullptr);
}

// The trailing war-mode bytes go back to the server in the positions they came in: the handler
// stores bytes 2, 3, 4 as the third, second and first of CApp::warModeBytes.
TEST_F(PacketManagerSend, WarModeRequestEchoesTheServersBytes) {
    // Kept to be put back at the end, as the player set below lives on the stack.
    CPlayerMobile* savedPlayer = pPlayerObject;
    CPlayerMobile me;
    pPlayerObject = &me;
    // The array holds the bytes in reverse, so the request sends index 2, then 1, then 0: 11 22
    // 33.
    CApp::warModeBytes[0] = 0x33;  // byte 4 of the server's packet
    CApp::warModeBytes[1] = 0x22;  // byte 3
    CApp::warModeBytes[2] = 0x11;  // byte 2
    sent.clear();
    CApp::RequestWarMode(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], R({0x72, 1, 0x11, 0x22, 0x33}));

    // Here one byte is not zero, and it has to come out first after the mode. In the array's own
    // order the packet would end in 0 0 4.
    CApp::warModeBytes[0] = 0;  // the start values
    CApp::warModeBytes[1] = 0;
    CApp::warModeBytes[2] = 4;
    sent.clear();
    CApp::RequestWarMode(0);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], R({0x72, 0, 4, 0, 0}));
    // These are statics, so the value is put back to -1 to keep the two requests from affecting
    // later tests.
    CApp::pendingWarMode = -1;
    pPlayerObject = savedPlayer;
}

}  // namespace
