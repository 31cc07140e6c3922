/*
 * Pins the exact behaviour of the two string buffers and the free text functions: capacities after
 * each growth, results for null and empty input, case folding, number conversion, line breaking
 * and searching. W and U build zero-terminated 16-bit texts for the calls, and Narrow turns
 * results back into std::string for comparison. Within a test the steps often build on each other,
 * since a buffer keeps the text and capacity the earlier lines gave it. The search tests add
 * random input checked against a plain reference search.
 */
#include "core/CStringBuf.h"
#include "core/CUnicodeString.h"
#include "core/TextHelpers.h"
#include "core/UnicodeHelpers.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

namespace {

// Goes through unsigned char so that byte 0xE9 becomes unit 0x00E9; a signed char would extend it
// to 0xFFE9. The vector owns the text, so data() taken from a temporary W(...) is valid only until
// the end of that full expression.
std::vector<uint16_t> W(const char* s) {
    std::vector<uint16_t> v;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) v.push_back(*p);
    v.push_back(0);
    return v;
}

// Takes raw units for values that a narrow literal passed to W cannot express, such as 0x4E00, and
// adds the terminator itself.
std::vector<uint16_t> U(std::initializer_list<uint16_t> units) {
    std::vector<uint16_t> v(units);
    v.push_back(0);
    return v;
}

// A null pointer gives an empty string. Each unit keeps only its low byte, so this suits ASCII
// results and would hide a difference in the high byte.
std::string Narrow(const uint16_t* s) {
    std::string out;
    for (; s && *s; ++s) out.push_back(static_cast<char>(*s));
    return out;
}

TEST(CStringBuf, CapacityGrowsInStepsOf64) {
    CStringBuf s;
    EXPECT_EQ(s.GetBuffer(), nullptr);
    s.Append("");
    s.Append(nullptr);
    EXPECT_EQ(s.GetBuffer(), nullptr);
    // The first real text allocates its length plus 64: 2 + 64 = 66. The empty and null appends
    // before it allocated nothing.
    s.Append("ab");
    EXPECT_EQ(s.Capacity(), 66);
    EXPECT_EQ(s.Length(), 2);
    EXPECT_STREQ(s.GetBuffer(), "ab");

    // 2 + 63 + 1 = 66 still fits; one more needs a new buffer of 66 + 1 + 63 = 130.
    std::string big(63, 'x');
    // Comparing the pointer as well as the capacity shows that the append wrote into the existing
    // buffer.
    char* before = s.GetBuffer();
    s += big.c_str();
    EXPECT_EQ(s.GetBuffer(), before);
    EXPECT_EQ(s.Capacity(), 66);
    s.Append("y");
    EXPECT_EQ(s.Capacity(), 2 + 63 + 1 + 64);
    EXPECT_EQ(s.Length(), 66);
    EXPECT_EQ(std::string(s.GetBuffer()), "ab" + big + "y");

    // The text is 66 characters long here, so substr(66) leaves just the appended number.
    s.AppendInt(-17);
    EXPECT_EQ(std::string(s.GetBuffer()).substr(66), "-17");
}

TEST(CStringBuf, ConstructAndAssign) {
    CStringBuf none(nullptr);
    EXPECT_EQ(none.GetBuffer(), nullptr);
    CStringBuf s("hello");
    EXPECT_EQ(s.Capacity(), 5 + 64);
    s = nullptr;  // empties, keeps the buffer
    ASSERT_NE(s.GetBuffer(), nullptr);
    EXPECT_STREQ(s.GetBuffer(), "");
    EXPECT_EQ(s.Length(), 0);
    std::string longer(80, 'q');
    s = longer.c_str();  // 69 < 81: replaced by 80 + 64
    EXPECT_EQ(s.Capacity(), 144);
    EXPECT_EQ(std::string(s.GetBuffer()), longer);
    // Appending its own text to itself reads the old buffer before freeing it.
    s.Append(s.GetBuffer());
    // The doubled text needs 160 + 1 characters and the capacity is 144, so this append is forced
    // to replace the buffer its source points into.
    EXPECT_EQ(std::string(s.GetBuffer()), longer + longer);
}

