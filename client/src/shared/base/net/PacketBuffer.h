#pragma once
#include <cstddef>
#include <cstdint>

// Operations on a plain byte buffer that holds one packet from byte 0. Byte 0 is the id; a
// variable-length id keeps its total length (id and length field included) in bytes 1-2 and
// its payload from byte 3, a fixed-length id has its payload from byte 1.
//
// While a packet is built its write position lives in bytes 1-2 (variable ids, host order until
// the packet is queued) or in the shared PacketBuffer::fixedWritePos (fixed ids). The length a
// fixed packet goes out with is its table length (WireLength), so building a second fixed packet
// before the first is queued no longer changes what the first one sends.
//
// The put operations test no bounds: the caller's buffer must hold the whole packet (the
// builders of PacketManager keep every packet within PacketBuffer::kMaxPacket). The readers
// below take an offset counted from the first payload byte; for packets from outside use
// PacketReader, which knows the packet's length and never reads past it.
class PacketBuffer {
public:
    // Largest packet a builder makes; a caller's buffer of this size holds any of them.
    static constexpr size_t kMaxPacket = 8192;
    // The highest id that has a record in the length table.
    static constexpr int kMaxId = 0xC2;

    // Write position of the one fixed-length packet under construction.
    static uint16_t fixedWritePos;

    // True when the id has a record and it marks a variable length.
    static bool IsVariable(uint8_t id);
    // Fixed total length of the id from the table; 0 for a variable id or an id without record.
    static uint16_t FixedLength(uint8_t id);

    static void Begin(uint8_t* packet, uint8_t id);
    static uint16_t PutByte(uint8_t* packet, uint8_t value);
    static uint16_t PutInt16(uint8_t* packet, uint16_t value);
    static uint16_t PutInt32(uint8_t* packet, uint32_t value);
    static uint16_t PutBytes(uint8_t* packet, const void* bytes, size_t count);
    // count zero bytes
    static uint16_t PutZeros(uint8_t* packet, size_t count);
    // A text field of fixed width: the text's bytes up to its NUL (at most width of them), then
    // zeros to the end of the field, so nothing of the sender's memory past the text is sent.
    static uint16_t PutFixedText(uint8_t* packet, const char* text, size_t width);
    // A text without fixed width: its characters and the terminating NUL; at most maxChars
    // characters are written (a longer text is cut, the NUL always follows).
    static uint16_t PutText(uint8_t* packet, const char* text, size_t maxChars);

    // The write position (bytes 1-2 in host order, or fixedWritePos) and its setter.
    static uint16_t GetLength(const uint8_t* packet);
    static void SetLength(uint8_t* packet, uint16_t position);

    // Total length the packet is queued with: bytes 1-2 (host order, as the builder left them)
    // for a variable id, the table length for a fixed id; 0 for an id without a record.
    static uint16_t WireLength(const uint8_t* packet);
    // Turns a variable packet's bytes 1-2 to network order in place (done once, when queued).
    static void FinishForWire(uint8_t* packet);

    // Offset of the first payload byte: 3 for a variable id, 1 for a fixed one.
    static int PayloadOffset(const uint8_t* packet);

    static int GetByte(const uint8_t* packet, int offset, uint8_t& out);
    static int GetInt16(const uint8_t* packet, int offset, uint16_t& out);
    static int GetInt32(const uint8_t* packet, int offset, uint32_t& out);
    static int GetBytes(const uint8_t* packet, int offset, const uint8_t*& out, int count);
};

// Builds one packet field by field in a caller's buffer through PacketBuffer's put operations:
//     PacketWriter(packet, PKT_PICK_UP_ITEM).Int32(serial).Int16(amount);
// It holds nothing but the buffer: the write position stays where PacketBuffer keeps it.
class PacketWriter {
public:
    // Begins a packet of this id.
    PacketWriter(uint8_t* packet, uint8_t id) : packet_(packet) { PacketBuffer::Begin(packet, id); }
    // Goes on writing a packet already begun.
    static PacketWriter Resume(uint8_t* packet) { return PacketWriter(packet); }

    PacketWriter& Byte(uint8_t value) {
        PacketBuffer::PutByte(packet_, value);
        return *this;
    }
    PacketWriter& Int16(uint16_t value) {
        PacketBuffer::PutInt16(packet_, value);
        return *this;
    }
    PacketWriter& Int32(uint32_t value) {
        PacketBuffer::PutInt32(packet_, value);
        return *this;
    }
    PacketWriter& Bytes(const void* bytes, size_t count) {
        PacketBuffer::PutBytes(packet_, bytes, count);
        return *this;
    }
    PacketWriter& FixedText(const char* text, size_t width) {
        PacketBuffer::PutFixedText(packet_, text, width);
        return *this;
    }
    PacketWriter& Text(const char* text, size_t maxChars) {
        PacketBuffer::PutText(packet_, text, maxChars);
        return *this;
    }
    // A 4-byte language code as stored; none gives four zeros.
    PacketWriter& LanguageCode(const uint8_t* code) {
        static const uint8_t kNoCode[4] = {0, 0, 0, 0};
        return Bytes(code ? code : kNoCode, 4);
    }

    // The write position, and the room left for more bytes within PacketBuffer::kMaxPacket.
    size_t Position() const { return PacketBuffer::GetLength(packet_); }
    size_t Room() const {
        const size_t pos = Position();
        return pos < PacketBuffer::kMaxPacket ? PacketBuffer::kMaxPacket - pos : 0;
    }
    uint8_t* Packet() const { return packet_; }

private:
    explicit PacketWriter(uint8_t* packet) : packet_(packet) {}
    uint8_t* packet_;
};

// Bounded reading of a packet received from outside. Every read checks the packet's length; a
// read past the end yields zero values, sets failed() and never touches memory after the packet.
class PacketReader {
public:
    PacketReader(const uint8_t* packet, size_t length);

    uint8_t byte();
    uint16_t int16();
    uint32_t int32();
    // Pointer to count bytes inside the packet, or null when fewer remain.
    const uint8_t* bytes(size_t count);
    // Copies a text field of fixed width into out (outSize bytes, always NUL-terminated).
    void fixedText(size_t width, char* out, size_t outSize);

    bool failed() const { return failed_; }
    size_t offset() const { return pos_; }
    size_t remaining() const { return pos_ <= length_ ? length_ - pos_ : 0; }

private:
    bool take(size_t count);
    const uint8_t* data_;
    size_t length_;
    size_t pos_;
    bool failed_ = false;
};
