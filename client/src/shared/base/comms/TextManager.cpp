/*
 * Keeps the in-memory journal and its optional file, and makes system messages and skill change
 * reports. A new line takes the pending prefix, is measured, logged and then appended, and the
 * text gumps are refreshed last. The prefix is shared state in barkPrefixMode and speakerName,
 * used up by the next stored line, so it has to be set just before that line. The file is opened
 * on first use and flushed after every line; a failed write stops saving until CloseJournalFile.
 */
#include "comms/TextManager.h"
#include "windows/CTextGump.h"
#include "windows/Skills.h"

#include "comms/CBarkGump.h"
#include "comms/CUnicodeBarkGump.h"
#include "render/FontManager.h"
#include "render/UnicodeFont.h"

#include "core/CApp.h"
#include "platform/Files.h"
#include "core/NVReport.h"
#include "platform/InstanceSlots.h"

#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {
// Stays open between lines. It is also null after a failed open, in which case the next logged
// line tries again.
FILE* gJournalFile = nullptr;
bool gJournalFileFailed = false; // a write failed: nothing more is written this run

// The journal file lives in the user's data folder under the given name's last part, with
// every character outside letters, digits, '.', '-' and '_' made '_', so the setting cannot
// point it anywhere else.
std::string JournalPath(const char* setting) {
    const std::string logs = nvplatform::LogDir();
    if (logs.empty()) return "";
    // Only the last path part survives, then the loop cleans it: "a/b/my log.txt" gives
    // "my_log.txt".
    std::string base = std::filesystem::path(setting).filename().string();
    for (char& c : base)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') c = '_';
    if (base.empty() || base == "." || base == "..") return "";
    // The file goes beside the log folder, in its parent, not inside it.
    return (std::filesystem::path(logs).parent_path() / base).string();
}

FILE* JournalFile() {
    // The settings are read on each call, so switching saving off stops the writes even while the
    // file is open.
    if (gJournalFileFailed || !CApp::saveJournal || !CApp::journalSaveFile || !*CApp::journalSaveFile)
        return nullptr;
    if (!gJournalFile) {
        const std::string path = JournalPath(CApp::journalSaveFile);
        if (!path.empty()) gJournalFile = nvplatform::OpenFile(path, "a+"); // outside the data search paths, so not through FileManager
    }
    return gJournalFile;
}

void CheckJournalWrite(FILE* f, bool ok) {
    if (ok && std::fflush(f) == 0) return;
    // Set before the message below: that message goes to the journal too, and with the flag up
    // JournalFile returns null for it, so a failing disk cannot lead back here again and again.
    gJournalFileFailed = true;
    NVReport::error("TextManager: the journal file could not be written (disk full?); journal saving stopped.\n");
    AddSystemMessage(38, 3, "The journal file could not be written; journal saving has stopped.");
}

void LogWide(const std::u16string& text) {
    FILE* f = JournalFile();
    if (!f) return;
    std::u16string line = text;
    line += u'\n';
    line += u'\r';
    CheckJournalWrite(f, std::fwrite(line.data(), sizeof(char16_t), line.size(), f) == line.size());
}
} // namespace

void TextManager::startup() {
    NVReport::message("TextManager::startup: begin.\n");
    journal.clear();
    ClearPrefix();
    started = 1;
}

void TextManager::shutdown() {
    NVReport::message("TextManager::shutdown: stopping.\n");
    journal.clear();
    started = 0;
}

namespace {
// The prefix of the next line (by barkPrefixMode), used up by it.
std::string TakePrefix() {
    // Mode 2 with the name "Bob" gives "Bob: "; mode 2 with an empty name gives no prefix, like
    // mode 1.
    std::string prefix;
    if (TextManager::barkPrefixMode == 2 && TextManager::speakerName[0])
        prefix = std::string(TextManager::speakerName, strnlen(TextManager::speakerName, sizeof TextManager::speakerName)) + ": ";
    else if (TextManager::barkPrefixMode == 3)
        prefix = "You see: ";
    TextManager::ClearPrefix();
    return prefix;
}

constexpr int kJournalFont = 9;

// Room is made before the push, so the journal never holds more than kMaxJournalLines. The refresh
// comes last so that the gumps see the new line.
void Append(JournalLine line) {
    auto& lines = TextManager::journal;
    while (lines.size() >= TextManager::kMaxJournalLines) lines.pop_front();
    lines.push_back(std::move(line));
    CTextGump::RefreshAll();
}
} // namespace

void TextManager::ClearPrefix() {
    barkPrefixMode = 1;
    speakerName[0] = 0;
}

int TextManager::AddJournalLine(const std::string& line, int hue) {
    if (journalMuted) return static_cast<int>(journal.size());
    JournalLine entry;
    entry.text = TakePrefix() + line;
    entry.hue = hue;
    int width = 0;
    FontManager::CalcInfo(kJournalFont, entry.text.c_str(), &width, &entry.height, &entry.baseLine);
    // Logged, prefix included, before the move below takes the entry's text away.
    LogJournalLine(entry.text.c_str());
    Append(std::move(entry));
    return static_cast<int>(journal.size());
}

