/*
 * Basic string work on zero-terminated 16-bit text: comparing, copying, converting to and from
 * bytes, folding case, reading and writing numbers, and finding line breaks. Two folds exist: the
 * comparisons change only A to Z, while UnicodeToLower also covers accented letters and old DOS
 * units, so the two can disagree on whether texts match. The appending functions find the end with
 * UnicodeStrLen and pass on to the copying ones. Writers other than UnicodeStrNCpy take no
 * destination size, so the caller must provide room for the terminator too.
 */
#include "core/UnicodeHelpers.h"

#include <cstring>

int UnicodeStrLen(const uint16_t* text) {
    if (!text) return 0;
    int n = 0;
    while (text[n]) ++n;
    return n;
}

int UnicodeStrCmp(const uint16_t* a, const uint16_t* b) {
    for (;; ++a, ++b) {
        // Orders by unit value. The terminator is the lowest value, so "ab" sorts before "abc".
        if (*a != *b) return *a < *b ? -1 : 1;
        if (!*a) return 0;
    }
}

static inline uint16_t FoldAsciiCapital(uint16_t u) { return (u >= 65 && u <= 90) ? u + 32 : u; }

int UnicodeStrICmp(const uint16_t* a, const uint16_t* b) {
    for (;; ++a, ++b) {
        uint16_t x = FoldAsciiCapital(*a), y = FoldAsciiCapital(*b);
        if (x != y) return x < y ? -1 : 1;
        if (!x) return 0;
    }
}

// Compares at most n units and stops early at a common terminator; n of 0 or less gives 0 without
// reading either text.
int UnicodeStrNICmp(const uint16_t* a, const uint16_t* b, int n) {
    for (int i = 0; i < n; ++i) {
        uint16_t x = FoldAsciiCapital(a[i]), y = FoldAsciiCapital(b[i]);
        if (x != y) return x < y ? -1 : 1;
        if (!x) return 0;
    }
    return 0;
}

void UnicodeStrCpy(uint16_t* dst, const uint16_t* src) {
    while ((*dst++ = *src++) != 0) {
    }
}

void UnicodeStrNCpy(uint16_t* dst, const uint16_t* src, int n) {
    if (!dst || !src || n <= 0) return;
    int i = 0;
    // Stops with i at n - 1 at the latest, leaving that place for the terminator: n = 4 turns
    // "Hello" into "Hel".
    for (; i < n - 1 && src[i]; ++i) dst[i] = src[i];
    dst[i] = 0;
}

uint16_t* UnicodeStrDup(const uint16_t* text) {
    if (!text) return nullptr;
    int n = UnicodeStrLen(text);
    uint16_t* copy = new uint16_t[n + 1];
    std::memcpy(copy, text, (static_cast<size_t>(n) + 1) * sizeof(uint16_t));
    return copy;
}

void UnicodeStrCat(uint16_t* dst, const uint16_t* src) { UnicodeStrCpy(dst + UnicodeStrLen(dst), src); }

void UnicodeStrFromAscii(uint16_t* dst, const char* src) {
    // Reading the bytes as unsigned makes 0xE9 widen to 0x00E9 instead of 0xFFE9 where char is
    // signed.
    const unsigned char* s = reinterpret_cast<const unsigned char*>(src);
    while ((*dst++ = *s++) != 0) {
    }
}

// Widens exactly as UnicodeStrFromAscii does, without sign extension.
void UnicodeStrFromAsciiSigned(uint16_t* dst, const char* src) { UnicodeStrFromAscii(dst, src); }

void UnicodeStrCatAscii(uint16_t* dst, const char* src) { UnicodeStrFromAscii(dst + UnicodeStrLen(dst), src); }

// Keeps the low byte of each unit, so 0x0141 becomes 0x41.
void UnicodeStrToAscii(char* dst, const uint16_t* src) {
    while ((*dst++ = static_cast<char>(*src++ & 0xFF)) != 0) {
    }
}

// Drops units of 128 and above instead of replacing them, so the result can be shorter than the
// source.
void UnicodeStrToAsciiFiltered(char* dst, const uint16_t* src) {
    for (; *src; ++src)
        if (*src < 128) *dst++ = static_cast<char>(*src);
    *dst = '\0';
}

bool UnicodeIsSpace(uint16_t unit) { return unit == 32; }
bool UnicodeIsDigit(uint16_t unit) { return unit >= 48 && unit <= 57; }

// Letters of the old DOS code page (units 128-154, widened bytes) to their Latin-1 partners.
// 0x83 and 0x90 keep the partners E3 and EB that names and stored files were compared with.
static const uint16_t kDosLetterPairs[20][2] = {
    {0x80, 0xC7}, {0x81, 0xFC}, {0x82, 0xE9}, {0x83, 0xE3}, {0x84, 0xE4}, {0x85, 0xE0}, {0x87, 0xE7},
    {0x88, 0xEA}, {0x89, 0xEB}, {0x8A, 0xE8}, {0x8B, 0xEF}, {0x8C, 0xEE}, {0x8E, 0xC4}, {0x90, 0xEB},
    {0x93, 0xF4}, {0x94, 0xF6}, {0x96, 0xFB}, {0x97, 0xF9}, {0x99, 0xD6}, {0x9A, 0xDC},
};

