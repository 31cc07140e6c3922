#pragma once
#include <cstdint>

// Growable 8-bit text. A never-assigned object has no buffer; a null buffer is the empty text.
// Growth reserves 64 characters beyond what is needed, so repeated appends stay cheap.
class CStringBuf {
public:
    CStringBuf();
    explicit CStringBuf(const char* text);
    ~CStringBuf();
    CStringBuf(const CStringBuf&) = delete;
    CStringBuf& operator=(const CStringBuf&) = delete;

    char* GetBuffer() const { return buffer; }
    int Length() const { return length; }
    int Capacity() const { return capacity; }

    CStringBuf& operator=(const char* text);
    char* Append(const char* text);
    CStringBuf& operator+=(const char* text) {
        Append(text);
        return *this;
    }
    void AppendInt(int32_t value);

private:
    char* buffer = nullptr;
    int32_t length = 0;
    int32_t growStep = 64;
    int32_t capacity = 0;
};
