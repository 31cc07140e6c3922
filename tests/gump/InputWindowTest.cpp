// The speech line's limits: nothing is typed outside the world; in it a line takes at most 128
// characters and stops once it is 600 pixels wide; a character the font cannot draw is refused,
// except the blank and the full stop, which only the two limits stop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CApp.h"
#include "core/Globals.h"
#include "gump/CGumpManager.h"
#include "gump/CInputWindow.h"
#include "net/PacketManager.h"
#include "render/FontManager.h"
#include "render/UnicodeFont.h"
#include "tools/datagen/lib/FontWriter.h"
#include "tools/datagen/lib/UnicodeFontWriter.h"

namespace {

// Font 3: 'W' 7 wide, 'a' 1 wide, '~', '.' and 0xE9 without a glyph, the rest 4 wide.
int Width8(int ch) {
    switch (ch) {
    case 'W': return 7;
    case 'a': return 1;
    case '~':
    case '.':
    case 0xE9: return 0;
    default: return 4;
    }
}

// The Unicode font: 'W' 6 wide (advance 7 without anti-aliasing), 'a' 1 wide (advance 2),
// U+4E00 9 wide (advance 10); no '.' and no '~'.
datagen::UnicodeGlyphs Glyphs16() {
    datagen::UnicodeGlyphs g;
    g['W'] = datagen::UnicodeGlyph::FromArt(0, 0, {"######"});
    g['a'] = datagen::UnicodeGlyph::FromArt(0, 0, {"#"});
    g[0x4E00] = datagen::UnicodeGlyph::FromArt(0, 0, {"#########"});
    return g;
}

class InputWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<datagen::FontSlot> slots(25);
        slots[3] = datagen::MakeBlockFont(10, 2, 0x7FFF, Width8);
        const auto bytes = datagen::EncodeFontsMul(slots);
        ASSERT_EQ(FontManager::LoadFontsFromMemory(bytes.data(), bytes.size()), 1);
        unicodeBytes = datagen::EncodeUnicodeFont(Glyphs16());
        for (int f = 0; f < kUnicodeFontCount; ++f)
            UnicodeSetFontData(f, unicodeBytes.data(), int32_t(unicodeBytes.size()));
        UnicodeSetFont(1);
        UnicodeSetAntiAlias(0);
        screenWidth = 640;
        screenHeight = 480;
        CGumpManager::startup();
        PacketManager::setSendHook([this](const uint8_t* p, size_t n) { sent.emplace_back(p, p + n); });
        CApp::speechCost = 0;
        CApp::inGame = 1;
        CApp::unicodeSpeech = 0;
        pInputWindow = &line;
    }
    void TearDown() override {
        pInputWindow = nullptr;
        CApp::inGame = 0;
        CApp::unicodeSpeech = 0;
        CApp::speechCost = 0;
        PacketManager::setSendHook(nullptr);
        CGumpManager::shutdown();
        UnloadUnicodeFonts();
        FontManager::clearFonts();
    }
    void Type(int code, int times = 1) {
        for (int i = 0; i < times; ++i) line.OnChar(code);
    }
    std::vector<std::vector<uint8_t>> sent;
    std::vector<uint8_t> unicodeBytes;
    CInputWindow line;
};

TEST_F(InputWindowTest, OutsideTheWorldNothingIsTypedOrSent) {
    for (int unicode : {0, 1}) {
        CApp::unicodeSpeech = uint8_t(unicode);
        CApp::inGame = 0;
        for (int c : {int('h'), int('i'), int(' '), int('.'), 13}) Type(c);
        EXPECT_TRUE(line.text.empty()) << unicode;
        EXPECT_TRUE(line.wideText.empty()) << unicode;
        EXPECT_TRUE(sent.empty()) << unicode;
        // The same keys in the world make a line and send it.
        CApp::inGame = 1;
        for (int c : {int('W'), int('a'), 13}) Type(c);
        EXPECT_EQ(sent.size(), 1u) << unicode;
        sent.clear();
    }
}

TEST_F(InputWindowTest, TheEightBitLineStopsAt600PixelsAnd128Characters) {
    struct Case {
        int ch;
        size_t kept;
    };
    const Case cases[] = {
        // 85 x 7 = 595 takes an 86th (602 wide), then nothing more.
        {'W', 86},
        // 1 pixel each: 128 characters are only 128 pixels wide; the 129th is refused.
        {'a', 128},
        // 4 pixels each: 128 x 4 = 512, so the count stops first.
        {'b', 128},
    };
    for (const Case& c : cases) {
        line.text.clear();
        Type(c.ch, 200);
        EXPECT_EQ(line.text, std::string(c.kept, char(c.ch))) << char(c.ch);
    }
    // Blank and full stop obey the same two limits.
    line.text = std::string(86, 'W');
    Type(' ');
    Type('.');
    EXPECT_EQ(line.text.size(), 86u);
    line.text = std::string(85, 'W');
    Type(' ');
    EXPECT_EQ(line.text, std::string(85, 'W') + " ");
}

TEST_F(InputWindowTest, TheEightBitLineRefusesCharactersWithoutAGlyphButNotTheFullStop) {
    for (int c : {int('x'), int('~'), 0xE9, int('.'), int(' '), int('y')}) Type(c);
    EXPECT_EQ(line.text, "x. y");
}

TEST_F(InputWindowTest, TheUnicodeLineStopsAt600PixelsAndRefusesCharactersWithoutAGlyph) {
    CApp::unicodeSpeech = 1;
    // 'W' advances 7: 86 of them, as in 8 bits.
    Type('W', 200);
    EXPECT_EQ(line.wideText, std::u16string(86, u'W'));
    Type(' ');
    Type('.');
    EXPECT_EQ(line.wideText.size(), 86u);

    // U+4E00 advances 10: 60 of them are 600 wide, so the 60th is the last taken.
    line.wideText.clear();
    Type(0x4E00, 100);
    EXPECT_EQ(line.wideText, std::u16string(60, u'\u4E00'));

    // 'a' advances 2: 128 of them are 256 wide, and the count stops there.
    line.wideText.clear();
    Type('a', 200);
    EXPECT_EQ(line.wideText.size(), 128u);

    // No glyph for '~': refused; '.' has none either but is taken.
    line.wideText.clear();
    for (int c : {'a', '~', '.', ' ', 'W'}) Type(c);
    EXPECT_EQ(line.wideText, u"a. W");
}

} // namespace
