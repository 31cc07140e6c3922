#include "SkillsWriter.h"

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
        std::vector<uint8_t> bytes{s.flags};
        bytes.insert(bytes.end(), s.name, s.name + std::strlen(s.name));
        w.setItem(s.entry, bytes, 0);
    }
    return w;
}

bool WriteSkillsFiles(const std::string& idxPath, const std::string& mulPath) {
    return MakeSkillsFiles(InstallSkills()).write(idxPath, mulPath);
}

} // namespace datagen
