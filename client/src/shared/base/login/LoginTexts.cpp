/*
 * Looks up a language section by name and turns its strings into 8-bit text for the login screens.
 */
#include "login/LoginTexts.h"

#include "core/CUnicodeString.h"
#include "core/LanguageManager.h"
#include "LanguageSection.h"

LanguageSection* LoginSection(const char* name) {
    if (!LanguageManager::isStarted()) return nullptr;
    LanguageSection* s = LanguageManager::loadSection(name, LanguageManager::getUserLanguageCodeString(), name);
    if (!s || !s->loaded) s = LanguageManager::loadSection(name, "enu", name, false, false, true);
    return s && s->loaded ? s : nullptr;
}

std::string SectionString(const LanguageSection* section, int n) {
    // Numbers out of range give an empty string, so callers may probe past the end.
    if (!section || n < 0 || n >= section->getStringCount()) return {};
    const CUnicodeString* s = section->getStr(n, true);
    std::string out;
    if (!s || !s->GetBuffer()) return out;
    for (int i = 0; i < s->Length(); ++i) {
        const uint16_t u = s->GetBuffer()[i];
        // The low byte is kept as it stands: unit 0x00E9 becomes the byte 0xE9.
        out += u < 256 ? char(u) : '?';
    }
    return out;
}
