/*
 * Checks that the length table is indexed by packet id and that its lookups keep three answers
 * apart: a positive fixed length, 0 for a variable length and -1 for an id without a record.
 */
#include "net/PacketLengthTable.h"

#include <gtest/gtest.h>

TEST(PacketLengthTable, RecordsFollowTheIdsAndTheirLengths) {
    for (int id = 0; id < kPacketIdCount; ++id) {
        EXPECT_EQ(PacketLengthTable[static_cast<size_t>(id)].id, static_cast<uint32_t>(id));
        EXPECT_EQ(PacketLengthTable[static_cast<size_t>(id)].unused, 0);
    }
    struct Row {
        unsigned id;
        int fixed; // 0 = variable
    };
    const Row rows[] = {{0x00, 104}, {0x03, 0},   {0x0B, 266}, {0x16, 1},  {0x1A, 0},   {0x1B, 37},  {0x33, 2},
                        {0x35, 653}, {0x44, 713}, {0x73, 2},   {0x80, 62}, {0x8C, 11},  {0x91, 65},  {0x9C, 309},
                        {0xA0, 3},   {0xA8, 0},   {0xA9, 0},   {0xB5, 64}, {0xC0, 36},  {0xC1, 0},   {0xC2, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(GetFixedPacketLength(r.id), r.fixed);
        EXPECT_EQ(IsVariableLengthPacket(r.id), r.fixed == 0);
    }
    // The total catches a changed kind in rows the samples above leave out. The last group covers
    // just C0 to C2, of which C1 and C2 are variable.
    int variable = 0;
    for (int id = 0; id < kPacketIdCount; ++id) variable += IsVariableLengthPacket(static_cast<unsigned>(id));
    EXPECT_EQ(variable, 72); // per row of sixteen: 3, 7, 0, 5, 5, 6, 4, 6, 9, 7, 8, 10, 2
}

TEST(PacketLengthTable, IdsAboveC2HaveNoRecord) {
    for (unsigned id = 0xC3; id < 0x100; ++id) {
        EXPECT_FALSE(IsKnownPacketId(id));
        EXPECT_FALSE(IsVariableLengthPacket(id));
        // A result of 0 would wrongly pass such an id off as a variable packet.
        EXPECT_EQ(GetFixedPacketLength(id), -1);
    }
}
