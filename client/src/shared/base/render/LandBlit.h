#pragma once
#include <cstdint>

#include "render/Bmp.h"

// The ground: flat cells are 44 x 44 art diamonds copied row by row; stretched cells are two
// lit, textured triangles. All coordinates are view pixels into the back buffer (pitch
// screenWidth); clip rectangles are right and bottom exclusive.

constexpr int kLandTileSize = 44;
constexpr int kLandTilePixels = 1012;

// Row k of the drawn diamond: width, first column, end column and the index of its first
// pixel in the stored tile. Built before anything runs.
extern int landRowWidth[44];
extern int landRowX[44];
extern int landRowEnd[44];
extern int landRowSource[44];
void BuildLandRowTables();

// The 1012 pixels of GraphicManager::getLandArt (id & 0x7FFF, art 0 when missing), or null
// when even art 0 is missing or too short.
const uint16_t* GetLandArtPixels(int landId);
// The pixels of a texture (files 9 and 10) with its size index (0: 64 x 64, 1: 128 x 128) from
// the index record's extra value; null when missing or shorter than its size says.
const uint16_t* GetTexture(int textureId, int* sizeIndex);
// Side of a texture of a size index; 0 for an unknown index.
int TextureSide(int sizeIndex);

void BlitLandTile(int landId, int x, int y, const ClipRect& clip);
void BlitLandTileGrey(int landId, int x, int y, const ClipRect& clip);
// The same from the tile's pixels (1012 of them).
void BlitLandPixels(const uint16_t* tile, int x, int y, const ClipRect& clip, bool grey);

// A corner of a stretched tile: view position and corner number (1 top, 2 right, 3 bottom,
// 4 left), which gives its texture coordinates.
struct LandVertex {
    int32_t x;
    int32_t y;
    int8_t corner;
};

// Light levels 0 (full light) to 31 (darkest).
void DrawTexturedTriangle(uint16_t* destination, const uint16_t* texture, int sizeIndex, const LandVertex& a,
                          const LandVertex& b, const LandVertex& c, int lightA, int lightB, int lightC,
                          const ClipRect& clip);
void DrawTexturedTriangleGrey(uint16_t* destination, const uint16_t* texture, int sizeIndex, const LandVertex& a,
                              const LandVertex& b, const LandVertex& c, int lightA, int lightB, int lightC,
                              const ClipRect& clip);

// True when |h2 - h4| >= |h1 - h3| (heights in corner order 1..4): the cell is split along
// the 1-3 diagonal.
bool IsLeftRightSteeper(int8_t h1, int8_t h2, int8_t h3, int8_t h4);
