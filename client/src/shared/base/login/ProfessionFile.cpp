/*
 * Turns the text of prof.txt into a list of records and answers lookups in it. Both parsers cut
 * their input into the same line pieces and feed them to a Reader, which gathers one block at a
 * time and appends it at its end marker. Records refer to each other by name until
 * LinkProfessionParents, a separate step for the caller once the list is complete, stores parents
 * as indexes. Reordering or removing records after that would make those indexes wrong.
 */
#include "login/ProfessionFile.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/NVReport.h"

namespace {

// Bounds for a damaged or hostile file: far above what any real list holds.
constexpr size_t kMaxRecords = 512;
constexpr size_t kMaxChildren = 64;
// Skills past this count are left out without a report line.
constexpr size_t kMaxSkillsPerRecord = 16;
constexpr size_t kLineBytes = 255;  // 254 characters and the terminator

// The place in this table is the skill number (Alchemy 0, Anatomy 1, Camping 10), so entries must
// not be moved or removed.
const char* const kSkillKeywords[] = {
    "Alchemy",      "Anatomy",        "AnimalLore",  "ItemID",       "ArmsLore",    "Parrying",
    "Begging",      "Blacksmith",     "Bowcraft",    "Peacemaking",  "Camping",     "Carpentry",
    "Cartography",  "Cooking",        "DetectHidden", "Enticement",  "EvaluateIntelligence", "Healing",
    "Fishing",      "ForensicEvaluation", "Herding", "Hiding",       "Provocation", "Inscription",
    "Lockpicking",  "Magery",         "ResistingSpells", "Tactics",  "Snooping",    "Musicianship",
    "Poisoning",    "Archery",        "SpiritSpeak", "Stealing",     "Tailoring",   "AnimalTaming",
    "TasteIdentification", "Tinkering", "Tracking",  "Veterinary",   "Swordsmanship", "MaceFighting",
    "Fencing",      "Wrestling",      "Lumberjacking", "Mining",     "Meditation",  "Stealth",
    "Disarm"};

// The tokens of s separated by any of seps.
std::vector<std::string> Tokens(const char* s, const char* seps) {
    std::vector<std::string> out;
    while (*s) {
        // A run of separators counts as one, so no empty token comes out. After trailing
        // separators n is 0 and the loop ends at the terminator.
        s += std::strspn(s, seps);
        const size_t n = std::strcspn(s, seps);
        if (n) out.emplace_back(s, n);
        s += n;
    }
    return out;
}

// A decimal number kept within the 32-bit range (a huge value is clamped, not wrapped).
long Decimal(const std::string& s) {
    errno = 0;
    // Text without leading digits gives 0.
    long v = std::strtol(s.c_str(), nullptr, 10);
    return std::clamp(v, long(INT_MIN), long(INT_MAX));
}
// Clamped to 16 bits before the cast: 70000 becomes 32767 instead of wrapping.
int16_t Short(const std::string& s) { return int16_t(std::clamp(Decimal(s), long(INT16_MIN), long(INT16_MAX))); }

// Names and the children that refer to them go through the same cut, so an overlong name still
// matches its reference.
std::string Cut(const std::string& s) { return s.substr(0, ProfessionRecord::kMaxName); }

class Reader {
public:
    // Begin and End are looked for anywhere in the line, in exactly this case, and before the key
    // is read. The keys themselves match in any case, and a line with an unknown key changes
    // nothing.
    void Line(const char* line) {
        if (std::strstr(line, "Begin")) {
            // Starting from defaults drops whatever a block without an End had gathered.
            current = ProfessionRecord{};
            return;
        }
        if (std::strstr(line, "End")) {
            if (records.size() >= kMaxRecords) {
                if (!warned) NVReport::warning("ParseProfessionFile: more than %zu records; the rest dropped.\n", kMaxRecords);
                warned = true;
                return;
            }
            // A copy is stored; current keeps its values until the next Begin.
            records.push_back(current);
            return;
        }
        const char* const blank = " \t\r\n";
        const char* start = line + std::strspn(line, blank);
        const size_t keyLength = std::strcspn(start, blank);
        if (!keyLength) return;
        const std::string key(start, keyLength);
        const char* rest = start + keyLength;
        auto is = [&](const char* k) { return strcasecmp(key.c_str(), k) == 0; };
        const char* const listSeps = " ,.\t\r\n\"";
        if (is("Name")) {
            const auto t = Tokens(rest, " \t\r\n\"");
            // Quotes are separators here, so a quoted name loses them, and only its first word is
            // kept.
            if (!t.empty()) current.name = Cut(t[0]);
        } else if (is("TrueName")) {
            // TrueName "text": the quote follows exactly one space.
            if (rest[0] && rest[1] == '"') {
                const char* text = rest + 2;
                const char* close = std::strchr(text, '"');
                // Without a closing quote the text runs to the end of the line piece.
                current.trueName = Cut(close ? std::string(text, size_t(close - text)) : std::string(text));
            }
        } else if (is("Desc")) {
            const auto t = Tokens(rest, blank);
            if (!t.empty()) current.desc = int(Decimal(t[0]));
        } else if (is("TopLevel")) {
            const auto t = Tokens(rest, blank);
            current.topLevel = !t.empty() && strcasecmp(t[0].c_str(), "true") == 0;
        } else if (is("Gump")) {
            const auto t = Tokens(rest, blank);
            if (!t.empty()) current.gump = int(Decimal(t[0]));
        } else if (is("Type")) {
            const auto t = Tokens(rest, blank);
            current.isCategory = !t.empty() && strcasecmp(t[0].c_str(), "Category") == 0;
        } else if (is("Children")) {
            // Entries are appended, so several Children lines in one block add up.
            for (const std::string& c : Tokens(rest, listSeps)) {
                if (current.children.size() >= kMaxChildren) {
                    NVReport::warning("ParseProfessionFile: a category lists more than %zu entries; cut.\n", kMaxChildren);
                    break;
                }
                current.children.push_back(Cut(c));
            }
        } else if (is("Skill")) {
            const auto t = Tokens(rest, listSeps);
            // An unknown keyword is stored with id -1 and not skipped, so the skills after it keep
            // their places.
            if (t.size() >= 2 && current.skills.size() < kMaxSkillsPerRecord)
                current.skills.push_back({int16_t(SkillFromKeyword(t[0].c_str())), Short(t[1])});
        } else if (is("Stat")) {
            const auto t = Tokens(rest, listSeps);
            if (t.size() < 2) return;
            const int16_t v = Short(t[1]);
            if (strcasecmp(t[0].c_str(), "Str") == 0) current.str = v;
            else if (strcasecmp(t[0].c_str(), "Dex") == 0) current.dex = v;
            else if (strcasecmp(t[0].c_str(), "Int") == 0) current.intel = v;
        }
    }
    std::vector<ProfessionRecord> records;

private:
    ProfessionRecord current;
    bool warned = false;
};

}  // namespace

