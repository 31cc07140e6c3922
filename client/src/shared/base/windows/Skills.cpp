/*
 * Keeps the skill tables that the windows share: names and their sorted order, lock states,
 * values, and the groups the skills are listed under. Names come from the cache through
 * LoadSkillNames, which packs them and then sorts the order. Groups are read by LoadSkillGroups
 * and written by SaveSkillGroups in one layout: a count, the names of groups 1 and up, then one
 * group number per skill, all numbers little-endian. Group 0 is always present, and skills fall
 * back to it when their group is deleted.
 */
#include "windows/Skills.h"

#include "core/CDHDCache.h"
#include "core/Config.h"
#include "core/FileManager.h"
#include "core/NVReport.h"
#include "platform/Files.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

int numSkills = 0;
uint8_t skillUsable[kMaxSkills] = {};
char skillNames[kMaxSkills][80] = {};
// Maps a place in the sorted list to a skill's index; the other tables are indexed by skill and
// never reordered.
uint8_t skillOrder[kMaxSkills] = {};
uint8_t skillLocks[kMaxSkills] = {};
int skillValues[kMaxSkills] = {};
int skillBaseValues[kMaxSkills] = {};
int skillGroupOf[kMaxSkills] = {};
int numSkillGroups = 1;
char skillGroupNames[kMaxSkillGroups][kSkillGroupNameBytes] = {"Miscellaneous"};

namespace {
constexpr const char* kGroupFile = "skillgrp.mul";
// The largest file: the count, a name for each group but group 0, and a number for each skill.
constexpr size_t kGroupFileMax = 4 + kSkillGroupNameBytes * (kMaxSkillGroups - 1) + 4 * kMaxSkills;

// Built from unsigned bytes, so it works for any host byte order or alignment and no shift runs
// into a sign bit.
int32_t le32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}
void putLe32(uint8_t* p, int32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(uint32_t(v) >> (8 * i));
}
} // namespace

// Sorts indices, not names, by swapping neighbours until a pass makes no swap. The strict
// comparison leaves equal names in place; swapping those too would keep the loop running forever.
void SortSkillOrder() {
    std::memset(skillOrder, 0, sizeof skillOrder);
    for (int i = 0; i < numSkills; ++i) skillOrder[i] = uint8_t(i);
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int i = 0; i + 1 < numSkills; ++i) {
            // strcmp compares as unsigned bytes, so upper case sorts before lower case.
            if (std::strcmp(skillNames[skillOrder[i]], skillNames[skillOrder[i + 1]]) > 0) {
                std::swap(skillOrder[i], skillOrder[i + 1]);
                swapped = true;
            }
        }
    }
}

// An entry holds the usable flag in its first byte and the name in the rest, so a length of 1
// means an empty name. Absent or dropped entries leave no hole: if only entries 0 and 2 exist,
// they become skills 0 and 1. The writes rely on kMaxSkillEntries being no larger than kMaxSkills.
void LoadSkillNamesFrom(const std::function<const uint8_t*(int, int32_t*)>& entry) {
    numSkills = 0;
    for (int n = 0; n < kMaxSkillEntries; ++n) {
        int32_t length = 0;
        const uint8_t* data = entry(n, &length);
        if (!data) continue;
        if (length < 1) {
            NVReport::error("LoadSkillNames: skill entry %d has length %d; dropped.\n", n, int(length));
            continue;
        }
        skillUsable[numSkills] = data[0];
        size_t nameBytes = size_t(length - 1);
        if (nameBytes > sizeof skillNames[0] - 1) {
            NVReport::error("LoadSkillNames: the name of skill entry %d is %d bytes; cut to 79.\n", n, int(nameBytes));
            nameBytes = sizeof skillNames[0] - 1;
        }
        std::memcpy(skillNames[numSkills], data + 1, nameBytes);
        skillNames[numSkills][nameBytes] = 0;
        ++numSkills;
    }
    // Clears what a longer earlier load left behind, so a reload with fewer skills shows no old
    // names.
    for (int i = numSkills; i < kMaxSkills; ++i) {
        skillUsable[i] = 0;
        skillNames[i][0] = 0;
    }
    SortSkillOrder();
}

