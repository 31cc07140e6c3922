#include "comms/TextManager.h"

#include "core/CApp.h"
#include "platform/Files.h"
#include "core/NVReport.h"
#include "platform/InstanceSlots.h"

#include <cctype>
#include <cstdio>
#include <filesystem>

namespace {
FILE* gJournalFile = nullptr;
bool gJournalFileFailed = false; // a write failed: nothing more is written this run

// The journal file lives in the user's data folder under the given name's last part, with
// every character outside letters, digits, '.', '-' and '_' made '_', so the setting cannot
// point it anywhere else.
std::string JournalPath(const char* setting) {
    const std::string logs = nvplatform::LogDir();
    if (logs.empty()) return "";
    std::string base = std::filesystem::path(setting).filename().string();
    for (char& c : base)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') c = '_';
    if (base.empty() || base == "." || base == "..") return "";
    return (std::filesystem::path(logs).parent_path() / base).string();
}

FILE* JournalFile() {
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
    barkPrefixMode = 1;
    speakerName[0] = 0;
    started = 1;
}

void TextManager::shutdown() {
    NVReport::message("TextManager::shutdown: stopping.\n");
    journal.clear();
    started = 0;
}

int TextManager::AddJournalLine(const std::string& line) {
    if (journalMuted) return static_cast<int>(journal.size());
    std::string shown = line;
    if (barkPrefixMode == 2 && speakerName[0]) shown = std::string(speakerName) + ": " + line;
    else if (barkPrefixMode == 3) shown = "You see: " + line;
    if (journal.size() >= kMaxJournalLines) journal.erase(journal.begin(), journal.end() - (kMaxJournalLines - 1));
    journal.push_back(shown);
    LogJournalLine(shown.c_str());
    barkPrefixMode = 1;
    speakerName[0] = 0;
    return static_cast<int>(journal.size());
}

void TextManager::LogJournalLine(const char* text) {
    if (!text) return;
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
    std::string narrow;
    for (const char16_t* p = text; *p; ++p)
        if (*p < 128) narrow += static_cast<char>(*p);
    FILE* f = JournalFile();
    if (f) CheckJournalWrite(f, std::fprintf(f, "%s\n", narrow.c_str()) >= 0);
}

void AddSystemMessage(int /*hue*/, int /*font*/, const char* text) {
    if (!text) return;
    TextManager::barkPrefixMode = 1;
    TextManager::AddJournalLine(text);
}

void AddUnicodeSystemMessage(int /*hue*/, int /*font*/, const char16_t* text, const char*) {
    if (!text) return;
    std::string narrow;
    for (const char16_t* p = text; *p; ++p) narrow += *p < 256 ? static_cast<char>(*p) : '?';
    TextManager::barkPrefixMode = 1;
    TextManager::AddJournalLine(narrow);
}

bool IsJournalFileOpen() { return gJournalFile != nullptr; }

void CloseJournalFile() {
    if (gJournalFile) std::fclose(gJournalFile);
    gJournalFile = nullptr;
    gJournalFileFailed = false;
}
