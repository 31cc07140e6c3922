#pragma once
#include <cstdint>

class CDrawItem;
class CObj;

// One entry of a cell's obstacle list, built on the stack for one step test. flags: bit 0
// blocks, bit 1 a surface that can be stood on, bit 2 climbable (entered from below its top).
struct Obstacle {
    int16_t flags;
    int16_t bottom;
    int16_t top;
    int16_t height;
    CDrawItem* object;
};

// Entries of one list at most, the end marker included.
constexpr int kMaxObstacles = 256;

// The altitude on a land cell from its four corner heights (c0 (x, y), c1 (x + 1, y),
// c2 (x + 1, y + 1), c3 (x, y + 1)): offset 0 the centre, 2 the edge point toward dir, 1 half
// way between them.
int GetZVal(const int8_t* corners, bool split, int offset, int dir);
// Whether the cell is split along its left-right diagonal: |c1 - c3| >= |c0 - c2|.
bool LandSplit(const int8_t* corners);
// Where an item is stood on: z + height, or z + height / 2 for climbable items.
int ObjectTopZ(const CObj* obj);
// The player counts as a ghost (dead, or body 987) for the step tests.
bool IsPlayerGhost();

// The obstacles of cell (x, y), at most capacity of them.
int GetCellObstacles(Obstacle* list, int capacity, int x, int y, bool ghost);
// The altitude range reachable from the cell a step toward (x, y) in direction dir starts in.
void GetStepSourceRange(int& low, int& high, int x, int y, int z, int dir, bool ghost);
