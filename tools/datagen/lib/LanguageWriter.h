#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace datagen {

struct LanguageCodeSpec {
    std::string code;  // three letters
    int32_t id = 0;
    std::string name;
    std::string country;
};

// langcode.iff: FORM DATA / FORM LANG / FORM WIN3 / one CODE chunk per language.
std::vector<uint8_t> BuildLangCodeIff(const std::vector<LanguageCodeSpec>& codes);
// The languages a synthetic install knows.
std::vector<LanguageCodeSpec> DefaultLanguageCodes();

// One language section file. Fields left empty are not written; the overrides make broken
// files for tests.
struct SectionSpec {
    struct Key {
        int32_t stringIndex = 0;
        std::vector<int32_t> numbers;
        int32_t countOverride = -1;  // written instead of numbers.size() when >= 0
    };
    std::string languageCode = "enu";
    std::string sectionName;
    int32_t characterSize = 1;  // 1: 8-bit texts, 2: UTF-16 (little-endian)
    int32_t infoValue2 = 0;
    int32_t infoValue3 = 0;
    int32_t stringCountOverride = -1;       // written instead of strings.size() when >= 0
    std::vector<uint8_t> extraInfoBytes;    // appended to INFO
    std::vector<std::u16string> strings;    // 8-bit files keep the low byte of each unit
    bool writeText = true;
    std::vector<std::pair<int32_t, int32_t>> times;      // TIME
    std::vector<std::pair<int32_t, int32_t>> positions;  // POSN
    std::vector<std::array<int32_t, 3>> colours;         // COLR
    std::vector<int32_t> fonts;                          // FONT
    std::vector<Key> keys;                               // TKEY
};
std::vector<uint8_t> BuildLanguageSection(const SectionSpec& spec);

// An ASCII text as UTF-16.
std::u16string U16(const std::string& ascii);

// Writes DIR/language/langcode.iff and the standard sections (English) a synthetic install
// shows: the introduction's subtitles, general texts, skill names, chat and option captions.
bool WriteLanguageFiles(const std::string& dir);

} // namespace datagen