// The DOS partner is found first and then folded like any other unit: 0x80 becomes 0xC7, which the
// next step lowers to 0xE7.
uint16_t UnicodeToLower(uint16_t u) {
    for (const auto& pair : kDosLetterPairs) {
        if (pair[0] == u) {
            u = pair[1];
            break;
        }
    }
    if ((u >= 65 && u <= 90) || (u >= 192 && u <= 221)) return static_cast<uint16_t>(u + 32);
    // Setting the low bit takes an even unit to its odd neighbour and leaves odd ones alone: 256
    // gives 257, and 257 stays.
    if (u >= 256 && u <= 374) return static_cast<uint16_t>(u | 1);
    // Here the odd unit moves up to the even one: 377 gives 378, and 378 stays.
    if (u >= 377 && u <= 381) return static_cast<uint16_t>((u + 1) & ~1u);
    return u;
}

// Stops at the first unit that is neither digit nor sign, so "12ab" gives 12 and a leading space
// gives 0. Signs count wherever they stand before that, and each minus flips the result: "--5"
// gives 5.
int UnicodeAtoi(const uint16_t* text) {
    if (!text) return 0;
    int sign = 1;
    unsigned value = 0;  // wraps like the 32-bit original instead of overflowing
    for (; *text; ++text) {
        uint16_t u = *text;
        if (u == '-') sign = -sign;
        else if (u == '+') continue;
        else if (u >= '0' && u <= '9') value = value * 10u + (u - '0');
        else break;
    }
    return static_cast<int>(sign < 0 ? 0u - value : value);
}

// Reads signs as UnicodeAtoi does. "1F" gives 1 * 16 + 15 = 31, while "0x1F" gives 0 because the
// "x" ends the number.
int UnicodeHexToInt(const uint16_t* text) {
    if (!text) return 0;
    int sign = 1;
    unsigned value = 0;
    for (; *text; ++text) {
        uint16_t u = *text;
        if (u == '-') sign = -sign;
        else if (u == '+') continue;
        else if (u >= '0' && u <= '9') value = value * 16u + (u - '0');
        else if (u >= 'A' && u <= 'F') value = value * 16u + (u - 'A' + 10);
        else if (u >= 'a' && u <= 'f') value = value * 16u + (u - 'a' + 10);
        else break;
    }
    return static_cast<int>(sign < 0 ? 0u - value : value);
}

void UnicodeItoa(int value, uint16_t* dst, int base) {
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    if (base < 2 || base > 36) base = 10;
    unsigned magnitude = static_cast<unsigned>(value);
    if (value < 0) {
        *dst++ = '-';
        magnitude = 0u - magnitude;  // also right for the most negative value
    }
    // Base 2 needs the most digits, 32 for a 32-bit value. They come out lowest first and are then
    // copied backwards: -255 in base 16 is written as "-ff".
    uint16_t digits[33];
    int count = 0;
    // The body runs once even for 0, which is therefore written as "0".
    do {
        digits[count++] = static_cast<uint16_t>(kDigits[magnitude % static_cast<unsigned>(base)]);
        magnitude /= static_cast<unsigned>(base);
    } while (magnitude);
    while (count) *dst++ = digits[--count];
    *dst = 0;
}

static bool InCjkRange(uint16_t u) {
    return (u >= 0x3000 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF);
}

// Checked against the unit before a possible break. 0x0022 and 0x0027 stand in both tables, so no
// break is allowed on either side of them.
static const uint16_t kNoBreakAfter[22] = {
    0x0022, 0x0024, 0x0027, 0x0028, 0x005B, 0x005C, 0x007B, 0x00A3, 0x00A5, 0x3008, 0x300A,
    0x300C, 0x300E, 0x3010, 0x3014, 0xFF04, 0xFF08, 0xFF3B, 0xFF5B, 0xFF62, 0xFFE1, 0xFFE5,
};

static const uint16_t kNoBreakBefore[51] = {
    0x0021, 0x0022, 0x0025, 0x0027, 0x0029, 0x002C, 0x002E, 0x003A, 0x003B, 0x003F, 0x005D,
    0x007D, 0x00A2, 0x00B0, 0x2030, 0x2032, 0x2033, 0x2103, 0x3001, 0x3002, 0x3005, 0x3009,
    0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0x309B, 0x309C, 0x309D, 0x309E, 0x30FB, 0x30FD,
    0x30FE, 0xFF01, 0xFF05, 0xFF09, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D,
    0xFF61, 0xFF63, 0xFF64, 0xFF65, 0xFF9E, 0xFF9F, 0xFFE0,
};

// The length is taken from the array type, so a table can grow without a count to pass along.
template <size_t N>
static bool InTable(const uint16_t (&table)[N], uint16_t u) {
    for (uint16_t t : table)
        if (t == u) return true;
    return false;
}

// Offers a break only where at least one neighbour is in the CJK ranges; between two Latin letters
// the answer is false. 0x4E00 before 0x4E01 may break, but 0x300C before 0x4E00 and 0x4E00 before
// 0x3002 may not.
bool UnicodeCanBreakLine(uint16_t prev, uint16_t next) {
    if (!InCjkRange(prev) && !InCjkRange(next)) return false;
    // A zero on one side of a CJK unit allows the break without consulting the tables.
    if (prev == 0 || next == 0) return true;
    if (InTable(kNoBreakAfter, prev)) return false;
    if (InTable(kNoBreakBefore, next)) return false;
    return true;
}
