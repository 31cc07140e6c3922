/*
 * Walks a big-endian tree of FORMs and chunks held in memory, keeping one read position and a
 * stack of the items entered so far. Entering an item checks its tag and size against the
 * innermost open item, pushes it and moves past its header; leaving it pops the entry and jumps to
 * the item's end, however much was read. Enters and exits must therefore be paired, innermost
 * first. The string and integer reads work only inside an entered item and stop at its end.
 * Failures go through one reporter that prints the stack as a path.
 */
#include "Iff.h"

#include "core/NVReport.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {
// The reader's own source file, named in its "no current data" report.
const char* const kSourceFile = "Iff.cpp";

// Each byte is widened to unsigned before its shift: a byte of 0x80 or more moved up by 24 as a
// plain int would not fit a signed 32-bit value.
uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
// A tag byte as it goes into a report line: the line must stay one line of text.
char shown(uint8_t c) { return c >= 0x20 && c < 0x7F ? char(c) : '?'; }
// Needs room for five characters: four from the tag, top byte first, then the terminator.
void tagText(IffTag tag, char out[5]) {
    out[0] = shown(uint8_t(tag >> 24));
    out[1] = shown(uint8_t(tag >> 16));
    out[2] = shown(uint8_t(tag >> 8));
    out[3] = shown(uint8_t(tag));
    out[4] = 0;
}
} // namespace

// The image is borrowed, not copied, so it must outlive the reader. A null image leaves all three
// pointers null whatever the length, and hasData() then makes the tests and enters fail.
Iff::Iff(const void* image, size_t imageLength) {
    stackCapacity = 64;
    stack = new StackEntry[size_t(stackCapacity)]();
    depth = 0;
    data = static_cast<const uint8_t*>(image);
    current = data;
    dataEnd = data ? data + imageLength : nullptr;
}

Iff::~Iff() {
    delete[] fileName;
    delete[] stack;
    fileName = nullptr;
    stack = nullptr;
    data = current = dataEnd = nullptr;
    depth = stackCapacity = 0;
    lastFormSize = lastChunkSize = 0;
}

// Keeps its own copy, so the caller's string may go away afterwards. Null clears the name, which
// reportError then prints as empty text.
void Iff::setFileName(const char* name) {
    delete[] fileName;
    fileName = nullptr;
    if (!name) return;
    size_t n = std::strlen(name);
    fileName = new char[n + 1];
    std::memcpy(fileName, name, n + 1);
}

bool Iff::hasData() const {
    if (current) return true;
    NVReport::fatal("FILE:%s, Function:Iff::isForm: no current data!\n", kSourceFile);
    return false;
}

// The size field does not count the 8 bytes of tag and size, hence the 8. The cast back to
// unsigned keeps a size of 0x80000000 or more from moving the end backwards.
const uint8_t* Iff::itemEnd(const StackEntry& e) const { return e.start + 8 + uint32_t(e.size); }

const uint8_t* Iff::limit() const { return depth > 0 ? itemEnd(stack[depth - 1]) : dataEnd; }

// Bounded by the image and not by the entered item. 0 means that fewer than four bytes remain, or
// that the four bytes there are all zero.
IffTag Iff::getCurrentTag() const {
    if (!current || current > dataEnd || dataEnd - current < 4) return 0;
    return be32(current);
}

// Bytes outside the image come out as blanks, so an error report can be made at the very end of a
// file: with only "AB" left the result is "AB" and two spaces.
void Iff::fourChars(const uint8_t* p, char out[5]) const {
    for (int i = 0; i < 4; ++i) out[i] = p && p + i < dataEnd && p >= data ? shown(p[i]) : ' ';
    out[4] = 0;
}

// Tag 0 accepts a FORM of whatever type. Twelve bytes are needed because the type follows the tag
// and the size, at offset 8.
bool Iff::isForm(IffTag tag) const {
    if (!hasData()) return false;
    if (current > limit() || limit() - current < 12) return false;
    if (be32(current) != TAG_FORM) return false;
    return tag == 0 || be32(current + 8) == tag;
}

bool Iff::isChunk(IffTag tag) const {
    if (!hasData()) return false;
    return tag != 0 && getCurrentTag() == tag;
}

