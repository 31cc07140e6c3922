/*
 * Turns numbered language entries into finished chat lines and typed lines into command packets.
 * GetChatString supplies the texts for both directions: FormatChatMessage fills an entry's
 * placeholders, and ChatCommandFromLine compares a line with the entries that serve as command
 * words. The letter and text found there are what SendChatCommand takes; it builds the packet in a
 * local buffer and passes it to the client socket.
 */
#include "comms/ChatProtocol.h"

#include "comms/LanguageTranslationServer.h"
#include "core/CApp.h"
#include "core/CUnicodeString.h"
#include "core/LanguageManager.h"
#include "LanguageSection.h"
#include "net/CClientSock.h"
#include "net/PacketBuffer.h"

namespace {
using PB = PacketBuffer;

constexpr uint8_t kChatCommandId = 0xB3;

// The command words by "chat" entry, in the order they are tried, with their letters.
struct CommandWord {
    int entry;
    char16_t letter;
};
// The first match wins, so where one word begins like another the order decides. Entries 89, 92
// and 93 all give 'z'.
constexpr CommandWord kCommandWords[] = {
    {65, u'b'}, {66, u'c'}, {67, u'd'}, {68, u'e'}, {69, u'f'}, {70, u'g'}, {71, u'h'}, {72, u'i'},
    {73, u'j'}, {74, u'k'}, {75, u'l'}, {76, u'm'}, {77, u'n'}, {78, u'o'}, {79, u'p'}, {80, u'q'},
    {81, u'r'}, {82, u's'}, {83, u't'}, {84, u'u'}, {85, u'v'}, {86, u'w'}, {87, u'x'}, {88, u'y'},
    {89, u'z'}, {92, u'z'}, {93, u'z'}, {90, u'A'},
};

// Only a to z are folded; accented and other letters must match exactly.
uint16_t UpperAZ(uint16_t c) { return c >= 'a' && c <= 'z' ? uint16_t(c - 32) : c; }

size_t Units(const uint16_t* s) {
    size_t n = 0;
    if (s)
        while (s[n]) ++n;
    return n;
}
} // namespace

// The text belongs to the language section: callers read it and do not free it.
const uint16_t* GetChatString(int n) {
    LanguageSection* section =
        LanguageManager::loadSection("chat", LanguageManager::getUserLanguageCodeString(), "chat");
    if (!section) return nullptr;
    CUnicodeString* s = section->getStr(n, true);
    return s ? s->GetBuffer() : nullptr;
}

void FormatChatMessage(int n, std::u16string& out, const uint16_t* first, const uint16_t* second, int* markStart,
                       int* markEnd) {
    out.clear();
    int start = -1, end = -1;
    const uint16_t* entry = GetChatString(n);
    if (entry) {
        for (const uint16_t* p = entry; *p; ++p) {
            // A '%' that ends the entry has nothing after it to choose a text by and is kept as a
            // plain character.
            if (*p != '%' || !p[1]) {
                out.push_back(static_cast<char16_t>(*p));
                continue;
            }
            ++p;
            const uint16_t* with = *p == '1' ? first : second;
            const size_t length = Units(with);
            if (*p == '1' && length > 0) {
                // With "%1: %2", "Ann" and "hi" the line is "Ann: hi" and the mark runs from 0 to
                // 2, its end included. If "%1" occurs twice, the mark covers the later one.
                start = static_cast<int>(out.size());
                end = start + static_cast<int>(length) - 1;
            }
            out.append(reinterpret_cast<const char16_t*>(with), length);
        }
    }
    if (markStart) *markStart = start;
    if (markEnd) *markEnd = end;
}

// For an entry "/foo#" four characters are compared, so "/FOO bar" matches. The cut is then 5 with
// the blank, which leaves "bar".
ChatCommand ChatCommandFromLine(const uint16_t* line) {
    ChatCommand command;
    const size_t length = Units(line);
    command.text.assign(reinterpret_cast<const char16_t*>(line), length);
    for (const CommandWord& word : kCommandWords) {
        const uint16_t* entry = GetChatString(word.entry);
        const size_t entryLength = Units(entry);
        if (entryLength == 0) continue;
        const size_t compared = entryLength - 1;
        // Keeps the comparison below from reading past the end of a short line.
        if (compared > length) continue;
        size_t i = 0;
        while (i < compared && UpperAZ(line[i]) == UpperAZ(entry[i])) ++i;
        if (i < compared) continue;
        size_t cut = compared;
        if (cut < length && line[cut] == ' ') ++cut;
        command.letter = word.letter;
        command.text.erase(0, cut);
        break;
    }
    return command;
}

int BuildChatCommandPacket(uint8_t* buffer, const char* language, char16_t letter, const uint16_t* text) {
    PB::Begin(buffer, kChatCommandId);
    uint8_t code[4] = {};
    // At most three letters are copied, so the fourth byte stays zero.
    for (int i = 0; i < 3 && language && language[i]; ++i) code[i] = static_cast<uint8_t>(language[i]);
    PB::PutBytes(buffer, code, 4);
    PB::PutInt16(buffer, letter);
    // Header 7, the letter and the closing zero: what is left of the buffer holds the text.
    const size_t room = (PB::kMaxPacket - 7 - 4) / 2;
    // Stops at room so that the closing zero still fits. The text "hi" makes a packet of 7 + 2 + 4
    // + 2 = 15 bytes.
    for (size_t i = 0; text && text[i] && i < room; ++i) PB::PutInt16(buffer, text[i]);
    return PB::PutInt16(buffer, 0);
}

// True means only that the packet was handed to the socket; false means there was no open
// connection and nothing was built.
bool SendChatCommand(char16_t letter, const uint16_t* text) {
    if (!pClientSock || !pClientSock->IsOpen()) return false;
    uint8_t packet[PB::kMaxPacket];
    BuildChatCommandPacket(packet, LanguageTranslationServer::userLanguageCode, letter, text);
    pClientSock->SendPacket(packet);
    return true;
}

void ChatColorsForKind(int kind, int* textColor, int* nameColor) {
    int text = CApp::chatColorText, name = CApp::chatColorName;
    switch (kind) {
    case 1:
    case 3: text = CApp::chatColorOpsText, name = CApp::chatColorOpsName; break;
    case 2: text = CApp::chatColorMutedText, name = CApp::chatColorMutedName; break;
    case 4: text = CApp::chatColorSelfText, name = CApp::chatColorSelfName; break;
    case 5: text = name = CApp::chatColorSystemMessage; break;
    default: break;
    }
    if (textColor) *textColor = text;
    if (nameColor) *nameColor = name;
}