// Unlike CStringBuf, this class grows to exactly what the text needs, so the expected capacities
// are mostly length plus one for the terminator.
TEST(CUnicodeString, GrowthRules) {
    CUnicodeString d;
    EXPECT_EQ(d.Capacity(), 1);
    ASSERT_NE(d.GetBuffer(), nullptr);
    d.AppendChar('Z');
    EXPECT_EQ(d.Capacity(), 2);
    EXPECT_EQ(d.Length(), 1);
    EXPECT_EQ(d.GetBuffer()[0], 'Z');
    EXPECT_EQ(d.GetBuffer()[1], 0);

    // The cast selects the 16-bit constructor; a bare nullptr would fit the narrow one just as
    // well.
    CUnicodeString n(static_cast<const uint16_t*>(nullptr));
    EXPECT_EQ(n.GetBuffer(), nullptr);
    n.AppendChar('a');  // grows from no buffer to exactly 2
    EXPECT_EQ(n.Capacity(), 2);

    auto abc = W("abc");
    CUnicodeString s(abc.data());
    EXPECT_EQ(s.Capacity(), 4);  // length + grow step 1
    auto de = W("de");
    s.Append(de.data());
    EXPECT_EQ(s.Capacity(), 6);
    EXPECT_EQ(Narrow(s.GetBuffer()), "abcde");
    // The value is above 2147483647, so formatting it as a signed int would print a negative
    // number.
    s.AppendUnsigned(4000000000u);
    EXPECT_EQ(Narrow(s.GetBuffer()), "abcde4000000000");

    CUnicodeString wide("\xE9t\xE9");
    // Text built from a narrow string reports capacity 0 although it holds three units. The next
    // append therefore reallocates, to 3 + 1 characters plus the terminator = 5.
    EXPECT_EQ(wide.Capacity(), 0);
    EXPECT_EQ(wide.Length(), 3);
    EXPECT_EQ(wide.GetBuffer()[0], 0x00E9);
    wide.AppendChar('!');  // capacity 0 always reallocates
    EXPECT_EQ(wide.Capacity(), 5);

    CUnicodeString other;
    other = wide;
    EXPECT_TRUE(other.EqualsNoCase(wide));
    other = other;  // self-assignment keeps the text
    EXPECT_EQ(other.Length(), 4);
}

TEST(CUnicodeString, Queries) {
    CUnicodeString s("Volume [0-255]");
    int lo = -1, hi = -1;
    // Starting from -1 proves that both outputs are written, even where the result is 0.
    s.ParseRange(&lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 255);
    CUnicodeString none("Volume");
    // Without a bracket both outputs are reset to 0; hi still held 255 from the call before.
    none.ParseRange(&lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);
    CUnicodeString open("x [12");  // no "-" nor "]": stops at the end
    open.ParseRange(&lo, &hi);
    EXPECT_EQ(lo, 12);
    EXPECT_EQ(hi, 0);

    CUnicodeString name("Sound");
    // The two calls ask opposite questions: IsPrefixOfAscii whether this text begins the argument,
    // StartsWithAscii whether the argument begins this text.
    EXPECT_TRUE(name.IsPrefixOfAscii("Sound8Bit"));
    EXPECT_FALSE(name.IsPrefixOfAscii("Sou"));
    EXPECT_TRUE(name.StartsWithAscii("Sou"));
    EXPECT_FALSE(name.StartsWithAscii("Sound8Bit"));
    CUnicodeString high("\xE9");
    EXPECT_FALSE(high.StartsWithAscii("\xE9"));  // bytes above 127 match nothing
    CUnicodeString empty(static_cast<const uint16_t*>(nullptr));
    // With no buffer the answer is false even for the empty prefix, which would otherwise match
    // trivially.
    EXPECT_FALSE(empty.StartsWithAscii(""));
    EXPECT_FALSE(empty.IsPrefixOfAscii("x"));

    EXPECT_EQ(*name.CharAt(4), 'd');
    EXPECT_EQ(*name.CharAt(5), 0);
    // An index past the end yields a pointer to a zero unit, not null, so the caller can
    // dereference the result for a huge index or a string without a buffer.
    EXPECT_EQ(*name.CharAt(0xFFFFFFFFu), 0);
    EXPECT_EQ(*empty.CharAt(0), 0);

    CUnicodeString pair("key=value=x"), after;
    // The split is at the first separator, so the second '=' stays in the result.
    pair.GetTextAfter(after, '=');
    EXPECT_EQ(Narrow(after.GetBuffer()), "value=x");
    // A missing separator empties the output instead of leaving the "value=x" of the previous
    // call.
    pair.GetTextAfter(after, '#');
    EXPECT_EQ(after.Length(), 0);
    // Source and destination are the same object here, so the tail has to survive the overwriting
    // of its own text.
    pair.GetTextAfter(pair, '=');
    EXPECT_EQ(Narrow(pair.GetBuffer()), "value=x");

    CUnicodeString t("ab$");
    // One call removes at most the last character; the second finds 'b' at the end and changes
    // nothing.
    EXPECT_TRUE(t.RemoveTrailingChar('$'));
    EXPECT_FALSE(t.RemoveTrailingChar('$'));
    EXPECT_EQ(t.Length(), 2);
    EXPECT_FALSE(empty.RemoveTrailingChar('$'));

    CUnicodeString a("HeLLo"), b("hello"), c("help");
    EXPECT_TRUE(a.EqualsNoCase(b));
    EXPECT_TRUE(a.DiffersNoCase(c));
}

