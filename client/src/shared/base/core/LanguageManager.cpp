/*
 * Builds a list of known language codes, settles on the user's three-letter code, and caches
 * translated text sections by file, language and section name. startup links a built-in "enu"
 * entry, adds those read from langcode.iff, then picks the code from the system locale or the
 * configuration. Later loadSection calls search the cache first and go to the files only on a
 * miss. Both lists own their entries, so pointers handed out end with shutdown, and a section's
 * also ends when a forced load replaces it.
 */
#include "core/LanguageManager.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "Iff.h"
#include "LanguageSection.h"
#include "core/Config.h"
#include "core/FileManager.h"
#include "core/NVReport.h"

bool LanguageSectionMatches(const LanguageSection* s, const char* file, const char* code, const char* section);

namespace {

constexpr IffTag TAG_DATA = MakeIffTag('D', 'A', 'T', 'A');
constexpr IffTag TAG_LANG = MakeIffTag('L', 'A', 'N', 'G');
constexpr IffTag TAG_WIN3 = MakeIffTag('W', 'I', 'N', '3');
constexpr IffTag TAG_CODE = MakeIffTag('C', 'O', 'D', 'E');

// Entries are prepended and lookupCode stops at the first match, so an "enu" read from the file
// hides the built-in one in lookups, while defaultLanguageCode still points to the built-in entry.
LanguageCode* g_codes = nullptr;       // newest first
// Three letters and a NUL. An empty string means no language is chosen yet, which is what makes
// setLanguageDefaults consult the locale.
char g_userCode[4] = {};
// Borrowed from g_codes, never deleted through this pointer.
LanguageCode* g_userLanguage = nullptr;
LanguageSection* g_sections = nullptr;  // newest first
// Read only by startup, so a change after that has no effect until the next startup.
bool g_preload = true;
LanguageManager::Hooks g_hooks;

// A section is also found under the name it was asked for when its INFO names it otherwise,
// so that it is not loaded (and cached) again on every request.
struct Alias {
    // Not owned: removeSection must drop the alias before the section is freed, or findExact would
    // follow a dangling pointer.
    LanguageSection* section;
    std::string requestedSection;
};
std::vector<Alias> g_aliases;

bool sameNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    }
    // The strings are equal only if both ended together: "en" against "enu" stops with NUL against
    // 'u' and gives false.
    return *a == *b;
}

LanguageCode* lookupCode(const char* code) {
    if (!code) return nullptr;
    for (LanguageCode* c = g_codes; c; c = c->next) {
        if (sameNoCase(c->code, code)) return c;
    }
    return nullptr;
}

void setUserCode(const char* code) {
    // Null becomes the empty string and longer text is cut to three characters, so "english" is
    // kept as "eng". Case is left alone because lookupCode ignores it.
    std::snprintf(g_userCode, sizeof g_userCode, "%.3s", code ? code : "");
    NVReport::outputText("LanguageManager::setUserLanguageCodeString: userLanguageCodeString='%s'.\n", g_userCode);
}

// Looks in the cache only, first under each section's own name, then under the names it was once
// asked for. There is no language fallback here; findSection adds that.
LanguageSection* findExact(const char* file, const char* code, const char* section) {
    for (LanguageSection* s = g_sections; s; s = s->next) {
        if (LanguageSectionMatches(s, file, code, section)) return s;
    }
    for (const Alias& a : g_aliases) {
        // Passing the section's own name leaves file and language to decide this test; the
        // requested name is compared separately below.
        if (LanguageSectionMatches(a.section, file, code, a.section->sectionName.c_str()) &&
            sameNoCase(a.requestedSection.c_str(), section ? section : ""))
            return a.section;
    }
    return nullptr;
}

void removeSection(LanguageSection* target) {
    // Walking the links instead of the nodes lets the head be unlinked like any other entry.
    for (LanguageSection** p = &g_sections; *p; p = &(*p)->next) {
        if (*p == target) {
            *p = target->next;
            break;
        }
    }
    for (size_t i = 0; i < g_aliases.size();) {
        // After an erase the next alias moves into slot i, so i advances only when nothing was
        // removed.
        if (g_aliases[i].section == target) g_aliases.erase(g_aliases.begin() + long(i));
        else ++i;
    }
    delete target;
}

}  // namespace

