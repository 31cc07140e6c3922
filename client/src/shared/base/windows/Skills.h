#pragma once
#include <cstdint>

// The global skill tables (50 entries, at most 49 named skills).
constexpr int kMaxSkills = 50;
extern int numSkills;
extern uint8_t skillUsable[kMaxSkills];
extern char skillNames[kMaxSkills][80];
extern uint8_t skillLocks[kMaxSkills];
extern int skillValues[kMaxSkills];
extern int skillBaseValues[kMaxSkills];

// Loads the skill names and use flags from the cached skills data.
void LoadSkillNames();
