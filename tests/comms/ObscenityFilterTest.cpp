// The obscenity mask: case ignored, "!@#$%&*"[c % 7] per character, lengths kept, a word whose
// mask is itself ends, and surrogate pairs never cut in half.
#include "comms/ObscenityFilter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/CApp.h"

namespace {

void SetWords(std::initializer_list<std::u16string> words) {
    std::memset(CApp::obsceneWords, 0, sizeof CApp::obsceneWords);
    int i = 0;
    for (const std::u16string& w : words) {
        for (size_t k = 0; k < w.size(); ++k) CApp::obsceneWords[i][k] = w[k];
        ++i;
    }
    CApp::numObsceneWords = i;
}

std::u16string MaskedUnicode(std::u16string text) {
    MaskObsceneText(reinterpret_cast<uint16_t*>(text.data()));
    return text;
}

class ObscenityFilter : public ::testing::Test {
protected:
    void TearDown() override { SetWords({}); }
};

// 'd' 100 % 7 = 2 -> '#'; 'a' 97 % 7 = 6 -> '*'; 'r' 114 % 7 = 2 -> '#'; 'n' 110 % 7 = 5 -> '&'
// 'D' 68 % 7 = 5 -> '&'; 'A' 65 % 7 = 2 -> '#'; 'R' 82 % 7 = 5 -> '&'; 'N' 78 % 7 = 1 -> '@'
TEST_F(ObscenityFilter, EightBitTextMaskedInPlaceIgnoringCase) {
    SetWords({u"darn", u"", u"darn"});
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"oh darn it", "oh #*#& it"},
        {"DARN", "&#&@"},
        {"darndarn", "#*#&#*#&"},
        {"dar n", "dar n"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        MaskObsceneWords(text.data());
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST_F(ObscenityFilter, AWordThatIsItsOwnMaskIsMaskedOncePerOccurrence) {
    SetWords({u"@@"}); // '@' 64 % 7 = 1 -> '@'
    std::string text = "a @@ b @@@";
    MaskObsceneWords(text.data());
    EXPECT_EQ(text, "a @@ b @@@");
}

TEST_F(ObscenityFilter, UnicodeTextKeepsItsLengthAndItsPairs) {
    SetWords({u"darn", u"\U0001F4A9"});
    // 8-bit pass for the ASCII letters, then the UTF-16 pass; U+00E9 stays
    EXPECT_EQ(MaskedUnicode(u"\u00e9 Darn \u00e9"), u"\u00e9 &*#& \u00e9");
    // a listed pair is masked as a whole: 0xD83D % 7 = 1 -> '@', 0xDCA9 % 7 = 6 -> '*'
    EXPECT_EQ(MaskedUnicode(u"x\U0001F4A9y"), u"x@*y");
}

TEST_F(ObscenityFilter, HalfAPairIsNeverMasked) {
    SetWords({std::u16string(1, char16_t(0xDCA9)), std::u16string(1, char16_t(0xD83D))});
    const std::u16string text = u"a\U0001F4A9b";
    EXPECT_EQ(MaskedUnicode(text), text);
}

} // namespace
