#pragma once
#include <cstdint>
#include <vector>

namespace testshard {

// 0x54: a sound; mode 0 sets the looping ambient sound, 1 plays it once at (x, y, z).
std::vector<uint8_t> PlaySoundPacket(uint8_t mode, uint16_t sound, uint16_t x, uint16_t y, uint16_t z);
// 0x6D: the song of a region or event.
std::vector<uint8_t> PlayMusicPacket(uint16_t song);

// The song the shard plays when a character enters its world.
constexpr uint16_t kWorldSong = 2;

}  // namespace testshard
