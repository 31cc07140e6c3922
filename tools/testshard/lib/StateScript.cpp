/*
 * Builds three small fixed-length packets, which therefore carry no length field, and leaves it to
 * the caller to send them.
 */
#include "tools/testshard/lib/StateScript.h"

#include "tools/testshard/lib/TestShard.h"

namespace testshard {

std::vector<uint8_t> LoginCompletePacket() { return ShardPacket(0x55, false).Done(); }

std::vector<uint8_t> TimeOfDayPacket(uint8_t hour, uint8_t minute, uint8_t second) {
    return ShardPacket(0x5B, false).U8(hour).U8(minute).U8(second).Done();
}

std::vector<uint8_t> FeaturesPacket(uint16_t flags) { return ShardPacket(0xB9, false).U16(flags).Done(); }

}  // namespace testshard
