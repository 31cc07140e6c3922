#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The journal and the prefix state of the next speech line.
class TextManager {
public:
    static void startup();
    static void shutdown();
    // Adds the line (with the prefix of barkPrefixMode, which then returns to 1), dropping the
    // oldest beyond 100 lines, and logs it to the journal file; returns the line count.
    static int AddJournalLine(const std::string& line, int hue = 0);
    // The same for a UTF-16 line: the journal keeps it in 8 bits ('?' beyond Latin-1), the
    // journal file gets it whole.
    static int AddJournalLineUnicode(const std::u16string& line, int hue = 0);
    // The hue a journal line is drawn in (0 for a line that came without one).
    static int HueOf(size_t line) { return line < journalHues.size() ? journalHues[line] : 0; }
    // One line to the journal file when SaveJournal and JournalSaveFile ask for it.
    static void LogJournalLine(const char* text);
    static void LogJournalLineUnicode(const char16_t* text);

    static constexpr size_t kMaxJournalLines = 100;
    static inline std::vector<std::string> journal;
    static inline std::vector<uint16_t> journalHues; // beside journal, line for line
    static inline uint8_t barkPrefixMode = 1; // 1 none, 2 speaker name and ": ", 3 "You see: "
    static inline uint8_t journalMuted = 0;
    static inline char speakerName[30] = {};
    static inline int started = 0;
};

class CBarkGump;

// A system message line at the foot of the game view; it also goes to the journal. Null when
// the font does not exist (the journal still gets the line).
CBarkGump* AddSystemMessage(int hue, int font, const char* text);
// The same with the text first.
inline CBarkGump* AddSystemMessage(const char* text, int hue, int font) { return AddSystemMessage(hue, font, text); }
CBarkGump* AddUnicodeSystemMessage(int hue, int font, const char16_t* text, const char* language);

// Called with a skill's new value (tenths of a point) before it is stored: the changes are
// added up per skill and, once their sum reaches SkillReportDiff, the last change is told as a
// system message and the sum starts again from 0.
void ReportSkillChange(int skill, int newValue);
extern int8_t skillReportState[];

// The journal save file, opened by the journal log on first use.
bool IsJournalFileOpen();
void CloseJournalFile();
