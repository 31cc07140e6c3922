#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// One journal line: 8-bit, or UTF-16 when isUnicode is set, with the hue it is drawn in and its
// height and base line as measured when it came in (font 9, or the Unicode font then current).
struct JournalLine {
    std::string text;        // the 8-bit line
    std::u16string wideText; // the UTF-16 line
    int hue = 0;
    int height = 0;
    int baseLine = 0;
    int isUnicode = 0;
    int font = 0;
    // The line's text in UTF-8 for a UTF-16 line; an 8-bit line as it stands.
    std::string Text() const;
};

// The journal and the prefix state of the next speech line.
class TextManager {
public:
    static void startup();
    static void shutdown();
    // Adds the line (with the prefix of barkPrefixMode, which then returns to 1), dropping the
    // oldest beyond 100 lines, and logs it to the journal file; returns the line count.
    static int AddJournalLine(const std::string& line, int hue = 0);
    // The same for a UTF-16 line, kept in UTF-16.
    static int AddJournalLineUnicode(const std::u16string& line, int hue = 0);
    // The hue a journal line is drawn in (0 past the newest line).
    static int HueOf(size_t line) { return line < journal.size() ? journal[line].hue : 0; }
    // Every line's text, oldest first (JournalLine::Text).
    static std::vector<std::string> Texts();
    // One line to the journal file when SaveJournal and JournalSaveFile ask for it.
    static void LogJournalLine(const char* text);
    static void LogJournalLineUnicode(const char16_t* text);
    // No prefix and no speaker for the next line (as after every line).
    static void ClearPrefix();

    static constexpr size_t kMaxJournalLines = 100;
    static inline std::deque<JournalLine> journal; // oldest first
    static inline uint8_t barkPrefixMode = 1; // 1 none, 2 speaker name and ": ", 3 "You see: "
    static inline uint8_t journalMuted = 0;
    static inline char speakerName[30] = {};
    static inline int started = 0;
};

class CBarkGump;

// A system message line at the foot of the game view; it also goes to the journal. Null when
// the font does not exist (and then the journal does not get the line either).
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
