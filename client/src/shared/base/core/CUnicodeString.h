#pragma once
#include <cstdint>

// Growable UTF-16 text. It grows by exactly what is needed (grow step 1): its texts are
// mostly assigned once. A null buffer stands for the empty text.
class CUnicodeString {
public:
    CUnicodeString();
    explicit CUnicodeString(const uint16_t* text);
    explicit CUnicodeString(const char* text);
    CUnicodeString(const CUnicodeString& other);
    ~CUnicodeString();

    uint16_t* GetBuffer() const { return buffer; }
    int Length() const { return length; }
    int Capacity() const { return capacity; }

    CUnicodeString& operator=(const uint16_t* text);
    CUnicodeString& operator=(const CUnicodeString& other);
    uint16_t* Append(const uint16_t* text);
    CUnicodeString& operator+=(const CUnicodeString& other) {
        Append(other.buffer);
        return *this;
    }
    void AppendUnsigned(uint32_t value);
    CUnicodeString& AppendChar(uint16_t unit);

    bool EqualsNoCase(const CUnicodeString& other) const;
    bool DiffersNoCase(const CUnicodeString& other) const { return !EqualsNoCase(other); }
    bool IsPrefixOfAscii(const char* text) const;
    bool StartsWithAscii(const char* text) const;
    // The unit at the index, or a shared terminator when the index is outside the text.
    const uint16_t* CharAt(uint32_t index) const;
    void GetTextAfter(CUnicodeString& target, uint16_t c) const;
    void ParseRange(int* min, int* max) const;
    bool RemoveTrailingChar(uint16_t unit);

private:
    uint16_t* buffer = nullptr;
    int32_t length = 0;
    int32_t growStep = 1;
    int32_t capacity = 0;
};
