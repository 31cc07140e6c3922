/*
 * Turns the generated world into a run-length coded land mask, writes it to disk, and draws the
 * pictures of the map window. The mask is read cell by cell from WorldLandAt, so it follows the
 * world's terrain with no data of its own. The art is independent of the mask, and either can be
 * produced first.
 */
#include "CourseMapWriter.h"

#include <cstdio>

#include "LoginArtWriter.h"
#include "WindowArtWriter.h"
#include "WorldWriter.h"

namespace datagen {
namespace {
constexpr uint16_t Rgb(int r, int g, int b) { return uint16_t((r & 31) << 10 | (g & 31) << 5 | (b & 31)); }
constexpr int kWorldW = 5120, kWorldH = 4096;

bool IsLand(int x, int y) {
    const uint16_t land = WorldLandAt(x, y);
    return land != 0 && land != world::kLandWater;
}
}  // namespace

std::vector<uint8_t> CourseMapRle() {
    std::vector<uint8_t> out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    // The header is width then height, low byte first: 5120 is stored as 00 14 00 00.
    u32(kWorldW);
    u32(kWorldH);
    bool kind = false;
    int run = 0;
    auto flush = [&] {
        // An empty run writes nothing, which matters when the very first cell is land and differs
        // from the initial kind.
        if (run) out.push_back(uint8_t((kind ? 0x80 : 0) | run));
        run = 0;
    };
    for (int y = 0; y < kWorldH; ++y)
        for (int x = 0; x < kWorldW; ++x) {
            const bool land = IsLand(x, y);
            // Seven bits hold the length, so 300 land cells become FF FF AE (127 + 127 + 46). Runs
            // are not cut at row ends; a reader must wrap them by the width.
            if (land != kind || run == 127) {
                flush();
                kind = land;
            }
            ++run;
        }
    // The last run has no change of kind after it to write it out.
    flush();
    return out;
}

bool WriteCourseMapRle(const std::string& dir) {
    std::string p = dir;
    if (!p.empty() && p.back() != '/') p += '/';
    std::FILE* f = std::fopen((p + "mzezudap.rle").c_str(), "wb");
    if (!f) return false;
    const std::vector<uint8_t> bytes = CourseMapRle();
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing comes first in the test so that the file is closed even after a short write;
    // buffered data can also fail at this point.
    return std::fclose(f) == 0 && ok;
}

void AddCourseMapArt(GumpArtWriter& g) {
    const uint16_t parchment = Rgb(27, 24, 17), ink = Rgb(10, 6, 3), red = Rgb(26, 4, 3);
    // 5170-5178: a parchment frame with a brown edge.
    constexpr int e = 12, m = 24;
    for (int i = 0; i < 9; ++i) {
        // Pieces are numbered row by row: 5170 is the top left corner, 5174 the plain 24 x 24
        // centre, and 5175 the right side, 12 wide and 24 high.
        const int col = i % 3, row = i / 3;
        const int w = col == 1 ? m : e, h = row == 1 ? m : e;
        Canvas c(w, h, parchment);
        if (row == 0) c.Rect(0, 0, w, 4, ink);
        if (row == 2) c.Rect(0, h - 4, w, 4, ink);
        if (col == 0) c.Rect(0, 0, 4, h, ink);
        if (col == 2) c.Rect(w - 4, 0, 4, h, ink);
        g.setImage(5170 + i, w, h, c.pixels);
    }
    // 5016/5017: the edit toggle, "Edit" and pressed "Editing"; 5018: the clear button.
    const int edit[3] = {5016, -1, -1}, editing[3] = {5017, -1, -1}, clear[3] = {5018, -1, -1};
    ButtonArt(g, edit, 60, 18, Rgb(22, 18, 10), "Edit");
    ButtonArt(g, editing, 70, 18, Rgb(14, 20, 10), "Editing");
    ButtonArt(g, clear, 60, 18, Rgb(24, 14, 8), "Clear");
    // 5020: the pin, a red dot with a dark rim.
    {
        Canvas c(9, 9, 0);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) {
                // Squared distance from the centre pixel: up to 9 is red, 10 to 18 is rim, and the
                // rest stays 0.
                const int d = (x - 4) * (x - 4) + (y - 4) * (y - 4);
                if (d <= 9) c.pixels[size_t(y) * 9 + x] = red;
                else if (d <= 18) c.pixels[size_t(y) * 9 + x] = ink;
            }
        g.setImage(5020, 9, 9, c.pixels);
    }
    // 5021: the compass rose in the corner.
    {
        Canvas c(20, 20, 0);
        c.Rect(9, 0, 2, 20, ink);
        c.Rect(0, 9, 20, 2, ink);
        // Drawn last to cover the upper arm; columns 6-13 are centred on the bar in columns 9 and
        // 10.
        c.ArrowV(6, 0, 8, 8, -1, red);
        g.setImage(5021, 20, 20, c.pixels);
    }
}

}  // namespace datagen