int TextManager::AddJournalLineUnicode(const std::u16string& line, int hue) {
    if (journalMuted) return static_cast<int>(journal.size());
    JournalLine entry;
    // Going through unsigned char keeps a byte such as 0xE9 at U+00E9; a signed char would be
    // sign-extended to 0xFFE9.
    for (char c : TakePrefix()) entry.wideText += static_cast<char16_t>(static_cast<unsigned char>(c));
    entry.wideText += line;
    entry.isUnicode = 1;
    entry.hue = hue;
    int width = 0;
    // The height that stands when no Unicode font is there to measure with; the base line then
    // stays 0.
    entry.height = kUnicodeLineHeight;
    if (UnicodeFontsAvailable())
        UnicodeCalcInfo(reinterpret_cast<const uint16_t*>(entry.wideText.c_str()), &width, &entry.height,
                        &entry.baseLine);
    LogJournalLineUnicode(entry.wideText.c_str());
    Append(std::move(entry));
    return static_cast<int>(journal.size());
}

std::string JournalLine::Text() const {
    if (!isUnicode) return text;
    std::string out;
    for (size_t i = 0; i < wideText.size(); ++i) {
        uint32_t c = wideText[i];
        // A surrogate pair becomes one code point, and ++i consumes its second half: D83D DE00
        // gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wideText.size() && wideText[i + 1] >= 0xDC00 &&
            wideText[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (wideText[++i] - 0xDC00);
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::vector<std::string> TextManager::Texts() {
    std::vector<std::string> out;
    for (const JournalLine& l : journal) out.push_back(l.Text());
    return out;
}

void TextManager::LogJournalLine(const char* text) {
    if (!text) return;
    // The setting decides the file's encoding, not the kind of line, so 8-bit lines are widened
    // here and UTF-16 lines are narrowed in LogJournalLineUnicode.
    if (CApp::journalSaveUnicode) {
        std::u16string wide;
        for (const char* p = text; *p; ++p) wide += static_cast<char16_t>(static_cast<unsigned char>(*p));
        LogWide(wide);
        return;
    }
    FILE* f = JournalFile();
    if (f) CheckJournalWrite(f, std::fprintf(f, "%s\n", text) >= 0);
}

void TextManager::LogJournalLineUnicode(const char16_t* text) {
    if (!text) return;
    if (CApp::journalSaveUnicode) {
        LogWide(text);
        return;
    }
    // The 8-bit file takes ASCII only; other units are dropped without a substitute.
    std::string narrow;
    for (const char16_t* p = text; *p; ++p)
        if (*p < 128) narrow += static_cast<char>(*p);
    FILE* f = JournalFile();
    if (f) CheckJournalWrite(f, std::fprintf(f, "%s\n", narrow.c_str()) >= 0);
}

CBarkGump* AddSystemMessage(int hue, int font, const char* text) {
    if (!text) return nullptr;
    // Keeps a speaker prefix left pending by earlier speech from being put before a system
    // message.
    TextManager::barkPrefixMode = 1;
    if (!FontManager::FontExists(font)) return nullptr;
    return new CBarkGump(nullptr, text, hue, font, nullptr, 0);
}

CBarkGump* AddUnicodeSystemMessage(int hue, int font, const char16_t* text, const char* language) {
    if (!text) return nullptr;
    TextManager::barkPrefixMode = 1;
    return new CUnicodeBarkGump(nullptr, text, hue, font, language, nullptr);
}

int8_t skillReportState[kMaxSkills] = {};

void ReportSkillChange(int skill, int newValue) {
    if (skill < 0 || skill >= kMaxSkills) return;
    // Relies on the old value still being stored; called after the store, the change would come
    // out as 0 and nothing would be counted.
    const int change = newValue - skillBaseValues[skill];
    if (change == 0) return;
    // Kept in a signed byte, as the sum always was.
    skillReportState[skill] = static_cast<int8_t>(skillReportState[skill] + change);
    // With skillReportDiff 5, going from 500 to 503 adds 3 and stays silent; then 505 adds 2,
    // reaches 5 and reports an increase of 0.2% to 50.5%. Rises and falls cancel out in the sum.
    if (std::abs(int(skillReportState[skill])) < CApp::skillReportDiff) return;
    skillReportState[skill] = 0;
    char line[200];
    std::snprintf(line, sizeof line, "Your skill in %.79s has %s by %.1f%%.  It is now %.1f%%.", skillNames[skill],
                  change > 0 ? "increased" : "decreased", std::abs(change) / 10.0, newValue / 10.0);
    AddSystemMessage(88, 3, line);
}

bool IsJournalFileOpen() { return gJournalFile != nullptr; }

void CloseJournalFile() {
    if (gJournalFile) std::fclose(gJournalFile);
    gJournalFile = nullptr;
    // With the flag cleared, the next logged line may open the file and try again after an earlier
    // failure.
    gJournalFileFailed = false;
}
