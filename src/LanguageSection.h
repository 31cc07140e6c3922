#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CUnicodeString;

// One language section: its strings (as UTF-16) and the optional per-string tables of the
// section file: display frames, positions, colours, fonts and message numbers.
class LanguageSection {
public:
    // Per-string message numbers (TKEY): the string stringIndex answers every number listed.
    struct KeyRecord {
        int32_t stringIndex = 0;
        int32_t count = 0;
        std::vector<int32_t> numbers;
    };
    static constexpr int kMaxKeyNumbers = 1000;
    static constexpr int kMaxInfoText = 511;

    LanguageSection();
    ~LanguageSection();
    LanguageSection(const LanguageSection&) = delete;
    LanguageSection& operator=(const LanguageSection&) = delete;

    // Loads the file under the first of its six names that gives data. False when none does or
    // the file is refused.
    bool load(const char* fileName, const char* languageCode, const char* sectionName);
    // Reads a section image already in memory (the second half of load).
    bool loadImage(const void* image, size_t length, const char* fileName);

    int getStringCount() const { return stringCount; }
    CUnicodeString* getStr(int number, bool quiet = false) const;
    CUnicodeString* getStrForFrame(int frame, int* index) const;
    int getPosX(int index) const;
    int getPosY(int index) const;
    bool getColor(int index, int* value) const;
    bool getFont(int index, int* value) const;

    bool loaded = false;
    std::string fileName;
    std::string languageCode;
    std::string sectionName;
    int32_t characterSize = 0;
    int32_t infoValue2 = 0;
    int32_t infoValue3 = 0;
    int32_t stringCount = 0;
    std::vector<std::unique_ptr<CUnicodeString>> strings;
    std::vector<int32_t> startFrames, endFrames;
    std::vector<int32_t> posX, posY;
    std::vector<int32_t> colours;
    std::vector<int32_t> fonts;
    std::vector<KeyRecord> keys;
    bool hasTime = false, hasPos = false, hasColours = false, hasFonts = false, hasKeys = false;
    LanguageSection* next = nullptr;  // the manager's cache link
};
