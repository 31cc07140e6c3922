#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The journal and the prefix state of the next speech line.
class TextManager {
public:
    static void startup();
    static void shutdown();
    static void AddJournalLine(const std::string& line);

    static inline std::vector<std::string> journal;
    static inline uint8_t barkPrefixMode = 0;
    static inline uint8_t journalMuted = 0;
    static inline char speakerName[30] = {};
    static inline int started = 0;
};

// A system message line at the foot of the game view; it also goes to the journal.
void AddSystemMessage(int hue, int font, const char* text);
// The same with the text first.
inline void AddSystemMessage(const char* text, int hue, int font) { AddSystemMessage(hue, font, text); }
void AddUnicodeSystemMessage(int hue, int font, const char16_t* text, const char* language);

// The journal save file, opened by the journal log on first use.
bool IsJournalFileOpen();
void CloseJournalFile();
