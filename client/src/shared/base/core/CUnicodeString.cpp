#include "core/CUnicodeString.h"

#include "core/UnicodeHelpers.h"

#include <cstdio>
#include <cstring>

namespace {
const uint16_t kSharedTerminator = 0;

void CopyUnits(uint16_t* dst, const uint16_t* src, int n) {
    std::memmove(dst, src, static_cast<size_t>(n) * sizeof(uint16_t));
}
} // namespace

CUnicodeString::CUnicodeString() : buffer(new uint16_t[1]{0}), capacity(1) {}

CUnicodeString::CUnicodeString(const uint16_t* text) {
    if (text) *this = text;
}

CUnicodeString::CUnicodeString(const char* text) {
    if (!text) return;
    int n = static_cast<int>(std::strlen(text));
    buffer = new uint16_t[n + 1];
    UnicodeStrFromAscii(buffer, text);
    length = n;
    capacity = 0;  // the next growth reallocates
}

CUnicodeString::CUnicodeString(const CUnicodeString& other) {
    if (other.buffer) *this = other.buffer;
}

CUnicodeString::~CUnicodeString() { delete[] buffer; }

CUnicodeString& CUnicodeString::operator=(const uint16_t* text) {
    if (!text) {
        length = 0;
        if (buffer) buffer[0] = 0;
        return *this;
    }
    int n = UnicodeStrLen(text);
    if (capacity < n + 1) {
        uint16_t* fresh = new uint16_t[n + growStep];
        CopyUnits(fresh, text, n + 1);  // before the old buffer goes: the text may live there
        delete[] buffer;
        buffer = fresh;
        capacity = n + growStep;
    } else {
        CopyUnits(buffer, text, n + 1);
    }
    length = n;
    return *this;
}

CUnicodeString& CUnicodeString::operator=(const CUnicodeString& other) {
    if (this == &other) return *this;
    return *this = other.buffer;
}

uint16_t* CUnicodeString::Append(const uint16_t* text) {
    if (!text || !*text) return buffer;
    int n = UnicodeStrLen(text);
    if (capacity < length + n + 1) {
        uint16_t* fresh = new uint16_t[length + n + growStep];
        if (buffer) CopyUnits(fresh, buffer, length);
        CopyUnits(fresh + length, text, n + 1);
        delete[] buffer;
        buffer = fresh;
        capacity = length + n + growStep;
    } else {
        CopyUnits(buffer + length, text, n + 1);
    }
    length += n;
    return buffer;
}

void CUnicodeString::AppendUnsigned(uint32_t value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%u", value);
    uint16_t wide[16];
    UnicodeStrFromAscii(wide, digits);
    Append(wide);
}

CUnicodeString& CUnicodeString::AppendChar(uint16_t unit) {
    if (!buffer || capacity < length + 2) {
        uint16_t* fresh = new uint16_t[length + 2];
        if (buffer) CopyUnits(fresh, buffer, length);
        delete[] buffer;
        buffer = fresh;
        capacity = length + 2;
    }
    buffer[length++] = unit;
    buffer[length] = 0;
    return *this;
}

bool CUnicodeString::EqualsNoCase(const CUnicodeString& other) const {
    static const uint16_t empty = 0;
    return UnicodeStrICmp(buffer ? buffer : &empty, other.buffer ? other.buffer : &empty) == 0;
}

bool CUnicodeString::IsPrefixOfAscii(const char* text) const {
    if (!buffer || !text) return false;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    for (int i = 0; i < length; ++i) {
        if (s[i] == 0 || s[i] > 127 || buffer[i] != s[i]) return false;
    }
    return true;
}

bool CUnicodeString::StartsWithAscii(const char* text) const {
    if (!buffer || !text) return false;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    for (int i = 0; s[i]; ++i) {
        if (i >= length || s[i] > 127 || buffer[i] != s[i]) return false;
    }
    return true;
}

const uint16_t* CUnicodeString::CharAt(uint32_t index) const {
    if (buffer && index < static_cast<uint32_t>(length)) return buffer + index;
    return &kSharedTerminator;
}

void CUnicodeString::GetTextAfter(CUnicodeString& target, uint16_t c) const {
    static const uint16_t empty = 0;
    if (buffer) {
        for (int i = 0; i < length; ++i) {
            if (buffer[i] == c) {
                if (&target == this) {
                    // Shift in place: the source is our own buffer.
                    CopyUnits(buffer, buffer + i + 1, length - i);
                    target.length = length - i - 1;
                    return;
                }
                target = buffer + i + 1;
                return;
            }
        }
    }
    target = &empty;
}

void CUnicodeString::ParseRange(int* min, int* max) const {
    unsigned lo = 0, hi = 0;  // unsigned: a long run of units wraps instead of overflowing
    if (buffer) {
        const uint16_t* p = buffer;
        while (*p && *p != '[') ++p;
        if (*p == '[') {
            ++p;
            for (; *p && *p != '-'; ++p) lo = lo * 10u + (static_cast<unsigned>(*p) - 48u);
            if (*p == '-') ++p;
            for (; *p && *p != ']'; ++p) hi = hi * 10u + (static_cast<unsigned>(*p) - 48u);
        }
    }
    if (min) *min = static_cast<int>(lo);
    if (max) *max = static_cast<int>(hi);
}

bool CUnicodeString::RemoveTrailingChar(uint16_t unit) {
    if (!buffer || length == 0 || buffer[length - 1] != unit) return false;
    buffer[--length] = 0;
    return true;
}
