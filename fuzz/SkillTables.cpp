// The skills data and skillgrp.mul come from the install and the character's folder. The first
// byte chooses the reader: 0 cuts the rest into skill entries (one length byte before each),
// anything else reads it as a skillgrp.mul. The tables stay within their bounds and terminated.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>
#include <algorithm>

#include "core/NVReport.h"
#include "windows/Skills.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        NVReport::setSink([](NVReportLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;
    if (size < 1 || size > 8192) return 0;
    if (data[0] == 0) {
        std::vector<std::pair<size_t, size_t>> entries;
        for (size_t at = 1; at < size;) {
            const size_t len = std::min<size_t>(data[at], size - at - 1);
            entries.emplace_back(at + 1, len);
            at += 1 + len;
        }
        LoadSkillNamesFrom([&](int n, int32_t* length) -> const uint8_t* {
            if (size_t(n) >= entries.size()) return nullptr;
            *length = int32_t(entries[size_t(n)].second);
            return data + entries[size_t(n)].first;
        });
        if (numSkills < 0 || numSkills > kMaxSkillEntries) std::abort();
        for (int i = 0; i < kMaxSkills; ++i) {
            if (!std::memchr(skillNames[i], 0, sizeof skillNames[i])) std::abort();
            if (skillOrder[i] >= kMaxSkills || (i >= numSkills && skillOrder[i] != 0)) std::abort();
        }
        return 0;
    }
    ParseSkillGroups(data + 1, size - 1);
    if (numSkillGroups < 1 || numSkillGroups > kMaxSkillGroups) std::abort();
    for (int g = 0; g < kMaxSkillGroups; ++g)
        if (!std::memchr(skillGroupNames[g], 0, kSkillGroupNameBytes)) std::abort();
    uint8_t out[1024];
    if (SerializeSkillGroups(out, sizeof out) == 0) std::abort();
    return 0;
}
