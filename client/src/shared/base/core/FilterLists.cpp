/*
 * Keeps a list of words to filter and a list of ignored players in fixed arrays, and moves them
 * between memory and two files. LoadFilterLists() empties both and refills them through the Add
 * methods, which enforce the limits, while SaveFilterList() rewrites one file from memory. The
 * word file is a run of shifted 16-bit units with one word per line; the ignore file is a run of
 * fixed-size records, a name followed by a serial. Both store numbers low byte first.
 */
#include "core/CApp.h"
#include "core/FileManager.h"
#include "core/NVReport.h"
#include "core/UnicodeHelpers.h"

#include <cstring>

// Units of nvobscene.lst are stored with this offset added, so the list is not plain text on
// disk.
static constexpr uint16_t kWordListOffset = 0x4E21;

// The sum wraps at 16 bits, so subtracting the offset restores any unit. 'A' (0x0041) becomes
// 0x4E62 and is stored as the bytes 62 4E; 0xFFFF becomes 0x4E20.
uint16_t CApp::ScrambleWordUnit(uint16_t unit) { return static_cast<uint16_t>(unit + kWordListOffset); }
uint16_t CApp::UnscrambleWordUnit(uint16_t unit) { return static_cast<uint16_t>(unit - kWordListOffset); }

namespace {
bool ReadUnit(std::FILE* f, uint16_t* unit) {
    unsigned char b[2];
    // A single byte left over at the end counts as the end of the file.
    if (FileManager::read(b, 1, 2, f) != 2) return false;
    *unit = CApp::UnscrambleWordUnit(static_cast<uint16_t>(b[0] | (b[1] << 8)));
    return true;
}
void WriteUnit(std::FILE* f, uint16_t unit) {
    uint16_t s = CApp::ScrambleWordUnit(unit);
    unsigned char b[2] = {static_cast<unsigned char>(s & 0xFF), static_cast<unsigned char>(s >> 8)};
    FileManager::write(b, 1, 2, f);
}
} // namespace

// Returns false only when no unit could be read. A blank line gives true with an empty word, and a
// last line without a line end is still delivered.
bool CApp::ReadWordListLine(std::FILE* f, uint16_t* out, int maxUnits) {
    int n = 0;
    bool any = false;
    uint16_t u;
    while (ReadUnit(f, &u)) {
        any = true;
        if (u == '\n' || u == '\r') {
            uint16_t other = u == '\n' ? '\r' : '\n';
            // The unit after a line end is read to see whether it completes a pair such as "\r\n".
            // If it does not, it belongs to the next line and the position is put back, so "\n\n"
            // counts as two line ends.
            long at = std::ftell(f);
            uint16_t next;
            if (ReadUnit(f, &next) && next != other) std::fseek(f, at, SEEK_SET);
            break;
        }
        if (n < maxUnits - 1) out[n++] = u;  // a longer line is cut to the word's field
    }
    if (maxUnits > 0) out[n] = 0;
    return any;
}

bool CApp::AddObsceneWord(const uint16_t* word) {
    if (!word || !*word) return false;
    if (numObsceneWords >= kMaxObsceneWords) {
        NVReport::warning("CApp::AddObsceneWord: the list holds %d words; word dropped.\n", kMaxObsceneWords);
        return false;
    }
    UnicodeStrNCpy(obsceneWords[numObsceneWords++], word, kObsceneWordUnits);
    return true;
}

bool CApp::AddIgnored(const char* who, uint32_t serial) {
    if (!who) return false;
    if (numIgnored >= kMaxIgnored) {
        NVReport::warning("CApp::AddIgnored: the list holds %d players; entry dropped.\n", kMaxIgnored);
        return false;
    }
    // The whole field is cleared because SaveFilterList() copies all its bytes to disk, including
    // those after the name.
    std::memset(ignoreNames[numIgnored], 0, kIgnoreNameBytes);
    std::strncpy(ignoreNames[numIgnored], who, kIgnoreNameBytes - 1);
    ignoreSerials[numIgnored] = serial;
    ++numIgnored;
    return true;
}

void CApp::LoadFilterLists() {
    numObsceneWords = 0;
    if (std::FILE* f = FileManager::open("nvobscene.lst", "rb")) {
        uint16_t line[256];
        while (ReadWordListLine(f, line, kObsceneWordUnits)) {
            // Blank lines are skipped before the call, so a false result here means that the list
            // is full and reading on is pointless.
            if (line[0] && !AddObsceneWord(line)) break;
        }
        FileManager::close(f);
    }
    numIgnored = 0;
    if (std::FILE* f = FileManager::open("ignore.lst", "rb")) {
        unsigned char record[kIgnoreRecordBytes];
        while (FileManager::read(record, 1, kIgnoreNameBytes, f) == static_cast<size_t>(kIgnoreNameBytes)) {
            unsigned char s[4] = {0, 0, 0, 0};
            // The bytes are preset to zero, so a file that ends right after a name gives that
            // player serial 0.
            FileManager::read(s, 1, 4, f);
            char who[kIgnoreNameBytes];
            std::memcpy(who, record, kIgnoreNameBytes);
            who[kIgnoreNameBytes - 1] = '\0';  // a name field without its terminator is cut
            uint32_t serial = s[0] | (s[1] << 8) | (s[2] << 16) | (static_cast<uint32_t>(s[3]) << 24);
            if (!AddIgnored(who, serial)) break;
        }
        FileManager::close(f);
    }
}

// 0 writes the words and 1 the ignored players; another value does nothing. Opening with "wb"
// discards the old contents.
void CApp::SaveFilterList(int which) {
    if (which == 0) {
        std::FILE* f = FileManager::open("nvobscene.lst", "wb");
        if (!f) {
            NVReport::warning("CApp::SaveFilterList: cannot open file '%s' with mode '%s'.\n", "nvobscene.lst", "wb");
            return;
        }
        for (int i = 0; i < numObsceneWords; ++i) {
            for (const uint16_t* p = obsceneWords[i]; *p; ++p) WriteUnit(f, *p);
            // The line end is shifted like the other units, as the reader unshifts before it
            // compares.
            WriteUnit(f, '\n');
        }
        FileManager::close(f);
    } else if (which == 1) {
        std::FILE* f = FileManager::open("ignore.lst", "wb");
        if (!f) {
            NVReport::warning("CApp::SaveFilterList: cannot open file '%s' with mode '%s'.\n", "ignore.lst", "wb");
            return;
        }
        for (int i = 0; i < numIgnored; ++i) {
            unsigned char record[kIgnoreRecordBytes] = {};
            std::memcpy(record, ignoreNames[i], kIgnoreNameBytes);
            uint32_t s = ignoreSerials[i];
            // The serial must start right behind the name, where LoadFilterLists() reads it, so
            // these positions hold only while kIgnoreNameBytes is 30. Serial 0x01020304 is stored
            // as 04 03 02 01.
            record[30] = s & 0xFF;
            record[31] = (s >> 8) & 0xFF;
            record[32] = (s >> 16) & 0xFF;
            record[33] = (s >> 24) & 0xFF;
            FileManager::write(record, 1, sizeof record, f);
        }
        FileManager::close(f);
    }
}

bool CApp::IsIgnoredSerial(uint32_t serial) {
    for (int i = 0; i < numIgnored && i < kMaxIgnored; ++i)
        if (ignoreSerials[i] == serial) return true;
    return false;
}
