#pragma once
// The chat protocol on the game connection: the "chat" language section's texts, numbered
// messages made into lines, and typed lines made into command letters and sent as chat
// commands (0xB3). Texts are NUL-terminated UTF-16.
#include <cstddef>
#include <cstdint>
#include <string>

// The text of "chat" entry n in the user's language, or null when the section lacks it.
const uint16_t* GetChatString(int n);

// "chat" entry n with "%1" replaced by first and "%" followed by any other character by second.
// The mark covers the characters that came from first (end = start + its length - 1; both -1
// when none did). A missing entry gives an empty line.
void FormatChatMessage(int n, std::u16string& out, const uint16_t* first, const uint16_t* second, int* markStart,
                       int* markEnd);

// A typed line as its command letter and text: 'a' and the line unchanged unless it starts with
// one of the section's command words (compared over its length less one, A-Z without regard to
// case), which is removed with the blank after it.
struct ChatCommand {
    char16_t letter = u'a';
    std::u16string text;
};
ChatCommand ChatCommandFromLine(const uint16_t* line);

// 0xB3 into a packet buffer: the language code (4 bytes), then the letter, the text and a zero
// character, big-endian. Text that would not fit the buffer is cut. Gives the length.
int BuildChatCommandPacket(uint8_t* buffer, const char* language, char16_t letter, const uint16_t* text);

// On the game connection when one exists, with the user's language; whether it was sent.
bool SendChatCommand(char16_t letter, const uint16_t* text);

// The text and name colours (15-bit) of a user's status or a text's type: 1 and 3 operators,
// 2 muted, 4 self, 5 system, anything else normal.
void ChatColorsForKind(int kind, int* textColor, int* nameColor);

