#pragma once
#include <cstdint>
#include <vector>

#include "tools/testshard/lib/TestShard.h"

namespace testshard {

// The player's skills as the shard keeps them: values in tenths and lock states, by skill
// number (the client's position in its loaded table).
struct ShardSkill {
    uint16_t value;
    uint16_t real;
    uint8_t lock;
};
std::vector<ShardSkill> DefaultShardSkills();

// 0x3A, the full list (type 0): 1-based numbers, ended by number 0.
std::vector<uint8_t> SkillListPacket(const std::vector<ShardSkill>& skills);
// 0x3A, one skill changed (type 255): 0-based number.
std::vector<uint8_t> SkillUpdatePacket(uint16_t skill, const ShardSkill& s);

// The status request 0x34 for skills (type 5) is answered with the full list; the text command
// 0x12 using a skill (type 0x24, "skill 0") raises it by a tenth; a lock change (0x3A from the
// client) is kept; both are answered with the one skill's update.
void InstallSkillScript(ShardScript& script);

}  // namespace testshard
