#pragma once
#include <cstdint>
#include <string>

#include "tools/testshard/lib/TestShard.h"

namespace testshard {

// The server's side of the player's clicks in the world: a single click (0x09) is answered
// with the object's name as a label over it (0x1C type 6); a double click (0x06) on the chest
// answers with a line over it, on the gold pile with a target request (0x6C, object or ground),
// on the harmful trigger with a harmful one;
// a target answer (0x6C) is acknowledged by a system line; pick-ups (0x07) are accepted.
constexpr uint16_t kNameHue = 0x03B2;
constexpr uint32_t kTargetCursorId = 0x00C0FFEEu;
// The name the shard gives each object of the default scene ("" for serials it does not know).
std::string SceneObjectName(uint32_t serial);
// The line the chest says when it is used.
constexpr const char* kChestUseText = "The chest is locked.";
// The serial whose use asks for a target (any object or ground), and the serial of an item a
// test may place whose use asks for a harmful target (flag 1).
constexpr uint32_t kTargetTriggerSerial = 0x40003002u;
constexpr uint32_t kHarmfulTargetTriggerSerial = 0x40003011u;
void InstallInteractScript(ShardScript& script);

} // namespace testshard
