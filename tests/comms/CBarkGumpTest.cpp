// Barks over speakers and system messages: placement inside the view, the chains of one
// speaker and of the system stack, lifetimes and expiry, following a moved speaker, the
// outline and the translucent drawing of a covered bark.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "comms/CBarkGump.h"
#include "comms/CInputGump.h"
#include "comms/CUnicodeBarkGump.h"
#include "comms/LanguageTranslationServer.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "render/FontManager.h"
#include "render/GraphicManager.h"
#include "render/HueManager.h"
#include "render/UnicodeFont.h"
#include "render/ViewRender.h"
#include "support/WorldFixture.h"
#include "tools/datagen/lib/FontWriter.h"
#include "tools/datagen/lib/UnicodeFontWriter.h"
#include "world/CMobile.h"

namespace {
// Every character 6 pixels wide, lines 15 pixels high: a wrap width of 200 holds 33 characters.
int SixWide(int) { return 6; }
constexpr int kLine = 15;
constexpr int kFont = 3;

class BarkTest : public nvtest::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        std::vector<datagen::FontSlot> slots(25);
        slots[kFont] = datagen::MakeBlockFont(kLine, 3, 0x7FFF, SixWide);
        slots[5] = datagen::MakeBlockFont(10, 2, 0x7FFF, SixWide); // lines under 15 pixels
        slots[6] = datagen::MakeBlockFont(250, 2, 0x7FFF, SixWide); // two lines are taller than the view
        const auto bytes = datagen::EncodeFontsMul(slots);
        ASSERT_EQ(FontManager::LoadFontsFromMemory(bytes.data(), bytes.size()), 1);
        screenWidth = 640;
        screenHeight = 480;
        GraphicManager::setGameplayWindowPixelWidthAndHeight(640, 480);
        viewScreenOffsetX = viewScreenOffsetY = 0;
        now = 1000;
        CApp::tickSource = [] { return now; };
        CApp::scaleBarkTimes = 1;
        CApp::barkTimeModifier = 100;
        speaker = new CMobile(0x00000200u, 400, 0);
        speaker->AddToWorld(nvtest::kCenterX + 2, nvtest::kCenterY, 0);
        Place(speaker, 300, 200);
    }
    void TearDown() override {
        CApp::tickSource = nullptr;
        WorldFixture::TearDown();
        FontManager::clearFonts();
    }
    // The speaker's picture 40 x 60 with its top centre at (cx, top) in world pixels.
    static void Place(CObj* o, int cx, int top) { o->screenRect = ClipRect{cx - 20, top, cx + 20, top + 60}; }
    static int Count(const CBarkGump* b) {
        int n = 0;
        for (; b; b = b->older) ++n;
        return n;
    }
    static inline uint32_t now = 0;
    CMobile* speaker = nullptr;
};

TEST_F(BarkTest, SpeechStandsCentredOverTheSpeakerAndLivesFourSecondsALine) {
    viewScreenOffsetX = 100;
    viewScreenOffsetY = 50;
    CBarkGump* b = speaker->AddBark("hello", 33, kFont, nullptr, 0); // 30 x 15
    ASSERT_EQ(speaker->barks, b);
    EXPECT_EQ(b->width, 30);
    EXPECT_EQ(b->height, kLine);
    // Anchor: centre 300 - 100 = 200; top 200 - 50 + 4 = 154.
    EXPECT_EQ(b->x, 200 - 15);
    EXPECT_EQ(b->y, 154 - 15);
    EXPECT_EQ(b->lifetime, 4000);
    EXPECT_TRUE(b->IsGameAreaRelative());
    EXPECT_EQ(CGumpManager::firstGump, b);

    // 40 characters wrap into two lines of 33 and 6 at most: two lines, eight seconds.
    CBarkGump* two = speaker->AddBark("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa bbbbbbbb", 33, kFont, nullptr, 0);
    EXPECT_EQ(two->height, 2 * kLine);
    EXPECT_EQ(two->lifetime, 8000);
    CApp::scaleBarkTimes = 0;
    EXPECT_EQ(speaker->AddBark("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa bbbbbbbb", 33, kFont, nullptr, 0)->lifetime, 4000);
    CApp::scaleBarkTimes = 1;
    // A line in a font under 15 pixels still counts as one line: four seconds, not gone at once.
    EXPECT_EQ(speaker->AddBark("small", 33, 5, nullptr, 0)->lifetime, 4000);
    now += 1;
    CGumpManager::Update();
    EXPECT_EQ(Count(speaker->barks), 3) << "a speaker keeps its three newest";
    EXPECT_EQ(speaker->barks->text, "small");
}

