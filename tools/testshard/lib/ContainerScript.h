#pragma once
#include <cstdint>
#include <vector>

#include "tools/testshard/lib/TestShard.h"

namespace testshard {

// The player's backpack and what the shard keeps in it, in a pouch inside it and in the chest
// of the default scene; the shard answers the use (0x06) of a container with its window (0x24)
// and contents (0x3C), the pick-up (0x07) of a known item (a part of a pile leaves the rest
// behind under a new serial), and the drop (0x08) into a container, onto a pile (merged), a
// mobile (into the backpack) or the ground; a drop it cannot place bounces back to where the
// item came from (0x27, then the item again), and the bolted gem's pick-up is refused (0x27).
// It answers only for the serials it keeps; its handlers are chained after the other groups'.
namespace containers {
constexpr uint32_t kBackpack = 0x40006000u;
constexpr uint32_t kPouch = 0x40006001u;
constexpr uint32_t kRuby = 0x40006002u;
constexpr uint32_t kDagger = 0x40006003u;
constexpr uint32_t kCoins = 0x40006004u;
constexpr uint32_t kArrows = 0x40006005u;
constexpr uint32_t kPouchRuby = 0x40006006u;
constexpr uint32_t kChestCoins = 0x40006007u;
constexpr uint32_t kBolted = 0x40006008u;  // a gem in the backpack whose pick-up is always refused
constexpr uint32_t kChest = 0x40003001u;  // the default scene's chest in the world
constexpr uint16_t kBackpackArt = 60, kPouchArt = 61, kChestArt = 73;
constexpr uint16_t kCoinsAmount = 250, kArrowsAmount = 40;
}  // namespace containers

// 0x2E: the player wears the backpack on layer 21 (sent after the default scene).
std::vector<std::vector<uint8_t>> ContainerScenePackets(uint32_t playerSerial);
// The window and contents packets of one container of the shard's model (empty when it knows
// no such container). Tests push them to open a container without a use.
std::vector<std::vector<uint8_t>> OpenContainerPackets(uint32_t container);

// Lets the shard's model take drops into one more container (a trade box of another script).
void AcceptDropsInto(uint32_t container);

void InstallContainerScript(ShardScript& script);

}  // namespace testshard
