// The desktop reader: arbitrary desktop files. A damaged file is refused with a reason and keeps
// the records before the damage; whatever is read holds only records of known kinds whose places
// lie within bounds, and written out again it reads back to the same records and the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gump/DesktopFile.h"

namespace {

void CheckRecords(const DesktopFile& file) {
    for (const DesktopRecord& r : file.records)
        if (DesktopPayloadSize(r.kind) < 0 || r.x <= -16384 || r.x >= 16384 || r.minimized > 1) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DesktopFile file;
    std::string why;
    if (!ParseDesktopFile(data, size, &file, &why) && why.empty()) __builtin_trap();
    CheckRecords(file);
    if (size < 4) return 0;  // too short for its serial: nothing to write back
    // Unknown kinds are skipped and damage ends the reading, so the bytes written back are the
    // records that were kept; they read back whole and unchanged.
    const std::vector<uint8_t> once = FormatDesktopFile(file);
    DesktopFile again;
    std::string whyAgain;
    if (!ParseDesktopFile(once.data(), once.size(), &again, &whyAgain)) __builtin_trap();
    if (again.playerSerial != file.playerSerial || again.records.size() != file.records.size()) __builtin_trap();
    const std::vector<uint8_t> twice = FormatDesktopFile(again);
    if (twice != once) __builtin_trap();
    return 0;
}