// An effect playing on a mobile raises the top of its rectangle by the amount it grew: the
// speech is placed by the figure's own top, and follows the rectangle as it moves.
TEST_F(BarkTest, SpeechOfAMobileWithAGrownRectangleStandsOnItsFigure) {
    Place(speaker, 300, 200 - 12);
    speaker->effectGrowY = 12;
    CBarkGump* b = speaker->AddBark("hello", 33, kFont, nullptr, 0);  // 30 x 15
    // Anchor: centre 300; top 188 + 4 + 12 = 204.
    EXPECT_EQ(b->x, 300 - 15);
    EXPECT_EQ(b->y, 204 - 15);
    // The effect ends and the speaker steps down: the text follows its rectangle's top, now
    // 211 + 4.
    speaker->effectGrowY = 0;
    Place(speaker, 300, 211);
    b->FollowSpeaker();
    EXPECT_EQ(b->y, 211 + 4 - 15);
}

TEST_F(BarkTest, ExpiredBarksAreDeletedByTheGumpManager) {
    CBarkGump* first = speaker->AddBark("one", 0, kFont, nullptr, 0);
    now += 2000;
    speaker->AddBark("two", 0, kFont, nullptr, 0);
    now += 2000; // first: exactly 4000, still alive
    CGumpManager::Update();
    EXPECT_EQ(Count(speaker->barks), 2);
    EXPECT_EQ(speaker->barks->older, first);
    now += 1;
    CGumpManager::Update();
    ASSERT_EQ(Count(speaker->barks), 1);
    EXPECT_EQ(speaker->barks->text, "two");
    now += 2000;
    CGumpManager::Update();
    EXPECT_EQ(speaker->barks, nullptr);
    EXPECT_EQ(CBarkGump::liveCount, 0);
}

TEST_F(BarkTest, AFourthBarkDropsTheOldestAndTheNewestStandsLowest) {
    CBarkGump* kept = speaker->AddBark("kept", 0, kFont, nullptr, 1);
    speaker->AddBark("b", 0, kFont, nullptr, 0);
    speaker->AddBark("c", 0, kFont, nullptr, 0);
    speaker->AddBark("d", 0, kFont, nullptr, 0);
    std::vector<std::string> texts;
    for (CBarkGump* b = speaker->barks; b; b = b->older) texts.push_back(b->text);
    EXPECT_EQ(texts, (std::vector<std::string>{"d", "c", "kept"}));
    EXPECT_EQ(kept, speaker->barks->older->older);
    // Newest lowest, each older one directly above.
    const CBarkGump* d = speaker->barks;
    EXPECT_EQ(d->y, 204 - kLine);
    EXPECT_EQ(d->older->y, d->y - kLine);
    EXPECT_EQ(d->older->older->y, d->y - 2 * kLine);
}

TEST_F(BarkTest, PlacementKeepsInsideTheViewAndAChainAboveTheTopIsLaidDownward) {
    Place(speaker, 635, 200); // right edge: centre 635
    CBarkGump* b = speaker->AddBark("edge", 0, kFont, nullptr, 0);
    EXPECT_EQ(b->x + b->width, 640 - 1);
    EXPECT_EQ(b->wantedX, 635 - 12);
    speaker->DeleteAllBarks();

    Place(speaker, 300, 10); // anchor y 14: a bark of 15 would start above the view
    CBarkGump* one = speaker->AddBark("one", 0, kFont, nullptr, 0);
    EXPECT_EQ(one->y, 0);
    CBarkGump* two = speaker->AddBark("two", 0, kFont, nullptr, 0);
    // The older one wants -16: the chain is laid from y 0 downward, newest last.
    EXPECT_EQ(one->y, 0);
    EXPECT_EQ(two->y, kLine);
}

TEST_F(BarkTest, AChainTallerThanTheViewLosesItsOldestButNeverTheNewest) {
    // Kept barks are not trimmed: five of 7 lines (105 pixels) make 525 > 479.
    std::string seven;
    for (int i = 0; i < 7; ++i) seven += std::string(32, 'x') + " ";
    CBarkGump* first = speaker->AddBark(seven.c_str(), 0, kFont, nullptr, 1);
    EXPECT_EQ(first->height, 7 * kLine);
    for (int i = 0; i < 3; ++i) speaker->AddBark(seven.c_str(), 0, kFont, nullptr, 1);
    EXPECT_EQ(Count(speaker->barks), 4);
    CBarkGump* last = speaker->AddBark(seven.c_str(), 0, kFont, nullptr, 1);
    EXPECT_EQ(Count(speaker->barks), 4);
    EXPECT_EQ(CBarkGump::liveCount, 4);
    // Taller than the view's top: laid from y 0 downward, the newest lowest.
    EXPECT_EQ(speaker->barks, last);
    EXPECT_EQ(last->y, 3 * 105);
    // One bark taller than the view alone is kept, at the top.
    const std::string giant = std::string(32, 'g') + " " + std::string(32, 'g'); // two lines of 250
    speaker->AddBark(giant.c_str(), 0, 6, nullptr, 0);
    EXPECT_EQ(Count(speaker->barks), 1);
    EXPECT_EQ(speaker->barks->height, 500);
    EXPECT_EQ(speaker->barks->y, 0);
}

