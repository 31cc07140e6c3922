/*
 * Writes packets field by field into a caller's buffer and reads fields back, with multi-byte
 * values in big-endian order. Begin has to come first: it stores the id, and every later put looks
 * at that byte to find where the write position is kept. FinishForWire ends the building of a
 * variable packet, because the position is no longer readable in host order after it. PacketReader
 * works apart from this state, with its own position and failure flag.
 */
#include "net/PacketBuffer.h"

#include <cstring>

#include "net/PacketLengthTable.h"

uint16_t PacketBuffer::fixedWritePos = 1;

namespace {

uint16_t& FixedPos() { return PacketBuffer::fixedWritePos; }

// Copied with memcpy because packet + 1 need not be aligned for a uint16_t.
uint16_t ReadPos(const uint8_t* packet) {
    uint16_t pos;
    std::memcpy(&pos, packet + 1, 2);  // host order while the packet is being built
    return pos;
}

void WritePos(uint8_t* packet, uint16_t pos) { std::memcpy(packet + 1, &pos, 2); }

// Stores count bytes at the write position and advances it.
uint16_t Put(uint8_t* packet, const void* bytes, size_t count) {
    // The position counts from byte 0, so it is also the length so far: after Begin with a
    // variable id it is 3, and a 4-byte put fills bytes 3 to 6 and leaves 7. memmove lets the
    // source overlap the packet.
    if (PacketBuffer::IsVariable(packet[0])) {
        const uint16_t pos = ReadPos(packet);
        std::memmove(packet + pos, bytes, count);
        const auto next = static_cast<uint16_t>(pos + count);
        WritePos(packet, next);
        return next;
    }
    // A reference to the shared counter, so the advance lasts beyond this call; fields of two
    // fixed packets must not be written in turns.
    uint16_t& pos = FixedPos();
    std::memmove(packet + pos, bytes, count);
    pos = static_cast<uint16_t>(pos + count);
    return pos;
}

}  // namespace

bool PacketBuffer::IsVariable(uint8_t id) { return IsVariableLengthPacket(id); }

// Folds the table's -1 for an id without a record into 0.
uint16_t PacketBuffer::FixedLength(uint8_t id) {
    const int len = GetFixedPacketLength(id);
    return len > 0 ? static_cast<uint16_t>(len) : 0;
}

void PacketBuffer::Begin(uint8_t* packet, uint8_t id) {
    packet[0] = id;
    if (IsVariable(id)) {
        // Leaves room for the id and the 2-byte length field.
        WritePos(packet, 3);
    } else {
        fixedWritePos = 1;
    }
}

uint16_t PacketBuffer::PutByte(uint8_t* packet, uint8_t value) { return Put(packet, &value, 1); }

