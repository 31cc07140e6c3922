#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testshard {

// What is wrong with the layout of a create request (0x00, 104 bytes): the fixed fields that are
// not the player's choices (the marker, the two 0xFFFF words, the zero byte), texts that run past
// their fields, a sex byte that is neither 0 nor 1, facial hair on a female character. Empty when
// the request is whole.
std::string CreateRequestProblem(const uint8_t* p, size_t n);

// 0xA6: a tip (kind 0) or notice (kind 2) window with its number and text.
std::vector<uint8_t> TipWindowPacket(uint8_t kind, uint32_t number, const std::string& text);
// The tips the shard answers tip requests with.
const std::vector<std::string>& ShardTips();

class ShardScript;
// The create request answered with the world entered as the new character (its name, body,
// hair and beard, at its city); a name of ShardOptions::refusedCharacterNames refused with error
// code 2, one of ShardOptions::playedCharacterNames answered with error code 2 and the world; tip requests (0xA7) answered with the next or previous tip.
void InstallCreationScript(ShardScript& script);

}  // namespace testshard
