/*
 * Replaces listed words in a text with punctuation marks, in place and ignoring case. The UTF-16
 * function does the searching; the 8-bit one widens its bytes, calls it and narrows the result,
 * and the mixed one runs both in turn. The word list is read from CApp on each call, and a null
 * text is ignored.
 */
#include "comms/ObscenityFilter.h"

#include "core/CApp.h"
#include "core/TextHelpers.h"

#include <cstring>
#include <vector>

namespace {
// Picked by the character's value modulo 7, so the case of a letter changes its mark: 'a' is 97
// and gives '*', 'A' is 65 and gives '#'.
constexpr char kMask[] = "!@#$%&*";

size_t Length16(const uint16_t* text) {
    size_t n = 0;
    while (text[n]) ++n;
    return n;
}
bool IsHigh(uint16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(uint16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// True when the occurrence starts on the second unit or ends on the first unit of a pair.
bool SplitsPair(const uint16_t* text, const uint16_t* hit, size_t len) {
    if (hit > text && IsLow(hit[0]) && IsHigh(hit[-1])) return true;
    return IsHigh(hit[len - 1]) && IsLow(hit[len]);
}
} // namespace

void MaskObsceneWordsUnicode(uint16_t* text) {
    if (!text) return;
    // Holds for the whole loop over the words, as masking never writes a zero and so never moves
    // the end.
    const size_t total = Length16(text);
    const int count = CApp::numObsceneWords < 0 ? 0
                      : CApp::numObsceneWords > CApp::kMaxObsceneWords ? CApp::kMaxObsceneWords
                                                                      : CApp::numObsceneWords;
    for (int w = 0; w < count; ++w) {
        uint16_t word[CApp::kObsceneWordUnits];
        std::memcpy(word, CApp::obsceneWords[w], sizeof word);
        word[CApp::kObsceneWordUnits - 1] = 0; // a stored entry without its terminator ends here
        const size_t len = Length16(word);
        if (len == 0) continue;
        // Searching on after each masked occurrence ends even when the mask equals the word.
        size_t from = 0;
        while (from + len <= total) {
            const int at = UnicodeFindNoCase(word, text + from);
            if (at < 0) break;
            uint16_t* hit = text + from + static_cast<size_t>(at);
            if (SplitsPair(text, hit, len)) { // half of a character is not masked
                // Steps one unit only, so that an occurrence overlapping the rejected one is still
                // found.
                from += static_cast<size_t>(at) + 1;
                continue;
            }
            for (size_t i = 0; i < len; ++i) hit[i] = static_cast<uint16_t>(kMask[hit[i] % 7]);
            from += static_cast<size_t>(at) + len;
        }
    }
}

void MaskObsceneWords(char* text) {
    if (!text) return;
    const size_t n = std::strlen(text);
    std::vector<uint16_t> wide(n + 1, 0);
    for (size_t i = 0; i < n; ++i) wide[i] = static_cast<unsigned char>(text[i]);
    MaskObsceneWordsUnicode(wide.data());
    for (size_t i = 0; i < n; ++i) text[i] = static_cast<char>(wide[i] & 0xFF);
}

void MaskObsceneText(uint16_t* text) {
    if (!text) return;
    const size_t n = Length16(text);
    std::vector<char> narrow(n + 1, 0);
    // One blank for each unit from 128 up keeps the indices of both buffers equal. A listed word
    // with a blank in it can match there, so the copy back skips those units.
    for (size_t i = 0; i < n; ++i) narrow[i] = text[i] < 128 ? static_cast<char>(text[i]) : ' ';
    std::vector<char> masked(narrow);
    MaskObsceneWords(masked.data());
    for (size_t i = 0; i < n; ++i)
        if (text[i] < 128 && masked[i] != narrow[i]) text[i] = static_cast<unsigned char>(masked[i]);
    MaskObsceneWordsUnicode(text);
}
