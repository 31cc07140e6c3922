// The desktop reader: arbitrary desktop files. A file is either refused whole or read into
// records of known kinds whose places and sizes lie within bounds; a read file written out again
// gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gump/DesktopFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DesktopFile file;
    std::string why;
    if (!ParseDesktopFile(data, size, &file, &why)) {
        if (why.empty()) __builtin_trap();
        return 0;
    }
    for (const DesktopRecord& r : file.records)
        if (DesktopPayloadSize(r.kind) < 0 || r.x <= -16384 || r.x >= 16384 || r.minimized > 1) __builtin_trap();
    const std::vector<uint8_t> again = FormatDesktopFile(file);
    if (again.size() != size || !std::equal(again.begin(), again.end(), data)) __builtin_trap();
    return 0;
}
