#include "windows/Skills.h"

#include "core/NVReport.h"

int numSkills = 0;
uint8_t skillUsable[kMaxSkills] = {};
char skillNames[kMaxSkills][80] = {};
uint8_t skillLocks[kMaxSkills] = {};
int skillValues[kMaxSkills] = {};
int skillBaseValues[kMaxSkills] = {};

void LoadSkillNames() { NVReport::message("LoadSkillNames: begin.\n"); }