bool Iff::push(const uint8_t* start, int32_t size, const uint8_t* nameBytes) {
    // A full stack doubles, 64 entries to 128 and so on, so nesting has no fixed limit. Growing
    // moves the array, which is why the reference to the new entry is taken only afterwards.
    if (depth == stackCapacity) {
        StackEntry* grown = new StackEntry[size_t(stackCapacity) * 2]();
        std::memcpy(grown, stack, sizeof(StackEntry) * size_t(stackCapacity));
        delete[] stack;
        stack = grown;
        stackCapacity *= 2;
    }
    StackEntry& e = stack[depth];
    e.start = start;
    e.size = size;
    std::memcpy(e.name, nameBytes, 4);
    e.name[4] = 0;
    depth++;
    return true;
}

// On failure neither the position nor the stack changes, so the caller may still try something
// else at the same place. On success the stack entry is named after the FORM's type, which tells
// more in an error path than "FORM" would.
bool Iff::enterForm(IffTag tag) {
    if (!hasData()) return false;
    char t[5];
    tagText(tag, t);
    char text[96];
    const uint8_t* lim = limit();
    bool header = current <= lim && lim - current >= 12;
    if (!header || be32(current) != TAG_FORM || (tag != 0 && be32(current + 8) != tag)) {
        std::snprintf(text, sizeof text, "Cannot enter FORM '%s'", t);
        reportError("bool Iff::enterForm (IffTag tag)", text, true);
        return false;
    }
    uint32_t size = be32(current + 4);
    // The FORM must hold its type and lie inside the item (or image) that holds it.
    if (size < 4 || size > uint32_t(lim - current) - 8) {
        std::snprintf(text, sizeof text, "Cannot enter FORM '%s': size %u does not fit", t, size);
        reportError("bool Iff::enterForm (IffTag tag)", text, true);
        return false;
    }
    lastFormSize = int32_t(size);
    push(current, int32_t(size), current + 8);
    // The type counts as part of the size: a FORM of size 20 ends 28 bytes after its tag, and 16
    // bytes are left once these 12 are passed.
    current += 12;
    return true;
}

bool Iff::enterChunk(IffTag tag) {
    if (!hasData()) return false;
    char t[5];
    tagText(tag, t);
    char text[96];
    const uint8_t* lim = limit();
    bool header = current <= lim && lim - current >= 8;
    // Tag 0 is refused outright, as it would otherwise match four zero bytes in the image.
    if (tag == 0 || !header || be32(current) != tag) {
        std::snprintf(text, sizeof text, "Cannot enter CHUNK '%s'", t);
        reportError("bool Iff::enterChunk (IffTag tag)", text, true);
        return false;
    }
    uint32_t size = be32(current + 4);
    // The header test above guarantees at least 8 bytes, so the subtraction cannot wrap. With 100
    // bytes left in the holder, the largest size accepted is 92.
    if (size > uint32_t(lim - current) - 8) {
        std::snprintf(text, sizeof text, "Cannot enter CHUNK '%s': size %u does not fit", t, size);
        reportError("bool Iff::enterChunk (IffTag tag)", text, true);
        return false;
    }
    lastChunkSize = int32_t(size);
    push(current, int32_t(size), current);
    current += 8;
    return true;
}

// The tag serves only the report for an empty stack; it is not compared with the entry being left.
// With mustBeFullyRead at 1 unread data is reported, but the chunk is left all the same and the
// result is true.
bool Iff::exitChunk(IffTag tag, int mustBeFullyRead) {
    char t[5];
    tagText(tag, t);
    if (depth <= 0) {
        char text[96];
        if (tag)
            std::snprintf(text, sizeof text, "depth <= 0. Cannot exit CHUNK '%s'", t);
        else
            std::snprintf(text, sizeof text, "depth <= 0. Cannot exit CHUNK");
        reportError("bool Iff::exitChunk (IffTag tag)", text, true);
        return false;
    }
    const StackEntry& e = stack[depth - 1];
    const uint8_t* end = itemEnd(e);
    if (mustBeFullyRead == 1 && current != end) reportError("bool Iff::exitChunk (IffTag tag)", "extra data in CHUNK", true);
    // Size and end are taken out before the entry is wiped, since e refers to that same entry.
    int32_t size = e.size;
    std::memset(&stack[depth - 1], 0, sizeof(StackEntry));
    depth--;
    current = end;
    // The pad byte of an odd chunk, when the holder has room for it (a file may end without it).
    if ((size & 1) && limit() > end) current = end + 1;
    return true;
}

// Unread contents are passed over without a report, and no pad byte is added here, unlike in
// exitChunk.
bool Iff::exitForm(IffTag tag) {
    if (depth <= 0) {
        char t[5];
        tagText(tag, t);
        char text[96];
        if (tag)
            std::snprintf(text, sizeof text, "depth <= 0. Cannot exit FORM '%s'", t);
        else
            std::snprintf(text, sizeof text, "depth <= 0. Cannot exit FORM");
        reportError("bool Iff::exitForm (IffTag tag)", text, true);
        return false;
    }
    const uint8_t* end = itemEnd(stack[depth - 1]);
    std::memset(&stack[depth - 1], 0, sizeof(StackEntry));
    depth--;
    current = end;
    return true;
}

