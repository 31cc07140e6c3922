#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

// The small playable world: an area of 8 x 8 blocks (64 x 64 cells) with rolling hills, a
// river that runs north to south, a walled yard and, inside it, a house with a floor, walls,
// a roof and a flight of stairs, plus a few trees. Everything else of the map is plain
// ground at z 0. map0.mul and staidx0.mul are written at their full size (768 x 512 blocks)
// as sparse files: only the world's blocks hold data, the rest are holes that read as zero
// (land 0 at z 0; an index record of zeros means "no statics").
namespace world {
constexpr int kOriginX = 1024; // first cell of the area (a multiple of 8)
constexpr int kOriginY = 1024;
constexpr int kSize = 64; // cells on each side
constexpr int kMapBlocksWide = 768;
constexpr int kMapBlocksHigh = 512;

// A good place for the player to enter: the yard, in front of the house.
constexpr int kStartX = 1040, kStartY = 1056, kStartZ = 0;

// Land ids (the art writer draws these diamonds; the tiledata writer gives the textures).
constexpr uint16_t kLandGrass = 3;
constexpr uint16_t kLandDirt = 6;
constexpr uint16_t kLandStone = 4;
constexpr uint16_t kLandWater = 5; // not 2: land 2 is never drawn

// Static graphics, with the height and tile flags that the tiledata writer should give them.
struct StaticKind {
    uint16_t graphic;
    const char* name;
    uint8_t height;
    uint32_t flags; // 0x40 blocks sight, 0x20000 roof-clip list (roofs), ...
};
constexpr StaticKind kWall = {0x0064, "stone wall", 20, 0x00000040 | 0x00000010};
constexpr StaticKind kWallCorner = {0x0065, "stone wall", 20, 0x00000040 | 0x00000010};
constexpr StaticKind kFloor = {0x0496, "wooden floor", 0, 0x00000200};
constexpr StaticKind kRoof = {0x05F8, "roof", 2, 0x10000000 | 0x00020000};
constexpr StaticKind kStairs = {0x0752, "stairs", 5, 0x00000400};
constexpr StaticKind kTree = {0x0CCA, "tree", 20, 0x00000040};
constexpr StaticKind kKinds[] = {kWall, kWallCorner, kFloor, kRoof, kStairs, kTree};

// The house (inside the yard): floor cells [x0, x1) x [y0, y1), walls on its edge, the roof
// at kRoofZ over the whole house, stairs climbing west to east along the south wall.
constexpr int kHouseX0 = 1032, kHouseY0 = 1044, kHouseX1 = 1040, kHouseY1 = 1052;
constexpr int kRoofZ = 20;
// The yard's wall: the rectangle [x0, x1] x [y0, y1], with a gate in the south side.
constexpr int kYardX0 = 1028, kYardY0 = 1040, kYardX1 = 1050, kYardY1 = 1062;
constexpr int kGateX = 1040;
// The river runs along x = kRiverX(y) .. + 2, at z kRiverZ.
constexpr int kRiverZ = -5;
int RiverX(int y);
} // namespace world

struct WorldStatic {
    int x, y;
    int8_t z;
    uint16_t graphic;
    uint16_t hue;
};

// The land of a cell of the world and its height (land 0 at z 0 outside the area).
uint16_t WorldLandAt(int x, int y);
int8_t WorldHeightAt(int x, int y);
// Every static of the world, in the order written.
std::vector<WorldStatic> WorldStatics();

// One 196-byte map block record (header 0) of the world.
std::vector<uint8_t> WorldMapBlock(int bx, int by);

// Writes map0.mul, staidx0.mul and statics0.mul into dir. False on failure.
bool WriteWorldFiles(const std::string& dir);

} // namespace datagen