TEST(UnicodeHelpers, ToLowerTable) {
    // The rows sit on the edges of each range. 0xC0 to 0xDD move up by 32, which includes the sign
    // 0xD7, while 0xDE stays. From 0x100 to 0x176 an even unit maps to the next odd one; from
    // 0x179 to 0x17D it is the odd unit that maps to the next even one, with 0x178 and 0x17F left
    // alone.
    struct Row { uint16_t in, out; } rows[] = {
        {'A', 'a'}, {'Z', 'z'}, {'a', 'a'}, {'@', '@'}, {'[', '['},
        {0x80, 0xE7},  // 80 -> C7, then +32
        {0x81, 0xFC}, {0x8E, 0xE4}, {0x99, 0xF6}, {0x9A, 0xFC}, {0x86, 0x86}, {0x9B, 0x9B},
        {0x83, 0xE3}, {0x90, 0xEB},  // partners kept as stored names and files compare them
        {0xC0, 0xE0}, {0xD7, 0xF7}, {0xDD, 0xFD}, {0xDE, 0xDE}, {0xBF, 0xBF},
        {0x100, 0x101}, {0x101, 0x101}, {0x176, 0x177}, {0x177, 0x177},
        {0x179, 0x17A}, {0x17A, 0x17A}, {0x17D, 0x17E}, {0x178, 0x178}, {0x17F, 0x17F},
        {0x3000, 0x3000},
    };
    for (auto& r : rows) EXPECT_EQ(UnicodeToLower(r.in), r.out) << std::hex << r.in;
}

