/*
 * Judges whether a character name may be used, and moves password text into and out of a
 * reversible form. The name check stops at the first broken rule: character rules come first, then
 * the prefixes, then the word lists. Its searches go through StrFindNoCase, whose static tables
 * bind the check to the main thread. The two password methods undo each other and rewrite the
 * caller's buffer in place.
 */
#include "core/NameCheck.h"

#include "core/CApp.h"
#include "core/TextHelpers.h"

#include <cstring>

// A match at index 0 is enough, with no separator needed after it, so "Ladybird" is refused just
// as "Lady Ann" is.
const char* const kNameRefusedPrefixes[] = {"Lord", "Lady", "GM", "Counselor", "Seer", nullptr};

const char* const kNameTitleWords[] = {
    "Grandmaster", "Apprentice", "Warrior", "Mage", "Journeyman", "Expert", "Adept", "Master",
    "Elder", "Legendary", "Neophyte", "Novice", "Acolyte", "Squire", "Knight", "Paladin",
    "Sorcerer", "Wizard", "Warlock", "Ranger", "Archer", "Healer", "Alchemist", "Blacksmith",
    "Bard", "Tinker", "Scribe", "Shepherd",
    // the world's own figures (one of them has two spellings) and the game's initials
    "Caelith", "Morvayne", "Morvain", "NV",
    nullptr,
};

const char* const kNameReservedWords[] = {"Velcaster", "VWO", "invulnerable", "squelched", "frozen", nullptr};

const char* const kNameOffensiveWordsA[] = {
    "fuck", "fucker", "fucking", "shit", "shitty", "bitch", "bastard", "asshole", "arse", "arsehole",
    "cunt", "dick", "dickhead", "cock", "prick", "piss", "pissed", "wanker", "twat", "bollocks",
    "slut", "whore", "crap", nullptr,
};

const char* const kNameOffensiveWordsB[] = {
    "motherfucker", "bullshit", "dumbass", "jackass", "douche", "douchebag", "tits", "boobs",
    "penis", "vagina", "anus", "rectum", "scrotum", "testicle", "nipple", "horny", "porn",
    "rapist", "nazi", "pedo", "incest", nullptr,
};

namespace {
bool IsAsciiLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The word's first case-blind occurrence stands as a whole word of the name.
bool HoldsWholeWord(const char* name, size_t nameLength, const char* word) {
    // "Mage" in "Red Mage" is found at 4 and ends at 8, the name's length, with a space before it,
    // so it counts. In "Magenta" the match ends before an "n", so it does not.
    int at = StrFindNoCase(word, name);
    if (at < 0) return false;
    size_t end = static_cast<size_t>(at) + std::strlen(word);
    // Testing for position 0 first keeps name[at - 1] from reading before the text.
    bool startsWord = at == 0 || CApp::IsNameSeparatorChar(static_cast<unsigned char>(name[at - 1]));
    bool endsWord = end == nameLength || CApp::IsNameSeparatorChar(static_cast<unsigned char>(name[end]));
    return startsWord && endsWord;
}
} // namespace

bool CApp::IsNameSeparatorChar(int c) { return c == ' ' || c == '-' || c == '.' || c == '\''; }

bool CApp::IsIllegalNameChar(int c) { return !IsAsciiLetter(c) && !IsNameSeparatorChar(c); }

// Returns 1 for a refused name and 0 for an accepted one. The first-letter test also refuses the
// empty name, whose first character is the terminator.
int CApp::IsInvalidCharacterName(const char* name) {
    if (!name || !IsAsciiLetter(static_cast<unsigned char>(name[0]))) return 1;
    size_t n = std::strlen(name);
    for (size_t i = 0; i < n; ++i) {
        int c = static_cast<unsigned char>(name[i]);
        if (IsIllegalNameChar(c)) return 1;
        // Separators may not stand side by side: "O'Neil" passes, "O'-Neil" does not.
        if (IsNameSeparatorChar(c) && i + 1 < n && IsNameSeparatorChar(static_cast<unsigned char>(name[i + 1])))
            return 1;
    }
    for (const char* const* p = kNameRefusedPrefixes; *p; ++p)
        if (StrFindNoCase(*p, name) == 0) return 1;
    const char* const* lists[] = {kNameTitleWords, kNameReservedWords, kNameOffensiveWordsA, kNameOffensiveWordsB};
    for (const char* const* list : lists)
        for (const char* const* w = list; *w; ++w)
            if (HoldsWholeWord(name, n, *w)) return 1;
    return 0;
}

// The old reversible password form: printable characters (32 to 126) move a fixed distance up
// the range, wrapping from its top to its bottom; other characters stay.
namespace {
constexpr int kPrintableLow = 32, kPrintableCount = 95, kPasswordShift = 13;
}

// Shifted characters stay within 32 to 126, so no terminator can appear and the length is kept.
// "A" (65) gives 32 + (33 + 13) % 95 = 78, "N"; "z" (122) wraps, 32 + (90 + 13) % 95 = 40, "(".
void CApp::ScramblePassword(char* text) {
    if (!text) return;
    for (unsigned char* p = reinterpret_cast<unsigned char*>(text); *p; ++p)
        if (*p >= kPrintableLow && *p < kPrintableLow + kPrintableCount)
            *p = static_cast<unsigned char>(kPrintableLow + (*p - kPrintableLow + kPasswordShift) % kPrintableCount);
}

void CApp::UnscramblePassword(char* text) {
    if (!text) return;
    // The count is added before the shift is taken off because % on a negative int gives a
    // negative result. "(" (40) gives 32 + (8 + 95 - 13) % 95 = 122, "z" again.
    for (unsigned char* p = reinterpret_cast<unsigned char*>(text); *p; ++p)
        if (*p >= kPrintableLow && *p < kPrintableLow + kPrintableCount)
            *p = static_cast<unsigned char>(
                kPrintableLow + (*p - kPrintableLow + kPrintableCount - kPasswordShift) % kPrintableCount);
}