LanguageCode::LanguageCode(const char* c, int languageId, const char* languageName, const char* countryName) {
    // Stops at three characters or at the end of a shorter string, and stores lower case.
    for (int i = 0; i < 3 && c && c[i]; ++i) code[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(c[i])));
    // Id 63 is stored as 0; other ids keep their low 8 bits.
    id = static_cast<uint8_t>(languageId == 63 ? 0 : languageId);
    name = languageName ? languageName : "";
    country = countryName ? countryName : "";
}

LanguageManager::Hooks& LanguageManager::hooks() { return g_hooks; }
void LanguageManager::setPreloadEnabled(bool on) { g_preload = on; }
LanguageCode* LanguageManager::getLanguageCodes() { return g_codes; }
bool LanguageManager::isStarted() { return started; }
int LanguageManager::getCachedSectionCount() {
    int n = 0;
    for (LanguageSection* s = g_sections; s; s = s->next) ++n;
    return n;
}
const char* LanguageManager::defaultCodeOrNull() { return defaultLanguageCode ? defaultLanguageCode->code : nullptr; }

// The order matters: the default entry must be linked before the codes are loaded and the user's
// language is chosen, since the fallback to "enu" looks it up in the list. When the entry cannot
// be allocated, started stays false and a later call may try again.
void LanguageManager::startup() {
    if (started) return;
    LanguageCode* d = new (std::nothrow) LanguageCode("enu", 101, "English", "United States");
    if (!d) {
        NVReport::fatal("LanguageManager::startup: cannot allocate memory for NEW LanguageCode 'defaultLanguageCode'. "
                        "free more system resources. shutting down.\n");
        return;
    }
    defaultLanguageCode = d;
    d->next = g_codes;
    g_codes = d;
    loadLanguageCodes();
    setLanguageDefaults();
    std::string fromCfg;
    // A configured code replaces the one from the locale. As g_userCode is then not empty, the
    // second setLanguageDefaults skips the locale and only checks that the code is known,
    // returning to "enu" if it isn't.
    if (getNVCfgDirective(CFG_UserLanguageCodeString, &fromCfg) && !fromCfg.empty()) {
        setUserCode(fromCfg.c_str());
        setLanguageDefaults();
    }
    if (g_hooks.install) g_hooks.install();
    // Called after both passes, so the hook receives the final code, with any fallback already
    // applied.
    if (g_hooks.setUserLanguageCode) g_hooks.setUserLanguageCode(g_userCode);
    NVReport::outputText("LanguageManager::findSupportedLanguages.\n");
    if (g_preload) preLoad();
    NVReport::outputText("LanguageManager::startup: user language set to '%s'.\n", g_userCode);
    started = true;
}

void LanguageManager::shutdown() {
    if (!started) return;
    // Runs while the sections and codes still exist; they are freed just below.
    if (g_hooks.uninstall) g_hooks.uninstall();
    while (g_sections) {
        LanguageSection* s = g_sections;
        g_sections = s->next;
        delete s;
    }
    g_aliases.clear();
    while (g_codes) {
        LanguageCode* c = g_codes;
        g_codes = c->next;
        delete c;
    }
    // The default entry was in g_codes and has just been deleted with it, so the pointer is only
    // cleared.
    defaultLanguageCode = nullptr;
    g_userLanguage = nullptr;
    // Emptied so that the next startup derives the language again. The hooks and the preload
    // switch are kept.
    g_userCode[0] = '\0';
    started = false;
}

