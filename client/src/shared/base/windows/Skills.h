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
