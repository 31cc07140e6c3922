// Language section files are data files: any image must be read, refused with a report, or
// end in the fatal report, never read outside the image or leave the section half-built.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "LanguageSection.h"
#include "core/CUnicodeString.h"
#include "core/NVReport.h"

#include "FuzzSupport.h"

using nvfuzz::Fatal;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nvfuzz::QuietReportsOnce();
    if (size > 65536) return 0;
    // A copy of exactly the input's length, so that any read past it is caught.
    std::vector<uint8_t> image(data, data + size);
    LanguageSection section;
    bool ok = false;
    try {
        ok = section.loadImage(image.data(), image.size(), "fuzz");
    } catch (const Fatal&) {
        return 0;
    }
    if (!ok) return 0;
    if (section.stringCount <= 0 || size_t(section.stringCount) != section.strings.size()) std::abort();
    for (int i = -1; i <= section.stringCount; ++i) {
        (void)section.getStr(i, true);
        int v = 0;
        (void)section.getColor(i, &v);
        (void)section.getFont(i, &v);
        (void)section.getPosX(i);
        (void)section.getPosY(i);
    }
    for (const auto& k : section.keys) {
        if (k.stringIndex < 0 || k.stringIndex >= section.stringCount || k.count > 1000) std::abort();
        for (int32_t n : k.numbers) (void)section.getStr(n, true);
    }
    int index = 0;
    if (section.hasTime) (void)section.getStrForFrame(30, &index);
    return 0;
}