// Returns false when no file is read or its nesting of forms is not as expected. startup ignores
// the result, so the built-in "enu" is then enough to run on; entries linked before a failure stay
// in the list.
bool LanguageManager::loadLanguageCodes() {
    char* image = nullptr;
    int length = FileManager::load("language\\langcode.iff", &image);
    if (length <= 0) {
        delete[] image;
        image = nullptr;
        length = FileManager::load("langcode.iff", &image);
    }
    if (length <= 0) {
        delete[] image;
        NVReport::warning("LanguageManager::loadLanguageCodes: file 'langcode.iff'. no bytes read.\n");
        return false;
    }
    // From here every return path frees the image.
    std::unique_ptr<char[]> owned(image);
    NVReport::outputText("LanguageManager::loadLanguageCodes: loaded %d bytes from file 'langcode.iff'.\n", length);
    Iff iff(owned.get(), size_t(length));
    iff.setFileName("langcode.iff");
    const char* fn = "LanguageManager::loadLanguageCodes:";
    if (!iff.enterForm(TAG_DATA) || !iff.enterForm(TAG_LANG) || !iff.enterForm(TAG_WIN3)) return false;
    // Each pass must leave an item behind, through exitChunk or skipItem, or the loop would meet
    // the same tag forever.
    while (!iff.atEndOfForm()) {
        IffTag tag = iff.getCurrentTag();
        if (tag == 0) {
            iff.reportError(fn, "Very Strange Error. Maybe Premature EOF?", false);
            break;
        }
        if (tag == TAG_CODE && !iff.isForm(0)) {
            if (!iff.enterChunk(TAG_CODE)) return false;
            size_t left = iff.charsLeft();
            if (left <= 1024) {
                const uint8_t* p = iff.getCurrentPointer();
                const uint8_t* end = p + left;
                // Reads one NUL-terminated text without passing the chunk's end, and moves p
                // beyond the NUL: the bytes 'd' 'e' 'u' 0 give "deu" and advance p by 4. Without a
                // NUL it returns false and leaves p in place.
                auto text = [&](std::string* out) {
                    const void* nul = std::memchr(p, 0, size_t(end - p));
                    if (!nul) return false;
                    out->assign(reinterpret_cast<const char*>(p), size_t(static_cast<const uint8_t*>(nul) - p));
                    p = static_cast<const uint8_t*>(nul) + 1;
                    return true;
                };
                std::string code, name, country;
                bool ok = text(&code);
                int32_t id = 0;
                if (ok && end - p >= 4) {
                    // Little-endian, built byte by byte so that neither alignment nor the host's
                    // byte order matters; the unsigned casts keep the top shift out of a sign bit.
                    id = int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
                    p += 4;
                } else {
                    ok = false;
                }
                // The texts follow each other, so a failed read stops the chain before the next
                // one would start at the wrong place.
                ok = ok && text(&name) && text(&country) && code.size() >= 3;
                if (ok) {
                    // Only the low byte of the id counts: 319 becomes 63, which the constructor
                    // then stores as 0.
                    LanguageCode* c = new LanguageCode(code.c_str(), id & 0xFF, name.c_str(), country.c_str());
                    c->next = g_codes;
                    g_codes = c;
                } else {
                    iff.reportError(fn, "Ignoring malformed CHUNK CODE.", false);
                }
            } else {
                iff.reportError(fn, "Ignoring Unusually large CHUNK CODE.", false);
            }
            // Reached for good, malformed and oversized chunks alike, so one bad entry does not
            // end the loading.
            iff.exitChunk(TAG_CODE);
        } else {
            iff.reportError(fn, "Ignoring Unexpected FORM or CHUNK.", false);
            if (!iff.skipItem()) return false;
        }
    }
    iff.exitForm(TAG_WIN3);
    iff.exitForm(TAG_LANG);
    iff.exitForm(TAG_DATA);
    NVReport::outputText("LanguageManager::loadLanguageCodes: loaded language codes.\n");
    return true;
}

std::string LanguageManager::systemLocale() {
    // Checked in the POSIX order of precedence; a variable set to an empty string counts as unset.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return v;
    }
    return {};
}

