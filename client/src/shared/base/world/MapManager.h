#pragma once
#include <cstdint>

// A map position (x, y, z) as the distance and sight queries take it.
struct MapPoint {
    int x = 0, y = 0, z = 0;
};

// The map's geometry, the centre of the loaded area (the player's position), the land cells of
// map0.mul, the statics of staidx0/statics0 in a 6 x 6 block window around the centre, and the
// land tiles of the 37 x 37 cells around it. Cells with x below 5120 wrap as a 5120 x 4096
// torus; the area from x 5120 to 6143 does not wrap.
class MapManager {
public:
    static constexpr int kMapWidth = 6144;
    static constexpr int kMapHeight = 4096;
    static constexpr int kWrapWidth = 5120;
    static constexpr int kWrapHeight = 4096;
    static constexpr int kBlocksWide = 768;
    static constexpr int kBlocksHigh = 512;
    static constexpr int kBlockBytes = 196;
    static constexpr int kViewRange = 18;       // cells around the centre that get land tiles
    static constexpr int kStaticsWindow = 6;    // blocks on each side of the statics window
    static constexpr uint16_t kOutsideLand = 0x8001;
    static constexpr uint16_t kBoundedOutsideLand = 580;

    static void startup();
    static void shutdown();
    // Forgets the loaded blocks and purges the draw table (the world reset).
    static void Reset();

    static void Recenter(int x, int y, int z, int boundsId);
    static void Scroll(int dx, int dy, int z);
    static void Refresh();

    // Remapped land id of a cell; 0x8001 outside the map.
    static int GetLandTile(int x, int y);
    // The four corner heights of a cell (corner 0 (x, y), 1 (x + 1, y), 2 (x + 1, y + 1),
    // 3 (x, y + 1)), corners wrapping at 6144 x 4096; all 0 outside the map. The buffer is
    // static: the next call overwrites it.
    static const int8_t* GetCornerHeights(int x, int y);
    // The corner heights of the 3 x 3 cells around (x, y), out[dy + 1][dx + 1] being those of
    // cell (x + dx, y + dy), as GetCornerHeights gives them; the cells' shared corners are read
    // once (16 cells, not 36).
    static void GetCornerHeightsAround(int x, int y, int8_t out[3][3][4]);
    // The larger of the x and y distances, the short way round the torus; 9999 between the
    // torus and the area beyond x 5120, except for a point that the seam correction moved
    // there (x 5120-5138 while the centre stands within 18 cells west of the seam).
    static int GetDistance(const MapPoint& a, const MapPoint& b);
    static int GetDistanceTo(const MapPoint& a, int x, int y);
    static bool LineOfSight(int fromX, int fromY, int fromZ, int toX, int toY, int toZ, uint32_t mask);

    // The steps of Refresh, callable on their own.
    static void LoadStatics();
    static void CreateLandTile(int x, int y);
    static void CreateLandTileBounded(int x, int y);
    static void ShiftDrawItems(int dx, int dy);

    // The wrapped cell of the torus: x mod 5120, y mod 4096 (a true modulo: never negative).
    static int WrapX(int x);
    static int WrapY(int y);

    // Tests and benchmarks may read cells and statics blocks from memory instead of the
    // cache (null: back to the cache).
    using CellReader = void (*)(int x, int y, uint16_t* land, int8_t* z);
    using StaticsReader = const uint8_t* (*)(int block, int32_t* length);
    static void setCellReaderForTests(CellReader reader);
    static void setStaticsReaderForTests(StaticsReader reader);

    static inline int mapWidth = kMapWidth;
    static inline int mapHeight = kMapHeight;
    static inline int blocksWide = kBlocksWide;
    static inline int blocksHigh = kBlocksHigh;
    static inline int centerX = 0, centerY = 0, centerZ = 0;
    static inline int boundsId = -1;
    // The server's map rectangle from the login confirmation and the server change.
    struct Bounds {
        int32_t x, y, width, height;
    };
    static inline Bounds serverBounds = {0, 0, 0, 0};
    static inline int staticsBlockX = -9999, staticsBlockY = -9999;
    static inline int loadedBlocks[kStaticsWindow * kStaticsWindow] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                                       -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                                       -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    static inline int started = 0;

    // Counters for tests and benchmarks: land tiles made, statics blocks read.
    static inline long landTilesCreated = 0;
    static inline long staticsBlocksLoaded = 0;
};