void LoadSkillNames() {
    NVReport::message("LoadSkillNames: begin.\n");
    LoadSkillNamesFrom([](int n, int32_t* length) -> const uint8_t* {
        int32_t extra = 0;
        return CDHDCache::GetCacheItem(CACHE_SKILLSIDX, CACHE_SKILLS, n, length, &extra);
    });
}

// Returns false, with nothing changed, only when the count is missing or out of range. Shorter
// data than the count calls for is still accepted as far as it goes.
bool ParseSkillGroups(const uint8_t* data, size_t size) {
    if (size < 4) {
        NVReport::error("LoadSkillGroups: '%s' is %d bytes, too short for its count; ignored.\n", kGroupFile, int(size));
        return false;
    }
    const int32_t count = le32(data);
    if (count < 1 || count > kMaxSkillGroups) {
        NVReport::error("LoadSkillGroups: '%s' holds %d groups (1 to %d fit); ignored.\n", kGroupFile, int(count),
                        kMaxSkillGroups);
        return false;
    }
    // Group 0 has no name in the file, so a count of 3 means two name slots before the skill
    // numbers.
    const size_t groupsAt = 4 + size_t(kSkillGroupNameBytes) * size_t(count - 1);
    const size_t whole = groupsAt + 4 * kMaxSkills;
    if (size < whole)
        NVReport::error("LoadSkillGroups: '%s' is %d bytes, %d expected; the missing part is left as it was.\n",
                        kGroupFile, int(size), int(whole));
    numSkillGroups = count;
    for (int g = 1; g < count; ++g) {
        char* name = skillGroupNames[g];
        const size_t at = 4 + size_t(kSkillGroupNameBytes) * size_t(g - 1);
        // A name that is cut off gets a made-up one, such as "Group 2", instead of half its bytes.
        if (at + kSkillGroupNameBytes > size) {
            std::snprintf(name, kSkillGroupNameBytes, "Group %d", g);
            continue;
        }
        std::memcpy(name, data + at, kSkillGroupNameBytes);
        if (!std::memchr(name, 0, kSkillGroupNameBytes)) {
            NVReport::error("LoadSkillGroups: the name of group %d has no end; cut to 16 characters.\n", g);
            name[kSkillGroupNameBytes - 1] = 0;
        }
    }
    for (int s = 0; s < kMaxSkills; ++s) {
        const size_t at = groupsAt + 4 * size_t(s);
        // Skills from here on keep the group they already had; a number with fewer than four bytes
        // left is not read.
        if (at + 4 > size) break;
        int32_t g = le32(data + at);
        // -1 is let through as it stands; only lower values are moved.
        if (g < -1) {
            NVReport::error("LoadSkillGroups: skill %d is in group %d; moved to group 0.\n", s, int(g));
            g = 0;
        }
        skillGroupOf[s] = g; // a group past the count is simply not listed
    }
    return true;
}

// Starts from group 0 alone, then tries the character's own file before the common one. If neither
// opens, that single group remains.
void LoadSkillGroups() {
    numSkillGroups = 1;
    std::snprintf(skillGroupNames[0], kSkillGroupNameBytes, "%s", "Miscellaneous");
    // Without the files (a window manager started alone) every skill stays in group 0.
    if (!FileManager::isStarted()) return;
    std::FILE* f = nullptr;
    const std::string own = PerCharacterPath(kGroupFile);
    if (!own.empty()) f = FileManager::open(own.c_str(), "rb");
    if (!f) f = FileManager::open(kGroupFile, "rb");
    if (!f) return;
    // The one extra byte reveals a file that is too long: a full read then returns more than
    // kGroupFileMax.
    uint8_t data[kGroupFileMax + 1];
    const size_t got = FileManager::read(data, 1, sizeof data, f);
    FileManager::close(f);
    if (got > kGroupFileMax) {
        NVReport::error("LoadSkillGroups: '%s' is longer than %d bytes; ignored.\n", kGroupFile, int(kGroupFileMax));
        return;
    }
    ParseSkillGroups(data, got);
}

