/*
 * Builds language files as nested IFF forms in memory and writes them to disk. A SectionSpec
 * describes one section; BuildLanguageSection turns it into bytes, and WriteLanguageFiles gathers
 * the specs in one list and saves them in a single loop. Forms and chunks must be closed in the
 * reverse order of opening, before the bytes are taken.
 */
#include "LanguageWriter.h"
#include "OptionsSection.h"

#include <cstdio>
#include <filesystem>

#include "ChatSection.h"
#include "IffWriter.h"

namespace datagen {

std::u16string U16(const std::string& ascii) {
    std::u16string out;
    // Going through unsigned char keeps bytes from 0x80 up from being sign-extended: 0xE9 becomes
    // 0x00E9, not 0xFFE9.
    for (unsigned char c : ascii) out += char16_t(c);
    return out;
}

std::vector<uint8_t> BuildLangCodeIff(const std::vector<LanguageCodeSpec>& codes) {
    IffWriter w;
    w.beginForm("DATA");
    w.beginForm("LANG");
    w.beginForm("WIN3");
    for (const LanguageCodeSpec& c : codes) {
        w.beginChunk("CODE");
        w.putString(c.code);
        w.putInt32(c.id);
        w.putString(c.name);
        w.putString(c.country);
        w.endChunk();
    }
    w.endForm();
    w.endForm();
    w.endForm();
    return w.bytes();
}

std::vector<LanguageCodeSpec> DefaultLanguageCodes() {
    return {
        {"enu", 101, "English", "United States"},
        {"deu", 102, "German", "Germany"},
        {"fra", 103, "French", "France"},
        {"esp", 104, "Spanish", "Spain"},
    };
}

std::vector<uint8_t> BuildLanguageSection(const SectionSpec& s) {
    IffWriter w;
    // Zero is a valid override; only a negative value selects the real count. INFO carries this
    // number even when no TEXT chunk follows.
    int32_t count = s.stringCountOverride >= 0 ? s.stringCountOverride : int32_t(s.strings.size());
    w.beginForm("DATA");
    w.beginForm("LANG");
    w.beginChunk("INFO");
    w.putString(s.languageCode);
    w.putInt32(s.characterSize);
    w.putInt32(s.infoValue2);
    w.putString(s.sectionName);
    w.putInt32(s.infoValue3);
    w.putInt32(count);
    w.putBytes(s.extraInfoBytes);
    w.endChunk();
    if (s.writeText && !s.strings.empty()) {
        w.beginChunk("TEXT");
        for (const std::u16string& t : s.strings) {
            for (char16_t u : t) {
                // Only 2 selects wide text. With any other size a unit is cut to its low byte, so
                // 0x20AC is written as 0xAC.
                if (s.characterSize == 2) w.putU16(uint16_t(u));
                else w.putU8(uint8_t(u));
            }
            // The terminator is as wide as the characters: "Hi" takes 3 bytes in an 8-bit file and
            // 6 in a wide one. An empty string still writes its terminator and so keeps its index.
            if (s.characterSize == 2) w.putU16(0);
            else w.putU8(0);
        }
        w.endChunk();
    }
    if (!s.times.empty()) {
        w.beginChunk("TIME");
        for (auto [a, b] : s.times) {
            w.putInt32(a);
            w.putInt32(b);
        }
        w.endChunk();
    }
    if (!s.positions.empty()) {
        w.beginChunk("POSN");
        for (auto [x, y] : s.positions) {
            w.putInt32(x);
            w.putInt32(y);
        }
        w.endChunk();
    }
    if (!s.colours.empty()) {
        w.beginChunk("COLR");
        for (const auto& c : s.colours)
            for (int32_t v : c) w.putInt32(v);
        w.endChunk();
    }
    if (!s.fonts.empty()) {
        w.beginChunk("FONT");
        for (int32_t f : s.fonts) w.putInt32(f);
        w.endChunk();
    }
    if (!s.keys.empty()) {
        w.beginChunk("TKEY");
        // Records vary in length: two int32 values, then the numbers, so three numbers make 20
        // bytes. An override changes the stored count only; the numbers are written in full.
        for (const SectionSpec::Key& k : s.keys) {
            w.putInt32(k.stringIndex);
            w.putInt32(k.countOverride >= 0 ? k.countOverride : int32_t(k.numbers.size()));
            for (int32_t n : k.numbers) w.putInt32(n);
        }
        w.endChunk();
    }
    w.endForm();
    w.endForm();
    return w.bytes();
}

namespace {

bool writeBytes(const std::string& path, const std::vector<uint8_t>& b) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    // fclose comes first so that the file is closed even after a short write; its result also
    // reports data that failed to flush.
    return std::fclose(f) == 0 && ok;
}

// Sets only name and texts; the defaults make it an English 8-bit section with no optional chunks.
SectionSpec plain(const std::string& name, const std::vector<std::string>& texts) {
    SectionSpec s;
    s.sectionName = name;
    for (const std::string& t : texts) s.strings.push_back(U16(t));
    return s;
}

} // namespace

bool WriteLanguageFiles(const std::string& dir) {
    // With an error code the call doesn't throw; if the folder can't be made, the writes below
    // fail and the result is false.
    std::error_code ec;
    std::string lang = dir + "/language";
    std::filesystem::create_directories(lang, ec);
    bool ok = writeBytes(lang + "/langcode.iff", BuildLangCodeIff(DefaultLanguageCodes()));

    std::vector<SectionSpec> sections;
    SectionSpec intro = plain("intro", {"The tide rises over Caldmere.", "A new traveller arrives.",
                                        "Your story begins here."});
    // These lists run parallel to the three strings, and the builder doesn't check that their
    // lengths agree. Each range starts one past the end of the last.
    intro.times = {{0, 15}, {16, 31}, {32, 47}};  // the frames of the synthetic movie
    intro.positions = {{40, 400}, {40, 400}, {40, 400}};
    intro.colours = {{255, 255, 255}, {255, 240, 200}, {200, 220, 255}};
    intro.fonts = {1, 1, 1};
    sections.push_back(intro);
    for (const SectionSpec& t : TooltipSections()) sections.push_back(t);
    sections.push_back(plain("skilname", {"Alchemy", "Archery", "Blacksmithing", "Camping", "Fishing", "Healing"}));
    sections.push_back(plain("chat", ChatSectionTexts()));
    sections.push_back(OptionsSection());
    for (int i = 1; i <= 6; ++i) {
        char n[8];
        std::snprintf(n, sizeof n, "%dgen", i);
        sections.push_back(plain(n, {"General text " + std::to_string(i)}));
    }
    for (int i = 1; i <= 46; ++i) {
        char n[16];
        std::snprintf(n, sizeof n, "skill%02d", i);
        sections.push_back(plain(n, {"Skill " + std::to_string(i), "A skill of the synthetic world."}));
    }
    // Messages by number (1,000,000 + k): the test shard's welcome names its two arguments.
    sections.push_back(plain("cliloc00", {"Welcome, ~1_NAME~, to ~2_PLACE~!", "The tide is ~1_LEVEL~ today."}));
    // The write stands left of &&, so a failed file doesn't stop the later ones. Names look like
    // "intro.enu"; two sections sharing name and code would overwrite each other.
    for (const SectionSpec& s : sections)
        ok = writeBytes(lang + "/" + s.sectionName + "." + s.languageCode, BuildLanguageSection(s)) && ok;
    return ok;
}

} // namespace datagen
