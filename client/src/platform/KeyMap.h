#pragma once
#include <cstdint>

namespace nvplatform {

struct KeyCodes {
    uint32_t vk = 0;    // virtual-key code of the original platform
    uint32_t scan = 0;  // PC set-1 make code
    bool extended = false;
};

// Maps a USB HID keyboard usage (the numbering SDL's scancodes follow) to the virtual-key code
// and set-1 scan code; false for keys the client has no code for.
bool MapHidUsage(int usage, KeyCodes& out);

// Packs the key data word of a key message.
uint32_t MakeKeyData(const KeyCodes& k, bool down, bool repeat, bool altHeld);

} // namespace nvplatform
