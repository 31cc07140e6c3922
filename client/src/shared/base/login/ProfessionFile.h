#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// One Begin ... End block of prof.txt: a category (a page of further entries) or a profession
// (three stats and three skills).
struct ProfessionRecord {
    static constexpr size_t kMaxName = 127;
    struct Skill {
        int16_t id = -1;
        int16_t value = 0;
    };
    std::string name;      // the key categories list their children by
    std::string trueName;  // not shown
    int desc = 0;          // the name's string number - 1 in "professn"
    int gump = 0;          // the picture; gump + 1 is its pressed form
    uint8_t isCategory = 0;
    uint8_t topLevel = 0;
    int16_t str = 0, dex = 0, intel = 0;
    std::vector<Skill> skills;
    std::vector<std::string> children;
    int parent = -1;  // index of the category that lists it; -1 at the top
};

// The skill number of a prof.txt skill keyword (any case); -1 for an unknown one.
int SkillFromKeyword(const char* keyword);

// Reads prof.txt line by line (each at most 254 characters). A file that names too many records,
// children or skills is cut with a report line.
std::vector<ProfessionRecord> ParseProfessionFile(std::FILE* file);
// The same over text in memory (tests and the fuzz target).
std::vector<ProfessionRecord> ParseProfessionText(const std::string& text);
// Sets each record's parent: the first record named by a category's child (any case).
void LinkProfessionParents(std::vector<ProfessionRecord>& records);
// The first record of that name (any case), -1 when none.
int FindProfession(const std::vector<ProfessionRecord>& records, const std::string& name);
