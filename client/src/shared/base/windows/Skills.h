#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

// The global skill tables (50 entries, at most 49 named skills).
constexpr int kMaxSkills = 50;
constexpr int kMaxSkillEntries = 49;
constexpr int kMaxSkillGroups = 12;
constexpr int kSkillGroupNameBytes = 17;
extern int numSkills;
extern uint8_t skillUsable[kMaxSkills];
extern char skillNames[kMaxSkills][80];
extern uint8_t skillOrder[kMaxSkills];
extern uint8_t skillLocks[kMaxSkills];
extern int skillValues[kMaxSkills];
extern int skillBaseValues[kMaxSkills];
extern int skillGroupOf[kMaxSkills];
extern int numSkillGroups;
extern char skillGroupNames[kMaxSkillGroups][kSkillGroupNameBytes];

// Loads the skill names and use flags from the cached skills data.
void LoadSkillNames();
// The same from any source of entries: `entry(n, &length)` gives entry n or null when absent.
void LoadSkillNamesFrom(const std::function<const uint8_t*(int, int32_t*)>& entry);
// Sorts skillOrder by name (byte-wise, stable) over the loaded skills.
void SortSkillOrder();

// Groups: "Miscellaneous" alone, then skillgrp.mul from the character's folder or the current one.
void LoadSkillGroups();
// Fills the groups from the bytes of a skillgrp.mul; bad parts are clipped or dropped with a
// report line. Returns false when the whole file was dropped.
bool ParseSkillGroups(const uint8_t* data, size_t size);
// The bytes of skillgrp.mul for the current groups.
size_t SerializeSkillGroups(uint8_t* out, size_t capacity);
// Writes skillgrp.mul into the character's own folder only (through a temporary file).
void SaveSkillGroups();

// Deletes a group from the tables: its skills go to group 0 and every later group moves down
// one number. Returns how many skills moved.
int DeleteSkillGroupTables(int group);

struct BMP;
// Paints a vertically stretched scroll into the bitmap: the top piece (baseArt) at topY, the
// middle pieces baseArt + 1 .. baseArt + middleCount repeated, the bottom piece
// (baseArt + middleCount + 1) bottomMargin above the bitmap's bottom.
void DrawScrollArt(int baseArt, int middleCount, BMP* bitmap, int topY, int bottomMargin);
// Names a group: the text cut to 16 characters, the rest of the field cleared.
void SetSkillGroupName(int group, const char* text);
