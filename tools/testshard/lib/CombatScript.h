#pragma once
#include <cstdint>

#include "tools/testshard/lib/TestShard.h"

namespace testshard {

// An attacker: when the player goes into war mode (0x72) a brigand steps up beside the player
// and the server names it the combatant (0xAA); out of war mode the combatant is cleared. Its
// status (0x34 type 4) is half its hit points.
constexpr uint32_t kAttacker = 0x00002003u;
constexpr uint16_t kAttackerHits = 50, kAttackerMaxHits = 100;
void InstallCombatScript(ShardScript& script);

}  // namespace testshard
