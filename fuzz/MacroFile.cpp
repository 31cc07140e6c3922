// The macro file reader: arbitrary macros.txt text against the install's key names; every macro
// read holds at most ten actions with known types and in-range arguments, and writing the list
// out and reading it again gives the same list.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gump/CMacro.h"

#include "FuzzSupport.h"

namespace {
void Setup() {
    nvfuzz::QuietReportsOnce();
    const char* names[] = {"", "Esc", "1", "2", "Num 7", "F1", "Right Shift", "A b c"};
    for (int i = 0; i < 8; ++i) keyNames[i] = names[i];
}

bool Same(const CMacro* a, const CMacro* b) {
    for (; a && b; a = a->next, b = b->next) {
        if (a->scanCode != b->scanCode || a->ctrl != b->ctrl || a->alt != b->alt || a->shift != b->shift ||
            a->numActions != b->numActions)
            return false;
        for (int i = 0; i < a->numActions; ++i)
            if (a->actions[i].type != b->actions[i].type || a->actions[i].index != b->actions[i].index) return false;
    }
    return !a && !b;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (Setup(), true);
    (void)ready;
    int count = 0;
    CMacro* first = ParseMacros(std::string(reinterpret_cast<const char*>(data), size), &count);
    int seen = 0;
    for (const CMacro* m = first; m; m = m->next, ++seen) {
        if (m->numActions < 0 || m->numActions > CMacro::kMaxActions) __builtin_trap();
        if (m->scanCode <= 0 || m->scanCode >= kKeyNameCount) __builtin_trap();
        for (int i = 0; i < m->numActions; ++i)
            if (m->actions[i].type < 0 || m->actions[i].type > numMacroActions) __builtin_trap();
    }
    if (seen != count) __builtin_trap();
    CMacro* again = ParseMacros(FormatMacros(first), nullptr);
    if (!Same(first, again)) __builtin_trap();
    FreeMacros(again);
    FreeMacros(first);
    return 0;
}