uint16_t PacketBuffer::PutInt16(uint8_t* packet, uint16_t value) {
    const uint8_t b[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    return Put(packet, b, 2);
}

uint16_t PacketBuffer::PutInt32(uint8_t* packet, uint32_t value) {
    const uint8_t b[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                          static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    return Put(packet, b, 4);
}

uint16_t PacketBuffer::PutBytes(uint8_t* packet, const void* bytes, size_t count) {
    return Put(packet, bytes, count);
}

uint16_t PacketBuffer::PutZeros(uint8_t* packet, size_t count) {
    static const uint8_t kZeros[256] = {};
    // Gives the right return value when count is 0 and the loop never runs.
    uint16_t pos = GetLength(packet);
    while (count > 0) {
        // Goes in blocks of at most 256 bytes: 600 zeros are written as 256, 256 and 88.
        const size_t n = count < sizeof kZeros ? count : sizeof kZeros;
        pos = Put(packet, kZeros, n);
        count -= n;
    }
    return pos;
}

// "abc" with width 5 becomes three characters and two zeros; a null text fills the field with
// zeros, and a text of the full width gets no terminator.
uint16_t PacketBuffer::PutFixedText(uint8_t* packet, const char* text, size_t width) {
    const size_t n = text ? strnlen(text, width) : 0;
    if (n > 0) Put(packet, text, n);
    return PutZeros(packet, width - n);
}

// Takes up to maxChars + 1 bytes, and a null text still writes the NUL.
uint16_t PacketBuffer::PutText(uint8_t* packet, const char* text, size_t maxChars) {
    const size_t n = text ? strnlen(text, maxChars) : 0;
    if (n > 0) Put(packet, text, n);
    return PutByte(packet, 0);
}

uint16_t PacketBuffer::GetLength(const uint8_t* packet) {
    return IsVariable(packet[0]) ? ReadPos(packet) : fixedWritePos;
}

void PacketBuffer::SetLength(uint8_t* packet, uint16_t position) {
    if (IsVariable(packet[0])) {
        WritePos(packet, position);
    } else {
        fixedWritePos = position;
    }
}

// For a variable id this must be asked before FinishForWire, which may swap the bytes read here.
uint16_t PacketBuffer::WireLength(const uint8_t* packet) {
    if (IsVariable(packet[0])) return ReadPos(packet);
    return FixedLength(packet[0]);
}

// On a little-endian host a length of 0x0123 goes from 23 01 to 01 23; a second call would swap it
// back.
void PacketBuffer::FinishForWire(uint8_t* packet) {
    if (!IsVariable(packet[0])) return;
    const uint16_t len = ReadPos(packet);
    packet[1] = static_cast<uint8_t>(len >> 8);
    packet[2] = static_cast<uint8_t>(len);
}

int PacketBuffer::PayloadOffset(const uint8_t* packet) { return IsVariable(packet[0]) ? 3 : 1; }

// Like the other getters, returns the offset just after the field, which can be passed to the next
// call.
int PacketBuffer::GetByte(const uint8_t* packet, int offset, uint8_t& out) {
    out = packet[PayloadOffset(packet) + offset];
    return offset + 1;
}

int PacketBuffer::GetInt16(const uint8_t* packet, int offset, uint16_t& out) {
    const uint8_t* p = packet + PayloadOffset(packet) + offset;
    out = static_cast<uint16_t>((p[0] << 8) | p[1]);
    return offset + 2;
}

int PacketBuffer::GetInt32(const uint8_t* packet, int offset, uint32_t& out) {
    const uint8_t* p = packet + PayloadOffset(packet) + offset;
    out = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
    return offset + 4;
}

// Copies nothing: out points into the packet and is good only as long as that buffer.
int PacketBuffer::GetBytes(const uint8_t* packet, int offset, const uint8_t*& out, int count) {
    out = packet + PayloadOffset(packet) + offset;
    return offset + count;
}

// ---- PacketReader

PacketReader::PacketReader(const uint8_t* packet, size_t length)
    : data_(packet), length_(packet ? length : 0), pos_(0) {
    // pos_ counts from byte 0, header included. A variable packet of 1 or 2 bytes starts at 3,
    // past its end, and so has failed before the first read.
    if (data_ && length_ > 0) pos_ = static_cast<size_t>(PacketBuffer::PayloadOffset(data_));
    if (pos_ > length_) failed_ = true;
}

bool PacketReader::take(size_t count) {
    // Comparing with length_ - pos_ avoids the overflow that pos_ + count could have, and testing
    // pos_ first keeps the subtraction from wrapping. Failure is sticky, so a smaller read after a
    // failed one cannot succeed at the wrong field.
    if (failed_ || pos_ > length_ || count > length_ - pos_) {
        failed_ = true;
        return false;
    }
    return true;
}

uint8_t PacketReader::byte() {
    if (!take(1)) return 0;
    return data_[pos_++];
}

uint16_t PacketReader::int16() {
    if (!take(2)) return 0;
    const uint8_t* p = data_ + pos_;
    pos_ += 2;
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

uint32_t PacketReader::int32() {
    if (!take(4)) return 0;
    const uint8_t* p = data_ + pos_;
    pos_ += 4;
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

const uint8_t* PacketReader::bytes(size_t count) {
    if (!take(count)) return nullptr;
    const uint8_t* p = data_ + pos_;
    pos_ += count;
    return p;
}

void PacketReader::fixedText(size_t width, char* out, size_t outSize) {
    // Consumes the whole field before looking at outSize, so the next field is found even if the
    // text is cut: width 30 with outSize 10 copies at most 9 characters and moves 30 bytes.
    const uint8_t* p = bytes(width);
    if (outSize == 0) return;
    out[0] = 0;
    if (!p) return;
    size_t n = 0;
    while (n < width && n + 1 < outSize && p[n] != 0) {
        out[n] = static_cast<char>(p[n]);
        ++n;
    }
    out[n] = 0;
}
