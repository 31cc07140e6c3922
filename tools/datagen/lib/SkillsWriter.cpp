/*
 * Turns a table of skills into an indexed pair of files, one item per skill: the flag byte, then
 * the name without a terminator. The table, the packing and the writing are separate, so
 * MakeSkillsFiles can pack another list in memory.
 */
#include "SkillsWriter.h"

#include <algorithm>
#include <cstring>

namespace datagen {

const std::vector<SkillEntry>& InstallSkills() {
    static const std::vector<SkillEntry> skills = {
        {0, 1, "Herbalism"},  {1, 0, "Lore of Beasts"}, {2, 1, "Appraising"}, {3, 0, "Parrying"},
        {4, 3, "Mending"},    {5, 1, "Stealth"},        {6, 0, "Smithing"},   {8, 0, "Archery"},
        {9, 1, "Tracking"},   {10, 0, "Cooking"},       {11, 0, "Fishing"},   {12, 1, "Scouting"},
        {13, 0, "Swordplay"}, {14, 0, "Tailoring"},     {15, 1, "Taming"},    {16, 0, "Woodcraft"},
    };
    return skills;
}

IndexedFileWriter MakeSkillsFiles(const std::vector<SkillEntry>& skills) {
    IndexedFileWriter w;
    for (const SkillEntry& s : skills) {
        // Sized once: GCC's -O3 misreads the growth of a one-byte vector as an out-of-bounds copy.
        std::vector<uint8_t> bytes(1 + std::strlen(s.name));
        bytes[0] = s.flags;
        std::copy(s.name, s.name + bytes.size() - 1, bytes.begin() + 1);
        // The slot comes from the entry number, not the position in the list: Archery is eighth
        // but goes to 8, and nothing is set for 7.
        w.setItem(s.entry, bytes, 0);
    }
    return w;
}

bool WriteSkillsFiles(const std::string& idxPath, const std::string& mulPath) {
    return MakeSkillsFiles(InstallSkills()).write(idxPath, mulPath);
}

} // namespace datagen
