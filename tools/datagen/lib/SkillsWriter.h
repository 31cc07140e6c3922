#pragma once
#include <string>
#include <vector>

#include "IndexedFileWriter.h"

namespace datagen {

// One skill of the synthetic install: its flag byte (bit 0 usable, bit 1 wider row) and name.
struct SkillEntry {
    int entry;
    uint8_t flags;
    const char* name;
};

// The synthetic skills, in entry order; entry 7 is absent so later skills move up one.
const std::vector<SkillEntry>& InstallSkills();
// skills.idx / skills.mul entries: the flag byte, then the name's bytes.
IndexedFileWriter MakeSkillsFiles(const std::vector<SkillEntry>& skills);
bool WriteSkillsFiles(const std::string& idxPath, const std::string& mulPath);

} // namespace datagen
