#pragma once
#include <cstdint>
#include <vector>

namespace testshard {

// Game-state packets the shard sends.
// 0x55: the world has been sent; the client enters the game view.
std::vector<uint8_t> LoginCompletePacket();
// 0x5B: the game clock.
std::vector<uint8_t> TimeOfDayPacket(uint8_t hour, uint8_t minute, uint8_t second);
// 0xB9: the feature flags.
std::vector<uint8_t> FeaturesPacket(uint16_t flags);

}  // namespace testshard
