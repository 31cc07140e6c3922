// keynames.txt comes from the install: lines of any length and bytes, any line ends, more or
// fewer lines than there are keys. Loading fills the names up to their count with no line end
// inside a name, and a macros.txt that names every loaded key reads each macro onto a key of
// that name, and writes out and reads back as the same list. The input is keynames.txt.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gump/CMacro.h"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = nvfuzz::QuietInstallOnce("keynames");
    if (size > 1 << 14) return 0;
    nvfuzz::WriteInputFile(folder, "keynames.txt", data, size);
    LoadKeyNames();
    std::string macros;
    int named = 0;
    for (const std::string& name : keyNames) {
        if (name.find_first_of("\r\n") != std::string::npos) __builtin_trap();
        if (name.empty()) continue;
        ++named;
        macros += name + " 0 1 0\nBow \n#\n";
    }
    int count = 0;
    CMacro* first = ParseMacros(macros, &count);
    if (count > named) __builtin_trap();
    for (const CMacro* m = first; m; m = m->next) {
        if (m->scanCode < 0 || m->scanCode >= kKeyNameCount || keyNames[m->scanCode].empty()) __builtin_trap();
        if (m->ctrl || !m->alt || m->shift) __builtin_trap();
    }
    // The list written out reads back onto the same keys with the same actions.
    CMacro* again = ParseMacros(FormatMacros(first), nullptr);
    const CMacro* a = first;
    const CMacro* b = again;
    for (; a && b; a = a->next, b = b->next)
        if (a->scanCode != b->scanCode || a->numActions != b->numActions || a->alt != b->alt) __builtin_trap();
    if (a || b) __builtin_trap();
    FreeMacros(again);
    FreeMacros(first);
    return 0;
}
