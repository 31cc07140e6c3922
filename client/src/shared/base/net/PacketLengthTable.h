#pragma once
#include <array>
#include <cstdint>

// One record per packet id from 0x00 to 0xC2, in id order. A length of 0x8000 marks an id whose
// packets carry their own u16 total length in bytes 1-2; any other value is the fixed total.
struct PacketLengthRecord {
    uint32_t id;
    uint16_t length;
    uint16_t unused;
};

constexpr int kPacketIdCount = 0xC3;        // ids 0x00..0xC2 have a record
constexpr uint16_t kPacketVariable = 0x8000; // length word of a variable-length id
constexpr int kPacketHeaderVariable = 3;     // id + u16 length

extern const std::array<PacketLengthRecord, kPacketIdCount> PacketLengthTable;

// True for ids 0x00..0xC2.
inline bool IsKnownPacketId(unsigned id) { return id < static_cast<unsigned>(kPacketIdCount); }
// True when the id is known and variable-length.
bool IsVariableLengthPacket(unsigned id);
// The fixed total length of a known fixed-length id; 0 for a variable-length id; -1 for an id
// without a record.
int GetFixedPacketLength(unsigned id);