TEST(UnicodeHelpers, NumberParsingAndFormatting) {
    // Two minus signs cancel out, and a minus between digits negates the number while the digits
    // go on collecting: "1-2" gives -12. Any other character, a leading space included, ends the
    // parse.
    struct Row { const char* text; int atoi; } rows[] = {
        {"+12x", 12}, {"--5", 5}, {"-7", -7}, {"1-2", -12}, {"", 0}, {"abc", 0}, {" 5", 0}, {"007", 7},
    };
    for (auto& r : rows) EXPECT_EQ(UnicodeAtoi(W(r.text).data()), r.atoi) << r.text;
    EXPECT_EQ(UnicodeHexToInt(W("1aF").data()), 0x1AF);
    EXPECT_EQ(UnicodeHexToInt(W("-ff").data()), -255);
    EXPECT_EQ(UnicodeHexToInt(W("12g4").data()), 0x12);

    // The longest possible result is an int in base 2: 32 digits, a sign and the terminator make
    // 34 units.
    uint16_t out[40];
    // The smallest int is written as -2147483647 - 1 because 2147483648 is no int literal. It
    // needs its own row since its magnitude has no positive int. The base 36 rows count letters
    // from 10, so 24 is the letter at offset 14, 'o'.
    struct F { int v, base; const char* text; } fs[] = {
        {-45, 10, "-45"}, {0, 10, "0"}, {9, 10, "9"}, {10, 10, "10"}, {2147483647, 10, "2147483647"},
        {-2147483647 - 1, 10, "-2147483648"}, {255, 16, "ff"}, {5, 2, "101"},
        {24, 36, "o"}, {23, 36, "n"}, {22, 36, "m"}, {35, 36, "z"},
    };
    for (auto& f : fs) {
        UnicodeItoa(f.v, out, f.base);
        EXPECT_EQ(Narrow(out), f.text) << f.v << " base " << f.base;
    }
}

TEST(UnicodeHelpers, LineBreakRules) {
    const uint16_t ideo1 = 0x4E00, ideo2 = 0x4E8C;
    // The arguments are the characters before and after the possible break.
    EXPECT_TRUE(UnicodeCanBreakLine(ideo1, ideo2));
    EXPECT_FALSE(UnicodeCanBreakLine(ideo1, 0x3002));   // no break before the full stop
    EXPECT_FALSE(UnicodeCanBreakLine(0x300C, ideo1));   // no break after an opening bracket
    EXPECT_FALSE(UnicodeCanBreakLine('a', 'b'));
    EXPECT_TRUE(UnicodeCanBreakLine(ideo1, 0));
    EXPECT_FALSE(UnicodeCanBreakLine('a', 0));          // neither in the ranges
    EXPECT_TRUE(UnicodeCanBreakLine(ideo1, 'a'));
    EXPECT_FALSE(UnicodeCanBreakLine('(', ideo1));
    EXPECT_FALSE(UnicodeCanBreakLine(ideo1, ','));
    // Both ends of the syllable range count as breakable; 0xD7A4 in the next check lies one past
    // it.
    EXPECT_TRUE(UnicodeCanBreakLine(0xAC00, 0xD7A3));   // Hangul syllables
    EXPECT_FALSE(UnicodeCanBreakLine(0xD7A4, 'x'));
    EXPECT_TRUE(UnicodeCanBreakLine(0xF900, 0xFAFF));
    // The fullwidth currency signs bind to their neighbour: no break before 0xFFE0 and none after
    // 0xFFE5.
    EXPECT_FALSE(UnicodeCanBreakLine(ideo1, 0xFFE0));
    EXPECT_FALSE(UnicodeCanBreakLine(0xFFE5, ideo1));
}

