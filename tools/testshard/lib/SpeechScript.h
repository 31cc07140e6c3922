#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/testshard/lib/TestShard.h"

namespace testshard {

// The speaking mobile and the texts the speech script answers with.
constexpr uint32_t kSpeakerSerial = 0x00002001u; // the first mobile of the default scene
constexpr const char* kSpeakerName = "Wanderer";
constexpr const char* kEchoName = "Tester";
constexpr const char16_t* kWalkReply = u"Follow me!";
constexpr uint32_t kWelcomeMessage = 1000000; // cliloc00 string 0: "Welcome, ~1_NAME~, to ~2_PLACE~!"
constexpr uint32_t kPromptSerial = 0x00004001u;
constexpr uint32_t kPromptId = 0x00000077u;
constexpr int kWalkSteps = 4;
constexpr int kFloodLines = 101;

// 0x1C: an 8-bit message.
std::vector<uint8_t> AsciiMessagePacket(uint32_t serial, uint16_t graphic, uint8_t type, uint16_t hue, uint16_t font,
                                        const std::string& name, const std::string& text);
// 0xAE: Unicode speech, the text big-endian with its terminator.
std::vector<uint8_t> UnicodeSpeechPacket(uint32_t serial, uint16_t graphic, uint8_t type, uint16_t hue, uint16_t font,
                                         const char* language, const std::string& name, const std::u16string& text);
// 0xC1: a message by number; the arguments follow the name as big-endian UTF-16, separated by
// tabs and ended by a zero character.
std::vector<uint8_t> LocalizedMessagePacket(uint32_t serial, uint16_t graphic, uint8_t type, uint16_t hue,
                                            uint16_t font, uint32_t number, const std::string& name,
                                            const std::u16string& arguments);
// 0x9A and 0xC2: the server asks for a line of text.
std::vector<uint8_t> AsciiPromptPacket(uint32_t serial, uint32_t id);
std::vector<uint8_t> UnicodePromptPacket(uint32_t serial, uint32_t id);

// The client's speech (0x03 and 0xAD) is echoed from the player as a server would, with the
// character's name and the hue and font the client chose. Some lines also make the shard act:
// "walk" makes the speaking mobile say kWalkReply and walk kWalkSteps cells east; "news" sends
// the welcome message by number with its arguments; "flood" sends kFloodLines system lines
// "Line 1", "Line 2" and so on; "ask" and "uask" send an 8-bit and a Unicode prompt.
void InstallSpeechScript(ShardScript& script);

} // namespace testshard
