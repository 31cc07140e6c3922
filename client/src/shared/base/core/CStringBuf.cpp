#include "core/CStringBuf.h"

#include <cstdio>
#include <cstring>

CStringBuf::CStringBuf() = default;

CStringBuf::CStringBuf(const char* text) {
    if (!text) return;
    int n = static_cast<int>(std::strlen(text));
    capacity = n + growStep;
    buffer = new char[capacity];
    std::memcpy(buffer, text, static_cast<size_t>(n) + 1);
    length = n;
}

CStringBuf::~CStringBuf() { delete[] buffer; }

CStringBuf& CStringBuf::operator=(const char* text) {
    if (!text) {
        length = 0;
        if (buffer) buffer[0] = '\0';
        return *this;
    }
    int n = static_cast<int>(std::strlen(text));
    if (capacity < n + 1) {
        // The text may live inside the old buffer: copy before freeing it.
        char* fresh = new char[n + growStep];
        std::memcpy(fresh, text, static_cast<size_t>(n) + 1);
        delete[] buffer;
        buffer = fresh;
        capacity = n + growStep;
    } else {
        std::memmove(buffer, text, static_cast<size_t>(n) + 1);
    }
    length = n;
    return *this;
}

char* CStringBuf::Append(const char* text) {
    if (!text || !*text) return buffer;
    int n = static_cast<int>(std::strlen(text));
    if (length + n + 1 > capacity) {
        char* fresh = new char[length + n + growStep];
        if (buffer && length > 0) std::memcpy(fresh, buffer, static_cast<size_t>(length));
        std::memcpy(fresh + length, text, static_cast<size_t>(n) + 1);
        delete[] buffer;
        buffer = fresh;
        capacity = length + n + growStep;
    } else {
        std::memmove(buffer + length, text, static_cast<size_t>(n) + 1);
    }
    length += n;
    return buffer;
}

void CStringBuf::AppendInt(int32_t value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    Append(digits);
}
