// Iff images come from data files: any bytes must be walked without reading past the image;
// structural errors end in a (fatal) report, which the harness turns into an exception.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "Iff.h"
#include "core/NVReport.h"

#include "FuzzSupport.h"

using nvfuzz::Fatal;

namespace {

void walk(Iff& r, int depth) {
    while (!r.atEndOfForm()) {
        IffTag tag = r.getCurrentTag();
        if (tag == 0) return;
        if (r.isForm(0) && depth < 200) {
            r.enterForm(0);
            walk(r, depth + 1);
            r.exitForm(0);
            continue;
        }
        r.enterChunk(tag);
        char buf[64];
        int steps = 0;
        while (r.charsLeft() >= 4 && steps++ < 64) {
            if (steps & 1)
                r.readInt32(steps & 2);
            else
                r.readString(buf, sizeof buf);
        }
        r.exitChunk(tag, steps & 1);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nvfuzz::QuietReportsOnce();
    if (size > 65536) return 0;
    // A copy of exactly the input, so any read past it is caught.
    std::vector<uint8_t> image(data, data + size);
    Iff r(image.data(), image.size());
    r.setFileName("fuzz.iff");
    try {
        if (r.isForm(0)) {
            r.enterForm(0);
            walk(r, 1);
            r.exitForm(0);
        } else if (r.getCurrentTag()) {
            r.enterChunk(r.getCurrentTag());
            r.exitChunk(0, 0);
        }
    } catch (const Fatal&) {
    }
    return 0;
}
