// The argument places of messages by number: filled by place, too few and too many fields,
// places written wrongly, the limit, and the argument bytes of a packet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comms/LocalizedArguments.h"

namespace {
TEST(LocalizedArguments, PlacesAreFilledByNumberAndMismatchesAreCounted) {
    struct Case {
        std::u16string text, arguments, shown;
        int fields, used, missing, unused;
    };
    const Case cases[] = {
        {u"Welcome, ~1_NAME~, to ~2_PLACE~!", u"Tester\tHarbor", u"Welcome, Tester, to Harbor!", 2, 2, 0, 0},
        {u"~2~ before ~1~", u"a\tb", u"b before a", 2, 2, 0, 0},
        {u"~1_X~ and ~1_X~", u"twice", u"twice and twice", 1, 1, 0, 0},
        // Too few fields: the place without one stays empty.
        {u"Welcome, ~1_NAME~, to ~2_PLACE~!", u"Tester", u"Welcome, Tester, to !", 1, 1, 1, 0},
        {u"Welcome, ~1_NAME~!", u"", u"Welcome, !", 0, 0, 1, 0},
        // Too many: the extra ones are not shown.
        {u"Hi ~1~.", u"a\tb\tc", u"Hi a.", 3, 1, 0, 2},
        // Empty fields still count.
        {u"[~1~][~2~]", u"\t", u"[][]", 2, 2, 0, 0},
        // Not places: no number, a zero, no closing mark, a blank inside.
        {u"~~ ~0~ ~1 ~x~ 50~ ~1_A B~", u"z", u"~~ ~0~ ~1 ~x~ 50~ ~1_A B~", 1, 0, 0, 1},
        {u"no places", u"", u"no places", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ArgumentReport r;
        EXPECT_EQ(SubstituteArguments(c.text, c.arguments, 1023, &r), c.shown);
        EXPECT_EQ(r.fields, c.fields);
        EXPECT_EQ(r.used, c.used);
        EXPECT_EQ(r.missing, c.missing);
        EXPECT_EQ(r.unused, c.unused);
        EXPECT_FALSE(r.clipped);
    }
}

TEST(LocalizedArguments, TheResultIsCutToTheLimitWithoutHalfAPair) {
    ArgumentReport r;
    EXPECT_EQ(SubstituteArguments(u"~1~~1~", u"abcd", 6, &r), u"abcdab");
    EXPECT_TRUE(r.clipped);
    // x, the pair, a, b, c twice: the eighth unit is the pair's first half, which goes.
    EXPECT_EQ(SubstituteArguments(u"~1~~1~", u"x\U0001F600abc", 8, &r), u"x\U0001F600abcx");
    EXPECT_TRUE(r.clipped);
    // A lone first half that came in is kept when what follows the cut is not its second half.
    const std::u16string lone = {u'a', u'b', char16_t(0xD800), char16_t(0xD800)};
    EXPECT_EQ(SubstituteArguments(u"~1~", lone, 3, &r), lone.substr(0, 3));
    EXPECT_TRUE(r.clipped);
    EXPECT_EQ(SubstituteArguments(u"abc", u"", 0, &r), u"");
}

TEST(LocalizedArguments, ArgumentBytesAreReadToTheirZeroOrTheEnd) {
    bool odd = true;
    const std::vector<uint8_t> ended = {0, 'h', 0, 'i', 0, 0, 0, 'x'};
    EXPECT_EQ(ReadArgumentList(ended.data(), ended.size(), &odd), u"hi");
    EXPECT_FALSE(odd);
    const std::vector<uint8_t> open = {0x26, 0x3A, 0, 'a', 0x41};
    EXPECT_EQ(ReadArgumentList(open.data(), open.size(), &odd), u"\u263Aa");
    EXPECT_TRUE(odd);
    EXPECT_EQ(ReadArgumentList(nullptr, 4, &odd), u"");
    EXPECT_EQ(ReadArgumentList(open.data(), 0, &odd), u"");
    EXPECT_FALSE(odd);
}
} // namespace
