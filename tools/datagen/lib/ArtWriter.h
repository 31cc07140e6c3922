#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "IndexedFileWriter.h"

namespace datagen {

// A picture of width x height 5-5-5 pixels, row by row; 0 is transparent.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint16_t> pixels;
    Picture() = default;
    Picture(int w, int h) : width(w), height(h), pixels(size_t(w) * h, 0) {}
    uint16_t& at(int x, int y) { return pixels[size_t(y) * width + x]; }
    uint16_t get(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

inline uint16_t Rgb5(int r, int g, int b) {
    auto c = [](int v) { return v < 0 ? 0 : v > 31 ? 31 : v; };
    return uint16_t((c(r) << 10) | (c(g) << 5) | c(b));
}

// Run-length art (statics, ids 0x4000 and above): a 32-bit run-data length, u16 width,
// u16 height, one u16 row offset per row (in words from the run data), then per row runs
// {u16 gap, u16 count, count pixels} ended by a {0, 0} run. Transparent pixels (0) become gaps.
std::vector<uint8_t> EncodeRunLengthArt(const Picture& picture);
// Land art: the 1012 diamond pixels of a 44 x 44 square picture (rows of 2, 4, ... 44, 44,
// ... 2 pixels from the centre columns).
std::vector<uint8_t> EncodeLandArt(const Picture& square44);
// A texture: N x N pixels, row by row (N 64 or 128).
std::vector<uint8_t> EncodeTexture(const Picture& square);

// The pictures the synthetic install draws.
Picture DrawGrassTile();
Picture DrawStoneTile();
Picture DrawWaterTile();
Picture DrawDirtTile();
Picture DrawWall(bool corner);
Picture DrawFloor();
Picture DrawRoof();
Picture DrawStairs();
Picture DrawTree();
Picture DrawBox(int width, int height, uint16_t colour); // chests, packs, small items
Picture DrawTexture(int side, uint16_t base, int seed, int pattern);

// artidx.mul/art.mul: land tiles 0..7 (grass, stone, water and dirt drawn, the rest plain
// colours) and the statics art of the world and of the items the test shard places.
IndexedFileWriter MakeInstallArt();
bool WriteArtFiles(const std::string& dir);
// texidx.mul/texmaps.mul: the textures of the stretched land (extra = size index).
IndexedFileWriter MakeInstallTexmaps();
bool WriteTexmapFiles(const std::string& dir);

} // namespace datagen
