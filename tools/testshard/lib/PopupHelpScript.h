#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testshard {

// The help text the shard gives for one of its world objects ("" for a serial it does not
// know), and the 0xB7 packet that carries a text for a serial.
std::string PopupHelpText(uint32_t serial);
std::vector<uint8_t> PopupHelpTextPacket(uint32_t serial, const std::u16string& text);

}  // namespace testshard
