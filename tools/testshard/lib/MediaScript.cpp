/*
 * Builds the sound and music packets from their arguments and keeps no state; the sound packet has
 * a zero word between sound and position.
 */
#include "tools/testshard/lib/MediaScript.h"

#include "tools/testshard/lib/TestShard.h"

namespace testshard {

std::vector<uint8_t> PlaySoundPacket(uint8_t mode, uint16_t sound, uint16_t x, uint16_t y, uint16_t z) {
    return ShardPacket(0x54, false).U8(mode).U16(sound).U16(0).U16(x).U16(y).U16(z).Done();
}

std::vector<uint8_t> PlayMusicPacket(uint16_t song) { return ShardPacket(0x6D, false).U16(song).Done(); }

}  // namespace testshard
