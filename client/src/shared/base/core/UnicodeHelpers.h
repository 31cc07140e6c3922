#pragma once
#include <cstdint>

// Helpers on NUL-terminated UTF-16 text (one 16-bit unit per character, no surrogates).
// 8-bit text is widened by giving each byte the code unit of the same value (0 to 255).

int UnicodeStrLen(const uint16_t* text);
int UnicodeStrCmp(const uint16_t* a, const uint16_t* b);
int UnicodeStrICmp(const uint16_t* a, const uint16_t* b);
int UnicodeStrNICmp(const uint16_t* a, const uint16_t* b, int n);
void UnicodeStrCpy(uint16_t* dst, const uint16_t* src);
// Copies at most n - 1 units and always terminates inside the n units of the destination, so
// n is the destination's size in units; n <= 0 writes nothing.
void UnicodeStrNCpy(uint16_t* dst, const uint16_t* src, int n);
// A copy in a new block of length + 1 units (free it with delete[]); null for a null text.
uint16_t* UnicodeStrDup(const uint16_t* text);
void UnicodeStrCat(uint16_t* dst, const uint16_t* src);
void UnicodeStrFromAscii(uint16_t* dst, const char* src);
void UnicodeStrFromAsciiSigned(uint16_t* dst, const char* src);
void UnicodeStrCatAscii(uint16_t* dst, const char* src);
void UnicodeStrToAscii(char* dst, const uint16_t* src);
void UnicodeStrToAsciiFiltered(char* dst, const uint16_t* src);

bool UnicodeIsSpace(uint16_t unit);
bool UnicodeIsDigit(uint16_t unit);
uint16_t UnicodeToLower(uint16_t unit);
int UnicodeAtoi(const uint16_t* text);
int UnicodeHexToInt(const uint16_t* text);
// Writes the value in the base (2 to 36; any other base is taken as 10). The destination
// needs 12 units in base 10 and at most 34 in base 2.
void UnicodeItoa(int value, uint16_t* dst, int base);
bool UnicodeCanBreakLine(uint16_t prev, uint16_t next);

// Widened 8-bit literal, for tests and built-in texts.
template <int N>
struct UnicodeLiteral {
    uint16_t units[N];
    constexpr UnicodeLiteral(const char (&s)[N]) : units{} {
        for (int i = 0; i < N; ++i) units[i] = static_cast<unsigned char>(s[i]);
    }
    const uint16_t* get() const { return units; }
};
