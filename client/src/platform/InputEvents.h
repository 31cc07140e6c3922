#pragma once
#include <cstdint>
#include <deque>

#include "platform/Events.h"

namespace nvplatform {

// UTF-8 to UTF-16 units; bad sequences become U+FFFD.
void Utf8ToUtf16(const char* s, std::deque<uint16_t>& out);

// The character the original platform's key translation types for a key that makes no text
// input of its own (Backspace 8, Tab 9, Enter 13, Escape 27, Ctrl+A..Z 1..26); 0 for others.
uint16_t CharForKey(uint32_t vk, uint32_t mods);

// The events of one key press or release of a keyboard usage (SDL's scancode numbering): the
// key event, and after a press the character CharForKey gives. False for keys without a code.
bool AppendKeyEvents(int usage, bool down, bool repeat, uint32_t mods, std::deque<Event>& out);

// One Char event per UTF-16 unit of typed UTF-8 text.
void AppendTextEvents(const char* utf8, std::deque<Event>& out);

} // namespace nvplatform
