#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The desktop file (desktop.nvs per character, desktop.nv1 .. desktop.nv5 per slot): a
// little-endian int32 player serial, then records of a u8 kind and its packed payload.
enum DesktopKind : uint8_t {
    DSK_PAPERDOLL = 0, DSK_STATUS = 1, DSK_TEXT = 2, DSK_CONTAINER = 3, DSK_SKILLS = 4, DSK_SPELLBOOK = 5,
    DSK_CLIENTCFG = 6, DSK_FIGHTING = 7, DSK_SPELLICON = 8, DSK_HELP = 9, DSK_CHAT = 10, DSK_OLDWINDOW = 11,
    DSK_GMCHAT = 12, DSK_WEBPAGE = 13, DSK_MESSAGES = 14, DSK_RADAR = 15, DSK_WINDOW = 16, DSK_KINDS = 17
};

// One record with every field its kind can carry (the others stay 0).
struct DesktopRecord {
    uint8_t kind = 0;
    int32_t x = 0, y = 0;
    uint8_t minimized = 0;
    uint16_t width = 0, height = 0;  // journal, skills
    uint32_t serial = 0;             // container, spellbook
    uint8_t page = 0;                // spellbook
    uint8_t value = 0;               // spell icon's spell, radar's kind
    int32_t words[8] = {};           // chat (8), GM chat / web page / messages (6), window (6)
    uint8_t maximized = 0;           // window
};

struct DesktopFile {
    uint32_t playerSerial = 0;
    std::vector<DesktopRecord> records;
};

// The payload size of a kind; -1 for a kind this client does not know.
int DesktopPayloadSize(uint8_t kind);
// Reads a file. A kind this client does not know (17 and up) is skipped as a single byte. A
// file cut short inside a record, or a record with a value outside what any desktop holds, ends
// the reading there: `out` keeps the serial and the records before it, and the result is false
// with the reason. A file too short for its serial holds nothing.
bool ParseDesktopFile(const uint8_t* data, size_t size, DesktopFile* out, std::string* error);
std::vector<uint8_t> FormatDesktopFile(const DesktopFile& file);