int SkillFromKeyword(const char* keyword) {
    if (!keyword) return -1;
    for (size_t i = 0; i < sizeof kSkillKeywords / sizeof *kSkillKeywords; ++i)
        if (strcasecmp(keyword, kSkillKeywords[i]) == 0) return int(i);
    return -1;
}

std::vector<ProfessionRecord> ParseProfessionFile(std::FILE* file) {
    Reader r;
    if (!file) return r.records;
    // A longer line arrives in pieces, each read as a line of its own: 300 characters come as 254
    // and the remainder. The file stays open for the caller to close.
    char line[kLineBytes];
    while (std::fgets(line, sizeof line, file)) r.Line(line);
    return r.records;
}

std::vector<ProfessionRecord> ParseProfessionText(const std::string& text) {
    Reader r;
    // The same pieces fgets gives: up to a line feed, at most 254 characters each.
    size_t at = 0;
    while (at < text.size()) {
        size_t n = 0;
        while (at + n < text.size() && n < kLineBytes - 1) {
            // At least one character is taken each round, so the outer loop always moves on; the
            // line feed stays in the piece, as with fgets.
            ++n;
            if (text[at + n - 1] == '\n') break;
        }
        std::string piece = text.substr(at, n);
        piece = piece.substr(0, std::strlen(piece.c_str()));  // a NUL ends the line as it does for fgets' caller
        r.Line(piece.c_str());
        // Moves by the full piece, including what a NUL cut off.
        at += n;
    }
    return r.records;
}

int FindProfession(const std::vector<ProfessionRecord>& records, const std::string& name) {
    for (size_t i = 0; i < records.size(); ++i)
        if (strcasecmp(records[i].name.c_str(), name.c_str()) == 0) return int(i);
    return -1;
}

void LinkProfessionParents(std::vector<ProfessionRecord>& records) {
    for (size_t p = 0; p < records.size(); ++p)
        for (const std::string& child : records[p].children) {
            const int c = FindProfession(records, child);
            // A record listed by several categories ends with the last of them as its parent. A
            // child name without a record is passed over here; the screen reports it when it shows
            // that category.
            if (c >= 0) records[size_t(c)].parent = int(p);
        }
}
