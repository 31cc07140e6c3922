#include "RadarWriter.h"

#include <cstdio>
#include <cmath>
#include <cstdlib>

#include "WorldWriter.h"

namespace datagen {
namespace {
constexpr uint16_t Rgb(int r, int g, int b) { return uint16_t((r & 31) << 10 | (g & 31) << 5 | (b & 31)); }

}  // namespace

std::vector<uint16_t> RadarFramePixels(int size) {
    const int mapSide = size / 2;
    std::vector<uint16_t> px(size_t(size) * size, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The map's row r and column i that the turn lays on this pixel (twice per row).
            const int a = y + x - size / 2 + 1, b = y - x + size / 2 - 1;
            const int edge = 2 * (mapSide - 1);
            uint16_t c = 0;
            if (a >= -8 && b >= -8 && a <= edge + 8 && b <= edge + 8) c = Rgb(12, 7, 3);   // frame
            if (a >= -5 && b >= -5 && a <= edge + 5 && b <= edge + 5) c = Rgb(27, 24, 17); // inner line
            if (a >= 4 && b >= 0 && a <= edge - 2 && b <= edge - 2) c = 0x421;            // map window
            px[size_t(y) * size + x] = c;
        }
    }
    return px;
}

std::vector<uint16_t> InstallRadarColors() {
    std::vector<uint16_t> c(65536, 0);
    using namespace world;
    c[0] = Rgb(9, 14, 6);            // the plain ground around the area
    c[1] = Rgb(10, 16, 6);
    c[kLandGrass] = Rgb(6, 20, 5);
    c[kLandStone] = Rgb(16, 16, 16);
    c[kLandWater] = Rgb(4, 8, 24);
    c[kLandDirt] = Rgb(18, 12, 6);
    c[7] = Rgb(14, 12, 8);
    c[0x4000 + kWall.graphic] = Rgb(20, 20, 22);
    c[0x4000 + kWallCorner.graphic] = Rgb(20, 20, 22);
    c[0x4000 + kFloor.graphic] = Rgb(22, 14, 6);
    c[0x4000 + kRoof.graphic] = Rgb(24, 6, 4);
    c[0x4000 + kStairs.graphic] = Rgb(18, 12, 4);
    c[0x4000 + kTree.graphic] = Rgb(2, 12, 2);
    return c;
}

bool WriteRadarColors(const std::string& dir) {
    std::string p = dir;
    if (!p.empty() && p.back() != '/') p += '/';
    std::FILE* f = std::fopen((p + "radarcol.mul").c_str(), "wb");
    if (!f) return false;
    std::vector<uint8_t> bytes;
    for (uint16_t v : InstallRadarColors()) {
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

std::vector<uint16_t> PointerArrowPixels(int art, int size) {
    // The middle of the map directions the art stands for (256ths of a turn, 0 north, 64 east),
    // turned into the view: map x runs down and right, map y down and left.
    const int n = art - 4500;
    const double turn = (n == 0 ? 240 : 32 * (n - 1) + 16) * 2 * M_PI / 256;
    const double mx = std::sin(turn), my = -std::cos(turn);
    double dx = mx - my, dy = mx + my;
    const double len = std::sqrt(dx * dx + dy * dy);
    dx /= len;
    dy /= len;
    std::vector<uint16_t> px(size_t(size) * size, 0);
    const double c = (size - 1) / 2.0, tip = size / 2.0 - 1;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Along the arrow (a) and across it (b), from the centre.
            const double a = (x - c) * dx + (y - c) * dy, b = -(x - c) * dy + (y - c) * dx;
            const bool head = a >= 0 && a <= tip && std::abs(b) <= (tip - a) * 0.8;
            const bool shaft = a < 0 && a >= -tip && std::abs(b) <= 2;
            const bool edge = (a >= -1 && a <= tip + 1 && std::abs(b) <= (tip + 1 - a) * 0.8 + 1) ||
                              (a < 0 && a >= -tip - 1 && std::abs(b) <= 3);
            if (head || shaft) px[size_t(y) * size + x] = Rgb(31, 27, 6);  // bright gold
            else if (edge) px[size_t(y) * size + x] = Rgb(2, 2, 2);         // dark rim
        }
    return px;
}

void AddRadarArt(GumpArtWriter& g) {
    g.setImage(5010, 200, 200, RadarFramePixels(200));
    g.setImage(5011, 300, 300, RadarFramePixels(300));
    for (int art = 4500; art <= 4507; ++art) g.setImage(art, 24, 24, PointerArrowPixels(art, 24));
}

}  // namespace datagen