TEST(UnicodeHelpers, CopyCompareAndWiden) {
    auto a = W("Apple"), b = W("apple"), c = W("apples");
    // The results are exactly -1, 0 or 1, not a difference of units. 'A' (0x41) sorts before 'a'
    // (0x61), and a text sorts before a longer one it begins.
    EXPECT_EQ(UnicodeStrCmp(a.data(), b.data()), -1);
    EXPECT_EQ(UnicodeStrCmp(b.data(), a.data()), 1);
    EXPECT_EQ(UnicodeStrCmp(b.data(), c.data()), -1);
    EXPECT_EQ(UnicodeStrICmp(a.data(), b.data()), 0);
    auto hi = U({0xFFFF}), lo = U({0x0001});
    EXPECT_EQ(UnicodeStrCmp(hi.data(), lo.data()), 1);  // unsigned comparison
    EXPECT_EQ(UnicodeStrNICmp(b.data(), c.data(), 5), 0);
    // The sixth unit compares the terminator of "apple" with the 's' of "apples".
    EXPECT_NE(UnicodeStrNICmp(b.data(), c.data(), 6), 0);
    EXPECT_EQ(UnicodeStrNICmp(a.data(), lo.data(), 0), 0);

    uint16_t dst[8];
    // The fill value makes any write past the copied units visible at dst[4].
    for (auto& u : dst) u = 0xAAAA;
    auto longer = W("abcdefghij");
    UnicodeStrNCpy(dst, longer.data(), 4);  // 3 units and the terminator, nothing beyond
    EXPECT_EQ(Narrow(dst), "abc");
    EXPECT_EQ(dst[4], 0xAAAA);
    // A count of 0 writes nothing, not even a terminator, so the earlier 'a' remains.
    UnicodeStrNCpy(dst, longer.data(), 0);
    EXPECT_EQ(dst[0], 'a');
    // Null on either side must be ignored; these two calls pass by returning at all.
    UnicodeStrNCpy(nullptr, longer.data(), 4);
    UnicodeStrNCpy(dst, nullptr, 4);

    uint16_t wide[16];
    UnicodeStrFromAscii(wide, "\xE9x");
    EXPECT_EQ(wide[0], 0x00E9);
    UnicodeStrFromAsciiSigned(wide, "\xE9");
    EXPECT_EQ(wide[0], 0x00E9);
    UnicodeStrCatAscii(wide, "\xFF");
    EXPECT_EQ(wide[1], 0x00FF);
    EXPECT_EQ(UnicodeStrLen(wide), 2);

    // 0x4E00 has the low byte 0x00 and 0x0141 the low byte 0x41, an 'A'. Plain narrowing is thus
    // cut short after the first letter, while the filtered version drops both units whole.
    auto mixed = U({'a', 0x4E00, 'b', 0x0141, 0});
    char narrow[8];
    UnicodeStrToAscii(narrow, mixed.data());
    EXPECT_EQ(static_cast<unsigned char>(narrow[1]), 0x00);  // low byte of 0x4E00 ends the text
    UnicodeStrToAsciiFiltered(narrow, mixed.data());
    EXPECT_STREQ(narrow, "ab");

    // The caller owns the copy and releases it with delete[].
    uint16_t* dup = UnicodeStrDup(c.data());
    EXPECT_EQ(UnicodeStrCmp(dup, c.data()), 0);
    delete[] dup;
    EXPECT_TRUE(UnicodeIsSpace(' '));
    EXPECT_FALSE(UnicodeIsSpace('\t'));
    EXPECT_TRUE(UnicodeIsDigit('0'));
    EXPECT_FALSE(UnicodeIsDigit(0xFF10));
}