// Writes the layout ParseSkillGroups reads and returns its size, or 0 with nothing written when
// the buffer is too small. Clamping the count keeps the result within kGroupFileMax.
size_t SerializeSkillGroups(uint8_t* out, size_t capacity) {
    int count = numSkillGroups;
    if (count < 1) count = 1;
    if (count > kMaxSkillGroups) count = kMaxSkillGroups;
    const size_t size = 4 + size_t(kSkillGroupNameBytes) * size_t(count - 1) + 4 * kMaxSkills;
    if (capacity < size) return 0;
    putLe32(out, count);
    for (int g = 1; g < count; ++g)
        std::memcpy(out + 4 + size_t(kSkillGroupNameBytes) * size_t(g - 1), skillGroupNames[g], kSkillGroupNameBytes);
    uint8_t* groups = out + 4 + size_t(kSkillGroupNameBytes) * size_t(count - 1);
    for (int s = 0; s < kMaxSkills; ++s) putLe32(groups + 4 * s, skillGroupOf[s]);
    return size;
}

void SaveSkillGroups() {
    // The groups belong to one character: without one there is no folder to keep them in.
    const std::string own = PerCharacterPath(kGroupFile);
    if (own.empty()) {
        NVReport::warning("SaveSkillGroups: no character is chosen; the groups are not saved.\n");
        return;
    }
    if (!FileManager::isStarted()) return;
    uint8_t data[kGroupFileMax];
    const size_t size = SerializeSkillGroups(data, sizeof data);
    std::string folder = FileManager::getHDPath() ? FileManager::getHDPath() : "";
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '/';
    const std::string path = nvplatform::ToHostPath(folder + own);
    std::error_code ec;
    // The error code is not examined: if the folder can't be made, opening the temporary file
    // fails and is reported below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Through a temporary file, so a crash never leaves half a file.
    const std::string tmp = path + ".tmp";
    std::FILE* f = nvplatform::OpenFile(tmp, "wb");
    bool ok = f != nullptr;
    if (f) {
        ok = std::fwrite(data, 1, size, f) == size;
        // Buffered bytes may fail to reach the disk only at closing, so its result counts too.
        // fclose stands first so that the file is closed even after a short write.
        ok = (std::fclose(f) == 0) && ok;
    }
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        nvplatform::RemoveFile(tmp);
        NVReport::fatal("SaveSkillGroups: cannot open file 'skillgump.mul' for writing.\n");
    }
}

// Deleting group 2 of 4 sends its skills to group 0, turns group 3 into group 2 with its name, and
// leaves a count of 3. Group 0 can't be deleted, since it takes in the others' skills. Returns how
// many skills were moved there.
int DeleteSkillGroupTables(int group) {
    if (group <= 0 || group >= numSkillGroups) return 0;
    int moved = 0;
    for (int s = 0; s < kMaxSkills; ++s) {
        if (skillGroupOf[s] == group) {
            skillGroupOf[s] = 0;
            ++moved;
        } else if (skillGroupOf[s] > group) {
            --skillGroupOf[s];
        }
    }
    for (int g = group; g + 1 < numSkillGroups; ++g) std::memcpy(skillGroupNames[g], skillGroupNames[g + 1], kSkillGroupNameBytes);
    std::memset(skillGroupNames[numSkillGroups - 1], 0, kSkillGroupNameBytes);
    // Lowered last, because the name shift and the clearing of the freed slot both need the old
    // count.
    --numSkillGroups;
    return moved;
}

// Checks against the table's size, not numSkillGroups, so a slot can be named before the count
// includes it.
void SetSkillGroupName(int group, const char* text) {
    if (group < 0 || group >= kMaxSkillGroups || !text) return;
    char* name = skillGroupNames[group];
    // The whole slot goes into the file, so the remains of a longer old name must not stay behind
    // the new one.
    std::memset(name, 0, kSkillGroupNameBytes);
    std::memcpy(name, text, strnlen(text, kSkillGroupNameBytes - 1));
}
