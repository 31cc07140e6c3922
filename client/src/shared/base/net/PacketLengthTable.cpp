/*
 * Builds the packet length records from a plain list of lengths and answers lookups by id. The
 * records are computed as a constant expression, so they are ready before dynamic initialisation
 * runs. Both lookups test the id against the table's range before they index it.
 */
#include "net/PacketLengthTable.h"

namespace {
constexpr uint16_t V = kPacketVariable;
// Lengths by id, sixteen to a row.
constexpr uint16_t kLengths[kPacketIdCount] = {
    // 0x00
    104, 5, 7, V, 2, 5, 5, 7, 14, 5, 11, 266, V, 3, V, 61,
    // 0x10
    215, V, V, 10, 6, 9, 1, V, V, V, V, 37, V, 5, 4, 8,
    // 0x20
    19, 8, 3, 26, 7, 20, 5, 2, 5, 1, 5, 2, 2, 17, 15, 10,
    // 0x30
    5, 1, 2, 2, 10, 653, V, 8, 7, 9, V, V, V, 2, 37, V,
    // 0x40
    201, V, V, 553, 713, 5, V, 11, 73, 93, 5, 9, V, V, 6, 2,
    // 0x50
    V, V, V, 2, 12, 1, 11, 110, 106, V, V, 4, 2, 73, V, 49,
    // 0x60
    5, 9, 15, 13, 1, 4, V, 21, V, V, 3, 9, 19, 3, 14, V,
    // 0x70
    28, V, 5, 2, V, 35, 16, 17, V, 9, V, 2, V, 13, 2, V,
    // 0x80
    62, V, 2, 39, 69, 2, V, V, 66, V, V, V, 11, V, V, V,
    // 0x90
    19, 65, V, 99, V, 9, V, 2, V, 26, V, 258, 309, 51, V, V,
    // 0xA0
    3, 9, 9, 9, 149, V, V, 4, V, V, 5, V, V, V, V, 13,
    // 0xB0
    V, V, V, V, V, 64, 9, V, V, 3, 6, 9, 2, V, V, V,
    // 0xC0
    36, V, V,
};

constexpr std::array<PacketLengthRecord, kPacketIdCount> build() {
    std::array<PacketLengthRecord, kPacketIdCount> t{};
    // The place in kLengths is the id, so leaving out an entry would shift the length of every
    // later id.
    for (int i = 0; i < kPacketIdCount; ++i) t[i] = {static_cast<uint32_t>(i), kLengths[i], 0};
    return t;
}
} // namespace

extern const std::array<PacketLengthRecord, kPacketIdCount> PacketLengthTable = build();

bool IsVariableLengthPacket(unsigned id) {
    return IsKnownPacketId(id) && (PacketLengthTable[id].length & kPacketVariable) != 0;
}

int GetFixedPacketLength(unsigned id) {
    if (!IsKnownPacketId(id)) return -1;
    // For example, 0x02 gives 7, 0x03 is variable and gives 0, and 0xC3 gives -1 above.
    uint16_t len = PacketLengthTable[id].length;
    return (len & kPacketVariable) ? 0 : len;
}
