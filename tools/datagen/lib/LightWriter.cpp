/*
 * Computes round glows and packs them into an index of fixed slots and a data block.
 * MakeRoundLight makes each shape, MakeLightFiles lays them out in memory, and WriteLightFiles
 * saves both buffers, which must stay a matching pair.
 */
#include "LightWriter.h"

#include "PaletteWriter.h"

#include <cmath>

namespace datagen {

namespace {
void PutI32(std::vector<uint8_t>& out, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
}
void PutU16(std::vector<uint8_t>& out, size_t at, int v) {
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
}
}  // namespace

LightShapeSpec MakeRoundLight(int id, int width, int height) {
    LightShapeSpec s{id, width, height, std::vector<uint8_t>(size_t(width) * size_t(height))};
    // For an even size the centre falls between pixels: at 60 x 60 it is 29.5, the nearest pixels
    // have d of about 0.024, and the glow peaks at 30.
    const double cx = (width - 1) / 2.0, cy = (height - 1) / 2.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double dx = (x - cx) / (width / 2.0), dy = (y - cy) / (height / 2.0);
            const double d = std::sqrt(dx * dx + dy * dy);
            const int v = d >= 1.0 ? 0 : int(31.0 * (1.0 - d) + 0.5);
            s.values[size_t(y) * size_t(width) + size_t(x)] = uint8_t(v > 31 ? 31 : v);
        }
    return s;
}

void MakeLightFiles(const std::vector<LightShapeSpec>& shapes, std::vector<uint8_t>* idx,
                    std::vector<uint8_t>* data) {
    idx->assign(100 * 12, 0);
    data->clear();
    for (int i = 0; i < 100; ++i) {
        PutI32(*idx, size_t(i) * 12, -1);
        PutI32(*idx, size_t(i) * 12 + 4, -1);
    }
    for (const LightShapeSpec& s : shapes) {
        // An id outside the table is skipped before its bytes are added, so it leaves no trace in
        // either buffer.
        if (s.id < 0 || s.id >= 100) continue;
        const size_t at = size_t(s.id) * 12;
        // The offset is the data size before appending: after a 60 x 60 shape the next starts at
        // 3600. A repeated id repoints its record to the later shape, while the earlier bytes
        // remain.
        PutI32(*idx, at, int32_t(data->size()));
        PutI32(*idx, at + 4, int32_t(s.values.size()));
        PutU16(*idx, at + 8, s.width);
        PutU16(*idx, at + 10, s.height);
        data->insert(data->end(), s.values.begin(), s.values.end());
    }
}

std::vector<LightShapeSpec> SyntheticLightShapes() {
    std::vector<LightShapeSpec> out;
    const int sizes[][2] = {{60, 60}, {80, 70}, {100, 100}, {120, 110}, {140, 140},
                            {160, 150}, {60, 40}, {180, 180}, {200, 190}};
    for (int i = 0; i < 9; ++i) out.push_back(MakeRoundLight(i + 1, sizes[i][0], sizes[i][1]));
    return out;
}

bool WriteLightFiles(const std::string& dir) {
    std::vector<uint8_t> idx, data;
    MakeLightFiles(SyntheticLightShapes(), &idx, &data);
    const bool a = WriteBytes(dir + "/lightidx.mul", idx);
    // Kept apart from the return so that this file is attempted even if the index failed.
    const bool b = WriteBytes(dir + "/light.mul", data);
    return a && b;
}

}  // namespace datagen
