// credits.dat: directive lines and text lines, the colours and fonts of one line or of all that
// follow, the songs and their cycle, and the frame timer's arithmetic.
#include <gtest/gtest.h>

#include <string>

#include "login/CCreditsScreen.h"
#include "tools/datagen/lib/CharacterCreationData.h"

namespace {

class CreditsFile : public ::testing::Test {
protected:
    void SetUp() override { CreditDefaults() = CreditsDefaults{}; }
    void TearDown() override { CreditDefaults() = CreditsDefaults{}; }
};

std::u16string U(const char* s) {
    std::u16string out;
    for (; *s; ++s) out += char16_t(static_cast<unsigned char>(*s));
    return out;
}

TEST_F(CreditsFile, DirectivesColourOneLineOrAllThatFollow) {
    CCreditsScreen c;
    c.Parse("! color #FF0000\nRed\nPlain\n! defaultcolor #0000FF font 2\nBlue in font 2\nBlue\n!=font 1\nx\n");
    ASSERT_EQ(c.lines.size(), 5u);
    EXPECT_EQ(c.lines[0].text, U("Red"));
    EXPECT_EQ(c.lines[0].colour, 0x7C00);  // #FF0000 as 5-5-5
    EXPECT_EQ(c.lines[1].colour, 0x7777);  // the default again
    EXPECT_EQ(c.lines[2].colour, 0x001F);
    EXPECT_EQ(c.lines[2].font, 2);
    EXPECT_EQ(c.lines[3].colour, 0x001F);  // defaultcolor stays
    EXPECT_EQ(c.lines[3].font, 0);         // font was for one line
    // "!=" is a directive line too: the first token's separators include '='.
    EXPECT_EQ(c.lines[4].text, U("x"));
    EXPECT_EQ(c.lines[4].font, 1);
    // The changed default outlives this showing.
    EXPECT_EQ(CreditDefaults().colour, 0x001F);
}

TEST_F(CreditsFile, EveryLineEndIsOneEndAndEmptyLinesAreRows) {
    CCreditsScreen c;
    c.Parse("a\r\nb\n\rc\rd\n\ne");
    ASSERT_EQ(c.lines.size(), 6u);
    EXPECT_EQ(c.lines[3].text, U("d"));
    EXPECT_TRUE(c.lines[4].text.empty());
    EXPECT_EQ(c.lines[4].height, 18);
}

TEST_F(CreditsFile, UnknownWordsAreSkippedAndAKeywordWithoutValueEndsTheLine) {
    CCreditsScreen c;
    c.Parse("! bogus 5 song 3 song\n! font 9 song 4\n!  color\nText\n! song 5\n");
    EXPECT_EQ(c.lines.size(), 1u);
    EXPECT_EQ(c.lines[0].font, 2);  // a font number past the three fonts is kept in range
    ASSERT_EQ(c.songs.count, 3);
    EXPECT_EQ(c.songs.items[0], 3);
    EXPECT_EQ(c.songs.items[1], 4);
    EXPECT_EQ(c.songs.items[2], 5);
}

TEST_F(CreditsFile, SongsCycleAndTheListHoldsThirtyTwo) {
    CCreditsScreen c;
    std::string text = "!";
    for (int i = 0; i < 40; ++i) text += " song " + std::to_string(i);
    c.Parse(text + "\nx\n");
    EXPECT_EQ(c.songs.count, 32);
    EXPECT_EQ(c.songs.GetCurrent(), 0);
    for (int i = 1; i < 32; ++i) EXPECT_EQ(c.songs.Next(), i);
    EXPECT_EQ(c.songs.Next(), 0);  // after the last the first plays again
}

TEST_F(CreditsFile, TheFrameTimerCatchesUpLateFrames) {
    CFrameTimer t;
    t.Start(1000);
    t.Stop(1010);
    t.Update();
    EXPECT_FALSE(t.IsLate());
    EXPECT_EQ(t.TakeWait(), 23);  // 33 - 10
    EXPECT_EQ(t.TakeWait(), 0);
    t.Start(0);
    t.Stop(110);
    t.Update();  // 33 - 110 = -77
    EXPECT_TRUE(t.IsLate());
    EXPECT_EQ(t.FramesLate(), 2);  // -(-77 / 33), truncated
    EXPECT_EQ(t.balance, -11);     // the remainder keeps the sign
}

TEST_F(CreditsFile, ScrollingStartsBelowTheEdgeAndEndsWhenTheLastLineHasGone) {
    CCreditsScreen c;
    c.Parse("one\ntwo\n");
    ASSERT_EQ(c.lines.size(), 2u);
    // Both lines 18 high: the first leaves after 30 + 480 + 18 steps, the second 18 later.
    int steps = 0;
    while (c.Scroll(1)) ++steps;
    EXPECT_EQ(steps, 30 + 480 + 18 + 18 - 1);
    EXPECT_EQ(c.first, 1);
}

TEST_F(CreditsFile, TheInstallsCreditsHaveTextAndSongs) {
    CCreditsScreen c;
    c.Parse(datagen::InstallCreditsText());
    EXPECT_GE(c.lines.size(), 10u);
    EXPECT_EQ(c.songs.count, 2);
    EXPECT_EQ(c.lines[0].text, U("NORVANE ONLINE"));
    EXPECT_EQ(c.lines[0].font, 1);
}

}  // namespace
