/*
 * Searches 8-bit and UTF-16 text without regard to case, and holds a few small text and pointer
 * helpers. Both finders settle null, empty and overlong patterns themselves, then share the same
 * templates: Boyer-Moore for up to 100 units, a plain scan beyond that. They differ in the fold
 * and in how the last-position table is kept. The tables are static and rebuilt for each search,
 * so two searches must not overlap.
 */
#include "core/TextHelpers.h"

#include "core/UnicodeHelpers.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kGoodSuffixEntries = 100;

// The unsigned result lets bytes above 127 index the 256-entry table without going negative.
inline unsigned char FoldByte(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + 32) : u;
}

// Plain left-to-right scan, for patterns too long for the good-suffix table.
template <typename Unit, typename Fold>
int NaiveFind(const Unit* p, int m, const Unit* t, int n, Fold fold) {
    for (int s = 0; s + m <= n; ++s) {
        int j = 0;
        while (j < m && fold(p[j]) == fold(t[s + j])) ++j;
        if (j == m) return s;
    }
    return -1;
}

// Boyer-Moore with the bad-character rule (lastPos gives the last index of a folded unit in
// the pattern, -1 when absent) and the good-suffix rule.
template <typename Unit, typename Fold, typename LastPos>
int BoyerMoore(const Unit* p, int m, const Unit* t, int n, Fold fold, LastPos lastPos) {
    // Indexes run from 0 to m, where m stands for the empty suffix, hence one entry more than the
    // longest pattern.
    static int border[kGoodSuffixEntries + 1];
    static int shift[kGoodSuffixEntries + 1];
    for (int i = 0; i <= m; ++i) shift[i] = 0;
    // Works from the pattern's end: border[i] is where the widest border of the suffix starting at
    // i begins. A mismatch to the left of a border fixes the shift for it.
    int i = m, j = m + 1;
    border[i] = j;
    while (i > 0) {
        while (j <= m && fold(p[i - 1]) != fold(p[j - 1])) {
            // Only the first value is kept; i falls as the loop runs, so later ones would be
            // larger and could skip a match.
            if (shift[j] == 0) shift[j] = j - i;
            j = border[j];
        }
        --i;
        --j;
        border[i] = j;
    }
    // Fills the entries still at 0 from the borders of the whole pattern. For "abab" the finished
    // shifts are 2, 2, 2, 4, 1.
    j = border[0];
    for (i = 0; i <= m; ++i) {
        if (shift[i] == 0) shift[i] = j;
        if (i == j) j = border[j];
    }
    int s = 0;
    while (s <= n - m) {
        int k = m - 1;
        while (k >= 0 && fold(p[k]) == fold(t[s + k])) --k;
        if (k < 0) return s;
        // The bad-character distance can be zero or negative when the unit's last place lies right
        // of k; the good-suffix shift is at least 1, so the search still moves on. A unit absent
        // from the pattern gives k + 1, which steps past it.
        s += std::max(shift[k + 1], k - lastPos(fold(t[s + k])));
    }
    return -1;
}

} // namespace

int StrFindNoCase(const char* pattern, const char* text) {
    if (!pattern || !text) return -1;
    int m = static_cast<int>(std::strlen(pattern));
    int n = static_cast<int>(std::strlen(text));
    if (m == 0) return 0;
    if (m > n) return -1;
    if (m > kGoodSuffixEntries) return NaiveFind(pattern, m, text, n, FoldByte);
    static int last[256];
    for (int& e : last) e = -1;
    // Later positions overwrite earlier ones, leaving the last index of each folded byte.
    for (int i = 0; i < m; ++i) last[FoldByte(pattern[i])] = i;
    return BoyerMoore(pattern, m, text, n, FoldByte, [](unsigned char c) { return last[c]; });
}

int UnicodeFindNoCase(const uint16_t* pattern, const uint16_t* text) {
    if (!pattern || !text) return -1;
    int m = UnicodeStrLen(pattern);
    int n = UnicodeStrLen(text);
    if (m == 0) return 0;
    if (m > n) return -1;
    if (m > kGoodSuffixEntries) return NaiveFind(pattern, m, text, n, UnicodeToLower);
    // Entries hold last index + 1 (0 = absent); only the pattern's entries are set, and they
    // are cleared again afterwards, so the 65536 entries need no full refill per call.
    static int lastPlusOne[65536];
    for (int i = 0; i < m; ++i) lastPlusOne[UnicodeToLower(pattern[i])] = i + 1;
    int found = BoyerMoore(pattern, m, text, n, UnicodeToLower,
                           [](uint16_t u) { return lastPlusOne[u] - 1; });
    // Must run on each path after the fill, since an entry left set would give the next search a
    // wrong shift.
    for (int i = 0; i < m; ++i) lastPlusOne[UnicodeToLower(pattern[i])] = 0;
    return found;
}

const char* TextBeforeParenthesis(const char* text) {
    static char result[80];
    result[0] = '\0';
    if (!text || !*text) return result;
    const char* paren = std::strchr(text, '(');
    size_t keep = paren ? static_cast<size_t>(paren - text) : std::strlen(text);
    // The test for 0 keeps the unsigned count from wrapping when the text begins with "(".
    keep = keep > 0 ? keep - 1 : 0;  // drop the character before "(" (or the last one)
    if (keep > sizeof result - 1) keep = sizeof result - 1;
    std::memcpy(result, text, keep);
    result[keep] = '\0';
    return result;
}

// Looks at the address value only and does not read the memory behind it.
bool IsValidPointer(const void* p) {
    uintptr_t v = reinterpret_cast<uintptr_t>(p);
    return v != 0 && v != kFreedMemoryFill;
}

PointerRegistry* pointerRegistry = nullptr;

// Frees the nodes, not the objects or owners they point to. The head ends null, so a second call,
// such as the destructor's, finds nothing to do.
void PointerRegistry::Clear() {
    while (head) {
        Node* next = head->next;
        delete head;
        head = next;
    }
}

void EmptyObjectHook(void*) {}