bool Iff::skipItem() {
    // FORMs have to be tried first: enterChunk would also accept the tag "FORM" and treat the
    // whole item as a plain chunk.
    if (isForm(0)) return enterForm(0) && exitForm(0);
    IffTag tag = getCurrentTag();
    return enterChunk(tag) && exitChunk(tag);
}

// False when nothing is entered, so a loop on it needs an open item to come to an end.
bool Iff::atEndOfForm() const { return depth >= 1 && current >= itemEnd(stack[depth - 1]); }

unsigned int Iff::charsLeft() const {
    if (depth <= 0) {
        reportError("unsigned int Iff::charsLeft (void)", "depth <= 0", true);
        return 0;
    }
    // Measured to the end of the innermost item only, and 0 rather than negative once the position
    // is at or past that end.
    const uint8_t* end = itemEnd(stack[depth - 1]);
    return current < end ? unsigned(end - current) : 0u;
}

bool Iff::readString(char* dest, size_t destSize) {
    if (depth <= 0) {
        charsLeft(); // its report
        if (dest && destSize) dest[0] = 0;
        return false;
    }
    // A string needs only its terminator inside the item: a short text at the end of a chunk
    // (a two-letter country name, an empty text) is as valid as a long one.
    unsigned left = charsLeft();
    if (left < 1) {
        reportError("void Iff::readString", "At end of CHUNK. Not enough data ?", true);
        if (dest && destSize) dest[0] = 0;
        return false;
    }
    // The search stops at the item's end, so a missing terminator cannot lead it into the next
    // item.
    const void* nul = std::memchr(current, 0, left);
    if (!nul) {
        reportError("void Iff::readString", "String does not end inside CHUNK.", true);
        if (dest && destSize) dest[0] = 0;
        return false;
    }
    size_t n = size_t(static_cast<const uint8_t*>(nul) - current) + 1; // with the terminator
    bool fits = dest && n <= destSize;
    if (fits) {
        std::memcpy(dest, current, n);
    } else {
        // A text that does not fit is cut to destSize - 1 characters and terminated: "LONDON" in a
        // buffer of 4 gives "LON".
        if (dest && destSize) {
            std::memcpy(dest, current, destSize - 1);
            dest[destSize - 1] = 0;
        }
        reportError("void Iff::readString", "String too long for its buffer; cut.", false);
    }
    // The whole text is passed even when it was cut or dest is null, so the next read starts at
    // the following field.
    current += n;
    return fits;
}

// A failed read returns 0 without moving, which a caller cannot tell from a stored 0 except by
// checking charsLeft() first. The bytes 01 02 00 00 give 513 by default and 16908288 with
// bigEndian set.
int32_t Iff::readInt32(int bigEndian) {
    if (depth <= 0) {
        charsLeft();
        return 0;
    }
    if (charsLeft() < 4) {
        reportError("int Iff::readInt32", "At end of CHUNK. Not enough data ?", true);
        return 0;
    }
    uint32_t v = bigEndian ? be32(current)
                           : uint32_t(current[0]) | (uint32_t(current[1]) << 8) | (uint32_t(current[2]) << 16) |
                                 (uint32_t(current[3]) << 24);
    current += 4;
    return int32_t(v);
}

void Iff::reportError(const char* function, const char* message, bool fatal) const {
    std::string line = "File:";
    line += fileName ? fileName : "";
    line += ", Path:";
    // The path runs from the outermost item to the innermost, such as "/DATA/LANG/INFO", so
    // reports must be made before the item concerned is left.
    for (int i = 0; i < depth; ++i) {
        line += "/";
        char n[5];
        for (int k = 0; k < 4; ++k) n[k] = shown(uint8_t(stack[i].name[k]));
        n[4] = 0;
        line += n;
    }
    line += ": ";
    line += message ? message : "";
    line += " Tag at current position = ";
    char cur[5];
    fourChars(current, cur);
    char quoted[16];
    std::snprintf(quoted, sizeof quoted, "'%s'.", cur);
    line += quoted;
    if (fatal)
        NVReport::fatal("%s %s\n", line.c_str(), function ? function : "");
    else
        NVReport::warning("%s %s\n", line.c_str(), function ? function : "");
}