// Drops encoding and modifier, lowers the case and splits at the underscore: "de_AT.UTF-8" becomes
// "de" and "at" and gives "dea". "de_DE" has no region row and falls to the language table, giving
// "deu". "C" matches nothing and returns an empty string.
std::string LanguageManager::languageCodeForLocale(const char* locale) {
    if (!locale) return {};
    std::string l = locale;
    size_t cut = l.find_first_of(".@");
    if (cut != std::string::npos) l.resize(cut);
    for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string lang = l.substr(0, l.find('_'));
    std::string region = l.find('_') == std::string::npos ? std::string() : l.substr(l.find('_') + 1);
    // The three-letter abbreviations of the language and its region, as language files name them.
    struct Region {
        const char* lang;
        const char* region;
        const char* code;
    };
    // Must be searched before the language table, which would otherwise answer "enu" for "en_GB"
    // instead of "eng".
    static const Region regions[] = {
        {"en", "gb", "eng"}, {"en", "au", "ena"}, {"en", "ca", "enc"}, {"en", "nz", "enz"}, {"en", "ie", "eni"},
        {"fr", "ca", "frc"}, {"fr", "be", "frb"}, {"fr", "ch", "frs"}, {"de", "at", "dea"}, {"de", "ch", "des"},
        {"es", "mx", "esm"}, {"pt", "br", "ptb"}, {"zh", "tw", "cht"}, {"zh", "hk", "zhh"}, {"nl", "be", "nlb"},
    };
    for (const Region& r : regions) {
        if (lang == r.lang && region == r.region) return r.code;
    }
    struct Lang {
        const char* lang;
        const char* code;
    };
    static const Lang langs[] = {
        {"en", "enu"}, {"de", "deu"}, {"fr", "fra"}, {"es", "esp"}, {"it", "ita"}, {"ja", "jpn"}, {"ko", "kor"},
        {"zh", "chs"}, {"pt", "ptg"}, {"ru", "rus"}, {"pl", "plk"}, {"nl", "nld"}, {"sv", "sve"}, {"da", "dan"},
        {"fi", "fin"}, {"nb", "nor"}, {"no", "nor"}, {"nn", "non"}, {"cs", "csy"}, {"hu", "hun"}, {"tr", "trk"},
        {"el", "ell"}, {"is", "isl"}, {"sk", "sky"}, {"sl", "slv"}, {"hr", "hrv"}, {"ro", "rom"}, {"uk", "ukr"},
        {"he", "heb"}, {"ar", "ara"}, {"th", "tha"}, {"ca", "cat"}, {"eu", "euq"},
    };
    for (const Lang& g : langs) {
        if (lang == g.lang) return g.code;
    }
    return {};
}

// Fills an empty g_userCode from the locale, or from the default entry if the locale is not
// recognised, then ties it to a list entry. A code already set is kept if it is known.
void LanguageManager::setLanguageDefaults() {
    NVReport::outputText("LanguageManager::setLanguageDefaults: start...\n");
    if (g_userCode[0] == '\0') {
        std::string code = languageCodeForLocale(systemLocale().c_str());
        if (code.empty()) {
            if (!defaultLanguageCode) {
                NVReport::fatal("LanguageManager::setLanguageDefaults: shouldn't really be here. perhaps "
                                "'defaultLanguageCode' was not set?\n");
                code = "enu";
            } else {
                code = defaultLanguageCode->code;
            }
        }
        setUserCode(code.c_str());
    }
    // With a Thai locale and no "tha" entry in the list, this finds nothing and the user's
    // language becomes "enu".
    g_userLanguage = lookupCode(g_userCode);
    if (!g_userLanguage) {
        NVReport::warning("LanguageManager::setLanguageDefaults: Your O.S. is currently running in a language not "
                          "supported by the Translation Server. Text may not be translated for you.\n");
        setUserCode("enu");
        g_userLanguage = lookupCode(g_userCode);
    }
    NVReport::outputText("LanguageManager::setLanguageDefaults: stop...\n");
}

void LanguageManager::preLoad() {
    NVReport::outputText("LanguageManager::preLoad.\n");
    NVReport::outputText("LanguageManager::preLoad: user language set to '%s'.\n", g_userCode);
    static const char* const names[] = {"intro",   "gt_0000",  "gt_1010", "gt_2000", "gt_2310", "gt_2400",
                                        "gt_5000", "gt_5400",  "skilname", "chat",   "options"};
    // File and section share one name here. Missing ones are passed over silently since report is
    // false; in all, 11 + 6 + 46 = 63 sections are requested.
    for (const char* n : names) loadSection(n, g_userCode, n, false, false, false);
    char buf[16];
    for (int i = 1; i <= 6; ++i) {
        std::snprintf(buf, sizeof buf, "%dgen", i);
        loadSection(buf, g_userCode, buf, false, false, false);
    }
    for (int i = 1; i <= 46; ++i) {
        // Two digits with a leading zero: "skill01" to "skill46".
        std::snprintf(buf, sizeof buf, "skill%02d", i);
        loadSection(buf, g_userCode, buf, false, false, false);
    }
}

