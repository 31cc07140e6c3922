#pragma once
#include <cstdint>
#include <string>

class LanguageSection;

// One language of langcode.iff.
class LanguageCode {
public:
    LanguageCode(const char* code, int id, const char* name, const char* country);
    char code[4] = {};  // three lower-case letters
    uint8_t id = 0;     // 63 is stored as 0
    std::string name;
    std::string country;
    LanguageCode* next = nullptr;
};

// Knows the languages, decides the user's, and loads and caches the language sections.
class LanguageManager {
public:
    LanguageManager() = delete;

    static void startup();
    static void shutdown();
    static LanguageSection* loadSection(const char* fileName, const char* languageCode, const char* sectionName,
                                        bool forceReload = false, bool reportMissing = false,
                                        bool exactLanguage = false);
    static LanguageSection* findSection(const char* fileName, const char* languageCode, const char* sectionName,
                                        bool exactLanguage = false);
    static void preLoad();
    static LanguageCode* getUserLanguageCode();
    static const char* getUserLanguageCodeString();
    static uint8_t getLanguageNumber(const char* code);
    static const char* getLanguageName();
    static const char* getDefaultFileExtension();
    static bool loadLanguageCodes();
    static void setLanguageDefaults();

    // The three-letter code of a POSIX locale name ("de_DE.UTF-8" gives "deu"); "" when unknown.
    static std::string languageCodeForLocale(const char* locale);
    // The user's locale as the system gives it (LC_ALL, LC_MESSAGES, then LANG).
    static std::string systemLocale();

    static LanguageCode* getLanguageCodes();
    static int getCachedSectionCount();
    static bool isStarted();
    // The default language's code, or null when there is none (no report).
    static const char* defaultCodeOrNull();

    // The translation-server link, built elsewhere; unset hooks do nothing.
    struct Hooks {
        void (*install)() = nullptr;
        void (*uninstall)() = nullptr;
        void (*setUserLanguageCode)(const char* code) = nullptr;
    };
    static Hooks& hooks();
    // Skips the standard sections at startup (tests that load their own).
    static void setPreloadEnabled(bool on);

    static inline LanguageCode* defaultLanguageCode = nullptr;
    static inline bool started = false;
};
