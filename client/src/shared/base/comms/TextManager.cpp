#include "comms/TextManager.h"

#include "core/NVReport.h"

#include <cstdio>

namespace {
FILE* gJournalFile = nullptr;
}

void TextManager::startup() {
    NVReport::message("TextManager::startup: begin.\n");
    journal.clear();
    started = 1;
}

void TextManager::shutdown() {
    NVReport::message("TextManager::shutdown: stopping.\n");
    journal.clear();
    started = 0;
}

void TextManager::AddJournalLine(const std::string& line) {
    if (journalMuted) return;
    std::string shown = line;
    if (barkPrefixMode == 2 && speakerName[0]) shown = std::string(speakerName) + ": " + line;
    else if (barkPrefixMode == 3) shown = "You see: " + line;
    journal.push_back(shown);
    barkPrefixMode = 0;
    speakerName[0] = 0;
}

void AddSystemMessage(int /*hue*/, int /*font*/, const char* text) {
    if (!text) return;
    TextManager::AddJournalLine(text);
}

void AddUnicodeSystemMessage(int /*hue*/, int /*font*/, const char16_t* text, const char*) {
    if (!text) return;
    std::string narrow;
    for (const char16_t* p = text; *p; ++p) narrow += *p < 256 ? static_cast<char>(*p) : '?';
    TextManager::AddJournalLine(narrow);
}

bool IsJournalFileOpen() { return gJournalFile != nullptr; }

void CloseJournalFile() {
    if (gJournalFile) std::fclose(gJournalFile);
    gJournalFile = nullptr;
}
