#pragma once
#include <cstddef>
#include <cstdint>

// Four characters, the first in the most significant byte ("DATA" has 'D' on top). 0: no tag.
using IffTag = uint32_t;

constexpr IffTag MakeIffTag(char a, char b, char c, char d) {
    return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) |
           uint32_t(uint8_t(d));
}
constexpr IffTag TAG_FORM = MakeIffTag('F', 'O', 'R', 'M');

// Reader of nested FORM/CHUNK files over an image the caller loaded (and frees after the
// reader is gone). Tags and item sizes are big-endian; integers inside chunks little-endian
// unless asked otherwise. Every item is checked against the item that holds it and against the
// image, so a bad file is reported (fatal, through reportError) instead of read past its end.
class Iff {
public:
    struct StackEntry {
        const uint8_t* start; // the item's tag
        int32_t size;         // its size field
        char name[5];         // FORM type or chunk tag, zero-terminated
    };

    Iff(const void* image, size_t imageLength);
    ~Iff();
    Iff(const Iff&) = delete;
    Iff& operator=(const Iff&) = delete;

    void setFileName(const char* name);

    IffTag getCurrentTag() const;
    const uint8_t* getCurrentPointer() const { return current; }
    bool isForm(IffTag tag) const;
    bool isChunk(IffTag tag) const;
    bool enterForm(IffTag tag);
    bool enterChunk(IffTag tag);
    bool exitChunk(IffTag tag, int mustBeFullyRead = 0);
    bool exitForm(IffTag tag);
    // Steps over the FORM or chunk at the current position (with its pad byte), as the readers
    // do with items they do not know.
    bool skipItem();
    bool atEndOfForm() const;
    unsigned int charsLeft() const;
    // Copies a NUL-terminated string, terminator included, into dest (destSize bytes). A string
    // that does not end inside the item, or does not fit, is reported and dest gets "".
    bool readString(char* dest, size_t destSize);
    int32_t readInt32(int bigEndian = 0);

    void reportError(const char* function, const char* message, bool fatal) const;

    int getDepth() const { return depth; }
    int getStackCapacity() const { return stackCapacity; }
    const StackEntry& getStackEntry(int i) const { return stack[i]; }

private:
    bool hasData() const; // false, with the reader's fatal report, when there is no image
    const uint8_t* itemEnd(const StackEntry& e) const;
    const uint8_t* limit() const; // end of the innermost entered item, else of the image
    bool push(const uint8_t* start, int32_t size, const uint8_t* nameBytes);
    void fourChars(const uint8_t* p, char out[5]) const;

    int32_t stackCapacity = 64;
    char* fileName = nullptr;
    const uint8_t* data = nullptr;
    const uint8_t* current = nullptr;
    int32_t lastFormSize = 0;
    int32_t lastChunkSize = 0;
    StackEntry* stack = nullptr;
    int32_t depth = 0;
    const uint8_t* dataEnd = nullptr;
};