// An independent reference: lower-case both and take std::string::find.
int ReferenceFind(const std::string& p, const std::string& t) {
    // Takes its argument by value, so folding changes a copy. Only ASCII letters fold, which is
    // enough for the alphabet of the random rounds.
    auto lower = [](std::string s) {
        for (auto& c : s)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        return s;
    };
    auto pos = lower(t).find(lower(p));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

TEST(TextSearch, StrFindNoCase) {
    EXPECT_EQ(StrFindNoCase("LORD", "the lord"), 4);
    EXPECT_EQ(StrFindNoCase("lady", "the lord"), -1);
    EXPECT_EQ(StrFindNoCase("", "the lord"), 0);
    EXPECT_EQ(StrFindNoCase("", ""), 0);
    EXPECT_EQ(StrFindNoCase("the lords", "the lord"), -1);
    EXPECT_EQ(StrFindNoCase(nullptr, "x"), -1);
    EXPECT_EQ(StrFindNoCase("x", nullptr), -1);
    // The text starts with "aba" and fails on the fourth letter; a shift that is too long would
    // jump over the match at 3.
    EXPECT_EQ(StrFindNoCase("abab", "abaabab"), 3);
    EXPECT_EQ(StrFindNoCase("aa", "aaaa"), 0);  // the first occurrence

    // Random texts over a small alphabet, long patterns past the good-suffix table included.
    std::mt19937 rng(7);
    // Letters in both cases make folding matter, and so few symbols make partial matches frequent.
    // The fixed seed repeats the same rounds on every run.
    const char alphabet[] = "abAB c";
    for (int round = 0; round < 3000; ++round) {
        int n = static_cast<int>(rng() % 40), m = 1 + static_cast<int>(rng() % 6);
        // Every hundredth round uses 300 characters of text and a pattern of 101 to 150.
        if (round % 100 == 0) { n = 300; m = 101 + static_cast<int>(rng() % 50); }
        std::string t, p;
        for (int i = 0; i < n; ++i) t.push_back(alphabet[rng() % 6]);
        // About half of the rounds cut the pattern out of the text, so a match surely exists. The
        // test n >= m must come first: it keeps the modulus n - m + 1 at 1 or more.
        if (n >= m && rng() % 2) p = t.substr(rng() % (n - m + 1), m);
        else for (int i = 0; i < m; ++i) p.push_back(alphabet[rng() % 6]);
        ASSERT_EQ(StrFindNoCase(p.c_str(), t.c_str()), ReferenceFind(p, t)) << p << " in " << t;
    }
}

TEST(TextSearch, UnicodeFindNoCase) {
    auto t = W("Greetings from the LORD of \xC9ldra");
    EXPECT_EQ(UnicodeFindNoCase(W("lord").data(), t.data()), 19);
    EXPECT_EQ(UnicodeFindNoCase(W("\xE9LDRA").data(), t.data()), 27);  // folds Latin-1 too
    EXPECT_EQ(UnicodeFindNoCase(W("").data(), t.data()), 0);
    EXPECT_EQ(UnicodeFindNoCase(W("zzz").data(), t.data()), -1);
    auto cjk = U({0x4E00, 0x4E8C, 0x4E09, 0x4E8C, 0x4E09});
    auto pat = U({0x4E8C, 0x4E09});
    // The result counts 16-bit units, and the pattern also occurs at 3, so 1 is the first match.
    EXPECT_EQ(UnicodeFindNoCase(pat.data(), cjk.data()), 1);
    // The table entries of one call do not leak into the next.
    EXPECT_EQ(UnicodeFindNoCase(W("ab").data(), W("xxab").data()), 2);
    EXPECT_EQ(UnicodeFindNoCase(W("cd").data(), W("xxabcd").data()), 4);
    std::string longText(250, 'a');
    longText += "b";
    std::string longPat(120, 'a');
    longPat += "b";
    // The text has 251 units and the pattern 121. Its final 'b' can only meet the text's last
    // unit, so the match starts at 251 - 121 = 130.
    EXPECT_EQ(UnicodeFindNoCase(W(longPat.c_str()).data(), W(longText.c_str()).data()), 130);
}

TEST(TextHelpers, TextBeforeParenthesis) {
    EXPECT_STREQ(TextBeforeParenthesis("Heal (x)"), "Heal");
    // The cut falls one character before the parenthesis, to drop the space, or one before the end
    // when there is none, so a plain "Heal" loses its last letter.
    EXPECT_STREQ(TextBeforeParenthesis("Heal"), "Hea");
    EXPECT_STREQ(TextBeforeParenthesis(""), "");
    EXPECT_STREQ(TextBeforeParenthesis(nullptr), "");
    EXPECT_STREQ(TextBeforeParenthesis("(x)"), "");
    std::string huge(500, 'n');
    huge += " (words)";
    const char* cut = TextBeforeParenthesis(huge.c_str());
    EXPECT_EQ(std::string(cut), std::string(79, 'n'));  // fits the 80-byte buffer
}

TEST(TextHelpers, PointerChecksAndRegistry) {
    int x = 0;
    EXPECT_TRUE(IsValidPointer(&x));
    EXPECT_FALSE(IsValidPointer(nullptr));
    EXPECT_FALSE(IsValidPointer(reinterpret_cast<void*>(kFreedMemoryFill)));
    PointerRegistry reg;
    // Both nodes come from new while x lives on the stack, so Clear must not free what a node
    // points to.
    reg.head = new PointerRegistry::Node{&x, nullptr, new PointerRegistry::Node{&x, nullptr, nullptr}};
    reg.Clear();
    EXPECT_EQ(reg.head, nullptr);
}

} // namespace
