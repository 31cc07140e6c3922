#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/testshard/lib/TestShard.h"

namespace testshard {

// The chat server: two conferences, "General" (open) and "Guild Hall" (password kChatPassword).
// In a conference with the player: the operator kChatOperator, the muted kChatMuted and the
// talker kChatTalker, who greets the player on joining and leaves after the player's first line.
constexpr const char16_t* kChatGeneral = u"General";
constexpr const char16_t* kChatGuildHall = u"Guild Hall";
constexpr const char16_t* kChatPassword = u"guild";
constexpr const char16_t* kChatOperator = u"Oswin";
constexpr const char16_t* kChatMuted = u"Mute";
constexpr const char16_t* kChatTalker = u"Wren";
constexpr const char16_t* kChatTalkerHello = u"Hello there!";
constexpr const char16_t* kChatTalkerBye = u"I must go, farewell.";

// 0xB2: a numbered chat message with its two parameters (big-endian UTF-16, each zero-ended).
std::vector<uint8_t> ChatMessagePacket(uint16_t number, const std::u16string& first, const std::u16string& second,
                                       const char* language = "enu");
// 0xB3 from the server: a conversation text of a type.
std::vector<uint8_t> ChatTextPacket(uint16_t type, const std::u16string& text, const char* language = "enu");

// What the client's chat packets carry, read back by the tests: 0xB5's name and 0xB3's letter
// and text (false when the packet is not laid out as the client sends it).
bool ReadOpenChat(const std::vector<uint8_t>& packet, std::u16string& name);
bool ReadChatCommand(const std::vector<uint8_t>& packet, std::string& language, char16_t& letter,
                     std::u16string& text);

// 0xB5 (open chat: asks a name with 1003 while none is known, else opens the window, lists the
// conferences and joins General) and 0xB3 (every command letter answered, see ChatScript.cpp).
void InstallChatScript(ShardScript& script);

} // namespace testshard