TEST_F(BarkTest, SystemMessagesStackAtTheBottomLeft) {
    CBarkGump* one = AddSystemMessage(0, kFont, "first");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->x, 0);
    EXPECT_EQ(one->y + one->height, 480 - 45);
    EXPECT_EQ(CGumpManager::lastBarkGump, one);
    CBarkGump* two = AddSystemMessage(0, kFont, "second");
    EXPECT_EQ(CGumpManager::lastBarkGump, two);
    EXPECT_EQ(two->y + two->height, 480 - 45);
    EXPECT_EQ(one->y, two->y - kLine);
    delete two;
    EXPECT_EQ(CGumpManager::lastBarkGump, one);
    EXPECT_EQ(one->newer, nullptr);
    EXPECT_EQ(TextManager::Texts(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(AddSystemMessage(0, 20, "no font"), nullptr);
}

TEST_F(BarkTest, BarksFollowTheirSpeakerAndTheJournalHasThePrefix) {
    std::snprintf(TextManager::speakerName, sizeof TextManager::speakerName, "%s", "Bob");
    TextManager::barkPrefixMode = 2;
    CBarkGump* b = speaker->AddBark("hi", 0, kFont, nullptr, 0);
    EXPECT_EQ(TextManager::Texts().back(), "Bob: hi");
    EXPECT_EQ(TextManager::barkPrefixMode, 1);
    const int x0 = b->x, y0 = b->y;
    Place(speaker, 322, 211);
    b->FollowSpeaker();
    EXPECT_EQ(b->x, x0 + 22);
    EXPECT_EQ(b->y, y0 + 11);
    // The view scrolled by (5, -7): the gump manager moves every chain along.
    viewScreenOffsetX += 5;
    viewScreenOffsetY -= 7;
    CGumpManager::RepositionBarks();
    EXPECT_EQ(b->x, x0 + 17);
    EXPECT_EQ(b->y, y0 + 18);
}

// Unicode barks and the Unicode speech line draw colour 30 of their hue in the back buffer's
// format: as the table has it in 5-5-5, red and green one bit higher in 5-6-5.
TEST_F(BarkTest, UnicodeTextTakesItsHueInTheBackBuffersPixelFormat) {
    datagen::UnicodeGlyphs glyphs;
    glyphs['A'] = datagen::UnicodeGlyph::FromArt(0, 0, {"###", "###", "###"});
    const std::vector<uint8_t> font = datagen::EncodeUnicodeFont(glyphs);
    for (int f = 0; f < kUnicodeFontCount; ++f) UnicodeSetFontData(f, font.data(), int32_t(font.size()));
    // The bark's hue 12 is entry 11; the line's hue 12 is entry 12.
    const HueEntry saved11 = HueManager::hueTable[11], saved12 = HueManager::hueTable[12];
    HueManager::hueTable[11].colors[30] = 0x4210; // red, green and blue 16
    HueManager::hueTable[12].colors[30] = 0x7C1F; // red and blue 31
    auto colours = [](const CGump* g) {
        std::vector<uint16_t> seen;
        const BMP* bmp = g && g->frames ? g->frames[0].pBMP : nullptr;
        if (bmp)
            for (size_t i = 0; i < bmp->pixelCount(); ++i)
                if (bmp->pixels()[i] > 1) seen.push_back(bmp->pixels()[i]);
        return seen;
    };
    struct Case { uint8_t use565; uint16_t bark, line; };
    for (const Case c : {Case{0, 0x4210, 0x7C1F}, Case{1, 0x8410, 0xF81F}}) {
        SCOPED_TRACE(int(c.use565));
        CApp::use565 = c.use565;
        CBarkGump* bark = AddUnicodeSystemMessage(12, 3, u"A", "enu");
        auto* line = new CInputGump(u"A", 12);
        for (uint16_t p : colours(bark)) EXPECT_EQ(p, c.bark);
        for (uint16_t p : colours(line)) EXPECT_EQ(p, c.line);
        EXPECT_EQ(colours(bark).size(), 9u);
        EXPECT_EQ(colours(line).size(), 9u);
        delete line;
        delete bark;
    }
    CApp::use565 = 0;
    HueManager::hueTable[11] = saved11;
    HueManager::hueTable[12] = saved12;
    UnloadUnicodeFonts();
}

TEST_F(BarkTest, ACoveredBarkIsDrawnHalfTranslucent) {
    std::vector<uint16_t> back(640 * 480, 0x0000);
    CGumpManager::passBackBuffer = back.data();
    CBarkGump* older = AddSystemMessage(0, kFont, "aaaa");
    CBarkGump* newer = AddSystemMessage(0, kFont, "bb");
    older->x = newer->x = 10;
    older->y = newer->y = 10;
    EXPECT_TRUE(IsCovered(older));
    EXPECT_FALSE(IsCovered(newer));
    std::fill(back.begin(), back.end(), uint16_t(0x7C00)); // red under both
    older->Draw(ClipRect{0, 0, 640, 480});
    // Half and half of 0x7C00 and the white text.
    const uint16_t px = back[size_t(12) * 640 + 20];
    EXPECT_NE(px, 0x7C00);
    EXPECT_NE(px, 0x7FFF);
    newer->Draw(ClipRect{0, 0, 640, 480});
    EXPECT_EQ(back[size_t(12) * 640 + 12], 0x7FFF);
    CGumpManager::passBackBuffer = nullptr;
}

TEST(OutlineTextPixels, ZeroNeighboursOfTextBecomeTheKey) {
    // 5 x 4 with one text pixel at (2, 1): its eight neighbours become 1; border pixels are
    // never sources.
    std::vector<uint16_t> p(20, 0);
    p[1 * 5 + 2] = 9;
    p[0] = 9; // on the border: not outlined
    OutlineTextPixels(p.data(), 5, 4, 1);
    const std::vector<uint16_t> want = {9, 1, 1, 1, 0,  //
                                        0, 1, 9, 1, 0,  //
                                        0, 1, 1, 1, 0,  //
                                        0, 0, 0, 0, 0};
    EXPECT_EQ(p, want);
    std::vector<uint16_t> flat = {9, 0, 0, 0, 9, 0};
    OutlineTextPixels(flat.data(), 3, 2, 1); // under 3 rows: unchanged
    EXPECT_EQ(flat, (std::vector<uint16_t>{9, 0, 0, 0, 9, 0}));
}

// The outline pixel by pixel in row order, as the rule reads: sizes of 3 and more, text that
// touches the border, pixels already of the key.
TEST(OutlineTextPixels, MatchesThePixelByPixelRuleOnAnyBitmap) {
    auto reference = [](std::vector<uint16_t> p, int w, int h, uint16_t key) {
        static const int dx[8] = {0, 1, 1, 1, 0, -1, -1, -1}, dy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x) {
                const uint16_t v = p[size_t(y) * w + x];
                if (v == 0 || v == key) continue;
                for (int d = 0; d < 8; ++d) {
                    uint16_t& n = p[size_t(y + dy[d]) * w + x + dx[d]];
                    if (n == 0) n = key;
                }
            }
        return p;
    };
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int round = 0; round < 40; ++round) {
        const int w = 3 + int(next() % 30), h = 3 + int(next() % 12);
        std::vector<uint16_t> p(size_t(w) * h);
        for (uint16_t& v : p) {
            const uint32_t r = next() % 10;
            v = r < 6 ? 0 : r < 8 ? uint16_t(0x7FFF) : r < 9 ? uint16_t(1) : uint16_t(next());
        }
        const std::vector<uint16_t> want = reference(p, w, h, 1);
        OutlineTextPixels(p.data(), w, h, 1);
        ASSERT_EQ(p, want) << w << " x " << h << " in round " << round;
    }
}

// A click on a text in another language asks for its translation when manual translation is
// on; the request goes only once the double-click time has passed without a second press.
TEST_F(BarkTest, AClickOnForeignSpeechAsksForItsTranslationWhenManualTranslationIsOn) {
    std::memcpy(LanguageTranslationServer::userLanguageCode, "enu", 4);
    CApp::translationServerManual = 1;
    struct Case {
        const char* language;
        bool manual, asks;
    } const cases[] = {{"deu", true, true}, {"enu", true, false}, {"EnG", true, false}, {"deu", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        CApp::translationServerManual = c.manual;
        CBarkGump* b = speaker->AddBark("guten Tag", 33, kFont, nullptr, 0);
        std::memcpy(b->languageCode, c.language, 4);
        const int asked = LanguageTranslationServer::requestsAsked;
        b->OnLButtonDown(2, 2);
        b->OnLButtonUp(2, 2);
        b->OnMouseTick();
        EXPECT_EQ(LanguageTranslationServer::requestsAsked, asked) << "not before the double-click time";
        now += 501;
        b->OnMouseTick();
        EXPECT_EQ(LanguageTranslationServer::requestsAsked, asked + (c.asks ? 1 : 0));
    }
    CApp::translationServerManual = 0;
}
} // namespace
