// The prof.txt reader: arbitrary text; every record keeps its names within 127 characters, its
// lists within their bounds, and the parents it is given name records of the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "login/ProfessionFile.h"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (nvfuzz::QuietReportsOnce(), true);
    (void)ready;
    auto records = ParseProfessionText(std::string(reinterpret_cast<const char*>(data), size));
    LinkProfessionParents(records);
    if (records.size() > 512) __builtin_trap();
    for (const ProfessionRecord& r : records) {
        if (r.name.size() > ProfessionRecord::kMaxName || r.trueName.size() > ProfessionRecord::kMaxName) __builtin_trap();
        if (r.children.size() > 64 || r.skills.size() > 16) __builtin_trap();
        if (r.parent < -1 || r.parent >= int(records.size())) __builtin_trap();
        for (const ProfessionRecord::Skill& s : r.skills)
            if (s.id < -1 || s.id > 48) __builtin_trap();
    }
    return 0;
}