// Tries the requested language, then the user's, then the default, all in the cache. With exact
// set, only the first is tried.
LanguageSection* LanguageManager::findSection(const char* file, const char* code, const char* section, bool exact) {
    if (LanguageSection* s = findExact(file, code, section)) return s;
    if (exact) return nullptr;
    if (LanguageSection* s = findExact(file, g_userCode, section)) return s;
    if (!defaultLanguageCode) {
        NVReport::fatal("LanguageManager::getDefaultFileExtension: shouldn't really be here. perhaps "
                        "'defaultLanguageCode' was not set?\n");
        return nullptr;
    }
    return findExact(file, defaultLanguageCode->code, section);
}

// Returns a section owned by the cache, or null. Unless exact is set, a cached section in the
// user's or the default language answers before any file is tried.
LanguageSection* LanguageManager::loadSection(const char* file, const char* code, const char* section, bool force,
                                              bool report, bool exact) {
    if (!file || !section) return nullptr;
    if (force) {
        NVReport::warning("LanguageManager::loadSection: forcing load of section '%s' from file '%s'\n", section, file);
        // Deletes the cached section, so pointers to it obtained earlier must no longer be used.
        if (LanguageSection* old = findSection(file, code, section, false)) removeSection(old);
    }
    if (LanguageSection* hit = findSection(file, code, section, exact)) return hit;
    std::unique_ptr<LanguageSection> s(new (std::nothrow) LanguageSection());
    if (!s) {
        NVReport::fatal("LanguageManager::loadSection: cannot new LanguageSection.\n");
        return nullptr;
    }
    if (s->load(file, code, section)) {
        // A file found under a fallback name, or whose INFO names another section, may already
        // be cached under its own identity: answer with that one instead of a second copy.
        LanguageSection* same = findExact(file, s->languageCode.c_str(), s->sectionName.c_str());
        // If the section is already cached, the fresh copy stays with s and is freed on return;
        // only a new one is released into the list.
        if (!same) {
            same = s.release();
            same->next = g_sections;
            g_sections = same;
        }
        if (!LanguageSectionMatches(same, file, same->languageCode.c_str(), section)) {
            bool known = false;
            // The same section can be loaded again for a name already recorded, so the alias is
            // added only once.
            for (const Alias& a : g_aliases) known = known || (a.section == same && sameNoCase(a.requestedSection.c_str(), section));
            if (!known) g_aliases.push_back({same, section});
        }
        return same;
    }
    if (report) {
        char text[1024];
        std::snprintf(text, sizeof text, "no section <%s> found for language <%s> in file <%s>.\n", section, g_userCode,
                      file);
        NVReport::fatal("LanguageManager::loadSection: %s\n", text);
    }
    return nullptr;
}

LanguageCode* LanguageManager::getUserLanguageCode() { return g_userLanguage; }
const char* LanguageManager::getUserLanguageCodeString() { return g_userCode; }

// Null asks for the user's language, giving 0 if none is set. An unknown code gets the default
// entry's id, or 101 when there is no default entry.
uint8_t LanguageManager::getLanguageNumber(const char* code) {
    if (!code) return g_userLanguage ? g_userLanguage->id : 0;
    if (LanguageCode* c = lookupCode(code)) return c->id;
    return defaultLanguageCode ? defaultLanguageCode->id : 101;
}

// The pointer belongs to a list entry and lasts until shutdown; the empty literal is returned only
// when there are no entries to fall back on.
const char* LanguageManager::getLanguageName() {
    if (LanguageCode* c = lookupCode(g_userCode)) return c->name.c_str();
    if (defaultLanguageCode) return defaultLanguageCode->name.c_str();
    NVReport::fatal("LanguageManager::getLanguageName: cannot get language name. would be returning NULL.\n");
    return "";
}

// Gives "enu" even before startup and after shutdown, so callers never receive null.
const char* LanguageManager::getDefaultFileExtension() {
    if (!defaultLanguageCode) {
        NVReport::fatal("LanguageManager::getDefaultFileExtension: shouldn't really be here. perhaps "
                        "'defaultLanguageCode' was not set?\n");
        return "enu";
    }
    return defaultLanguageCode->code;
}
