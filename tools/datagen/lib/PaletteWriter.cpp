/*
 * Builds the palette and animation step tables whole in memory, then saves them through one shared
 * binary writer that reports failure as false.
 */
#include "PaletteWriter.h"

#include <cstdio>

namespace datagen {

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "datagen: cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the test so that the file is closed even after a short write, and data
    // that fails to flush at close also gives false.
    return std::fclose(f) == 0 && ok;
}

std::vector<uint8_t> MakePaletteMul() {
    std::vector<uint8_t> out;
    out.reserve(768);
    // Blue runs fastest, so a colour's entry is 36r + 6g + b: steps 1, 2, 3 land at entry 51 as
    // the bytes 51, 102, 153.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) {
                out.push_back((uint8_t)(r * 51));
                out.push_back((uint8_t)(g * 51));
                out.push_back((uint8_t)(b * 51));
            }
    // 216 cube entries, then a 40-step grey ramp.
    for (int i = 0; i < 40; ++i) {
        // Integer division rounds down: i = 1 gives 6, while i = 39 gives exactly 255.
        const uint8_t v = (uint8_t)(i * 255 / 39);
        out.push_back(v);
        out.push_back(v);
        out.push_back(v);
    }
    return out;
}

bool WritePaletteMul(const std::string& path) { return WriteBytes(path, MakePaletteMul()); }

std::vector<uint8_t> MakeAnimInfoMul() {
    std::vector<uint8_t> out(2000);
    for (int body = 0; body < 1000; ++body) {
        int8_t first = 4, second = 2;
        // A few bodies step differently, so the table is not all defaults.
        if (body >= 200 && body < 300) first = 5, second = 3;  // large beasts
        if (body >= 1 && body < 10) first = 3, second = 2;      // small creatures
        out[body * 2] = (uint8_t)first;
        out[body * 2 + 1] = (uint8_t)second;
    }
    return out;
}

bool WriteAnimInfoMul(const std::string& path) { return WriteBytes(path, MakeAnimInfoMul()); }

}  // namespace datagen
