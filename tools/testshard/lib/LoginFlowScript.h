#pragma once
#include <cstdint>
#include <vector>

#include "tools/testshard/lib/TestShard.h"

namespace testshard {

// The character list update (0x86): the five slots as the game server now holds them.
std::vector<uint8_t> CharacterListUpdatePacket(const std::vector<CharacterEntry>& characters);
// The refusal of a deletion (0x85).
std::vector<uint8_t> DeleteResultPacket(uint8_t reason);

// The game server's side of character deletion (0x83): a slot without a character is refused
// with reason 1, a wrong character password with reason 0; otherwise the character goes and the
// remaining ones come back as 0x86. Each shard keeps its own copy of the characters.
void InstallLoginFlowScript(ShardScript& script);

}  // namespace testshard
