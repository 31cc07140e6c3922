// Light shapes from any bytes: the first 1200 bytes stand for lightidx.mul, the rest for
// light.mul. Every shape the reader accepts lies wholly inside light.mul.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/NVReport.h"
#include "render/thelightthingie.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        NVReport::setSink([](NVReportLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;
    // An input shorter than the index table goes wholly to the index, leaving light at the end of
    // the data with lightSize 0.
    const size_t idxSize = size < kLightShapeCount * kLightIdxEntrySize ? size : kLightShapeCount * kLightIdxEntrySize;
    const uint8_t* light = data + idxSize;
    const size_t lightSize = size - idxSize;
    unsigned sum = 0;
    // Runs one id past each end, -1 and kLightShapeCount, so out-of-range ids are tried too.
    for (int id = -1; id <= kLightShapeCount; ++id) {
        LightShape s;
        if (!ParseLightShape(data, idxSize, light, lightSize, id, &s)) continue;
        // Checked before the loop below reads through s.values.
        if (s.values < light || s.values + size_t(s.width) * size_t(s.height) > light + lightSize) __builtin_trap();
        for (size_t i = 0; i < size_t(s.width) * size_t(s.height); ++i) sum += s.values[i];
    }
    thelightthingie::SetDataForTests(data, idxSize, light, lightSize);
    for (int id = 0; id < kLightShapeCount + 2; ++id) {
        LightShape s;
        // The last value is the shape's furthest read.
        if (thelightthingie::GetShape(id, &s)) sum += s.values[size_t(s.width) * size_t(s.height) - 1];
    }
    // The fuzzer's buffer is only valid during this call, so the class must not keep pointing at
    // it.
    thelightthingie::SetDataForTests(nullptr, 0, nullptr, 0);
    // Always 0, yet it gives the summed reads a use.
    return int(sum & 0);
}
