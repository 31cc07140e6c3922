// mzezudap.rle comes from the install: whatever its size words and runs say (sizes of 0, past
// 65536 or far from the world's, runs past the end, a file cut anywhere), shading the course
// map's land reads only inside the file and paints only inside the window's picture. Input: the
// world rectangle (four u16: x1, y1, x2, y2), the map's width and height (one byte each), then
// the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/CMMF.h"
#include "gump/GumpArt.h"
#include "windows/CCourseGump.h"

#include "FuzzSupport.h"

namespace {
const uint8_t* NoArt(int, int32_t* length, int32_t*) {
    *length = 0;
    return nullptr;
}
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        const std::string f = nvfuzz::QuietInstallOnce("course");
        CMMF::setBoxHookForTests([](const std::string&, const std::string&) {});
        setGumpArtReaderForTests(NoArt);
        return f;
    }();
    // Long files only take time: every run of the file is walked.
    if (size < 10 || size > 1 << 16) return 0;
    nvfuzz::WriteInputFile(folder, "mzezudap.rle", data + 10, size - 10);
    // The outline window (art 5021) shades its land from the file when it is made.
    auto* course = new CCourseGump(0, 0, 5021, nullptr, U16(data), U16(data + 2), U16(data + 4), U16(data + 6),
                                   data[8], data[9]);
    CGumpManager::AddGump(course, nullptr, 0);
    course->Redraw();
    delete course;
    if (CGumpManager::firstGump) __builtin_trap();  // its buttons went with it
    return 0;
}
