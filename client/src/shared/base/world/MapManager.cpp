#include "world/MapManager.h"

#include "core/CApp.h"
#include "core/CDHDCache.h"
#include "core/NVReport.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "render/CDrawItem.h"
#include "render/CLandTile.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "render/ViewRender.h"
#include "windows/CRadarGump.h"
#include "world/CMissileGump.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/ObjectPools.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

int8_t cornerBuffer[4];

MapManager::CellReader cellReader = nullptr;
MapManager::StaticsReader staticsReader = nullptr;

// Reads one cell of map0.mul; false (land 0, z 0) when the block is not in the file.
bool ReadCellFromCache(int x, int y, uint16_t* land, int8_t* z) {
    *land = 0;
    *z = 0;
    const int block = (x >> 3) * MapManager::kBlocksHigh + (y >> 3);
    // Blocks past the end of a short file read as plain ground without a warning per cell.
    if ((int64_t(block) + 1) * MapManager::kBlockBytes > int64_t(CDHDCache::getFileSize(CACHE_MAP0))) return false;
    const uint8_t* rec = CDHDCache::GetRecord(CACHE_MAP0, block);
    if (!rec) return false;
    const uint8_t* cell = rec + 4 + ((y & 7) * 8 + (x & 7)) * 3;
    *land = uint16_t(cell[0] | (cell[1] << 8));
    *z = int8_t(cell[2]);
    return true;
}

// x, y inside the map.
inline void ReadCell(int x, int y, uint16_t* land, int8_t* z) {
    if (cellReader) cellReader(x, y, land, z);
    else ReadCellFromCache(x, y, land, z);
}

inline bool InsideMap(int x, int y) {
    return x >= 0 && y >= 0 && x < MapManager::kMapWidth && y < MapManager::kMapHeight;
}

inline int CellZ(int x, int y) {
    uint16_t land;
    int8_t z;
    ReadCell(x, y, &land, &z);
    return z;
}

void CornerHeights(int x, int y, int8_t out[4]) {
    if (!InsideMap(x, y)) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    const int x1 = (x + 1) % MapManager::kMapWidth;
    const int y1 = (y + 1) % MapManager::kMapHeight;
    out[0] = int8_t(CellZ(x, y));
    out[1] = int8_t(CellZ(x1, y));
    out[2] = int8_t(CellZ(x1, y1));
    out[3] = int8_t(CellZ(x, y1));
}

bool IsPlayerPlaced() { return pPlayerObject && !pPlayerObject->notPlaced; }

// The first land tile listed in the draw cell of (x, y) at exactly that position.
CDrawItem* LandTileAt(int x, int y) {
    for (CDrawItem* i = DrawCellHead(x, y); i; i = i->nextDraw)
        if (i->IsLand() && i->locX == x && i->locY == y) return i;
    return nullptr;
}

CDrawItem* FirstLandInCell(int x, int y) {
    for (CDrawItem* i = DrawCellHead(x, y); i; i = i->nextDraw)
        if (i->IsLand()) return i;
    return nullptr;
}

// Lists a new tile (null when its pool has none).
void ListNewTile(CDrawItem* tile) {
    if (!tile) return;
    ++MapManager::landTilesCreated;
    tile->AddToDrawList();
}

// Textured land whose corners differ is stretched at their mean height; flat corners are
// stretched too (at their height) when neighbourDiffers() finds a cell of the 4 x 4 around
// that differs from them. *z is the tile's height.
template <typename NeighbourDiffers>
bool Stretched(int id, const int8_t corners[4], NeighbourDiffers neighbourDiffers, int* z) {
    *z = corners[0];
    if (CObjectManager::LandTile(id).texture == 0) return false;
    if (corners[0] == corners[1] && corners[0] == corners[2] && corners[0] == corners[3]) return neighbourDiffers();
    *z = (int(corners[0]) + corners[1] + corners[2] + corners[3]) >> 2;
    return true;
}

// The corner heights of the 3 x 3 cells around a cell from the heights g[r][c] of the 4 x 4
// cells (x - 1 + c, y - 1 + r), as GetCornerHeightsAround gives them.
void CornersAroundFromGrid(const int8_t g[4][4], int8_t out[3][3][4]) {
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            int8_t* o = out[j][i];
            o[0] = g[j][i];
            o[1] = g[j][i + 1];
            o[2] = g[j + 1][i + 1];
            o[3] = g[j + 1][i];
        }
}

// Makes a flat or stretched tile for the unwrapped location (x, y) from map cell (cx, cy).
void MakeLandTile(int x, int y, int cx, int cy, int landId, const int8_t corners[4]) {
    const int id = landId & 0x7FFF;
    int z = 0;
    const bool stretched = Stretched(
        id, corners,
        [&] {
            for (int j = -1; j <= 2; ++j)
                for (int i = -1; i <= 2; ++i) {
                    const int nx = cx + i, ny = cy + j;
                    if (!InsideMap(nx, ny)) return false;  // flat
                    if (CellZ(nx, ny) != corners[0]) return true;
                }
            return false;
        },
        &z);
    LandLocation loc{int16_t(x), int16_t(y), int16_t(z)};
    ListNewTile(stretched ? static_cast<CDrawItem*>(NewStretchedLandTile(id, loc, corners))
                          : static_cast<CDrawItem*>(NewLandTile(id, loc)));
}

// The cells of the view a refresh makes tiles for, read once: a tile reads its map cell and
// the 4 x 4 around it (its corners, the flat test and its slope's light), 37 reads through the
// cache when taken one by one.
struct CellWindow {
    static constexpr int kMax = 2 * MapManager::kViewRange + 4;
    int x0 = 0, y0 = 0, w = 0, h = 0;
    int8_t z[kMax * kMax];
    uint16_t land[kMax * kMax];
};
CellWindow cellWindow;

// The map cell of view place (x, y): wrapped on the torus, itself beyond the seam.
void MapCellOf(int x, int y, bool wrapping, int* cx, int* cy) {
    *cx = wrapping ? MapManager::WrapX(x) : x;
    *cy = wrapping ? MapManager::WrapY(y) : y;
}

// Map cell (cx, cy) reads its cells plainly when cx - 1 .. cx + 2, cy - 1 .. cy + 2 lie inside
// the map: no corner wraps and no neighbour of the flat test is outside.
bool PlainCell(int cx, int cy) {
    return cx >= 1 && cy >= 1 && cx + 2 < MapManager::kMapWidth && cy + 2 < MapManager::kMapHeight;
}

// Makes the tile of view place (x, y) from the window around its plain map cell (cx, cy), as
// CreateLandTile / CreateLandTileBounded make it. A slope's light is read around the place:
// from the window when the place is its own cell, else cell by cell.
void MakeLandTileFromWindow(int x, int y, int cx, int cy, int landId) {
    const CellWindow& w = cellWindow;
    // g[r][c]: cell (cx - 1 + c, cy - 1 + r).
    int8_t g[4][4];
    for (int r = 0; r < 4; ++r) std::memcpy(g[r], &w.z[(cy - 1 + r - w.y0) * w.w + (cx - 1 - w.x0)], 4);
    const int8_t corners[4] = {g[1][1], g[1][2], g[2][2], g[2][1]};
    const int id = landId & 0x7FFF;
    int z = 0;
    // All of the 4 x 4 lie inside the map.
    const bool stretched = Stretched(
        id, corners,
        [&] {
            for (const auto& row : g)
                for (int8_t v : row)
                    if (v != corners[0]) return true;
            return false;
        },
        &z);
    const LandLocation loc{int16_t(x), int16_t(y), int16_t(z)};
    if (!stretched) {
        ListNewTile(NewLandTile(id, loc));
        return;
    }
    if (x != cx || y != cy) {
        ListNewTile(NewStretchedLandTile(id, loc, corners));
        return;
    }
    int8_t around[3][3][4];
    CornersAroundFromGrid(g, around);
    ListNewTile(NewStretchedLandTile(id, loc, corners, around));
}

bool BlockInWindow(int bx, int by) {
    return bx >= MapManager::staticsBlockX && bx < MapManager::staticsBlockX + MapManager::kStaticsWindow &&
           by >= MapManager::staticsBlockY && by < MapManager::staticsBlockY + MapManager::kStaticsWindow;
}

void LoadStaticsBlock(int bx, int by) {
    const int block = bx * MapManager::kBlocksHigh + by;
    int32_t length = 0, extra = 0;
    const uint8_t* data = staticsReader ? staticsReader(block, &length)
                                        : CDHDCache::GetCacheItem(CACHE_STAIDX0, CACHE_STATICS0, block, &length, &extra);
    ++MapManager::staticsBlocksLoaded;
    if (!data || length <= 0) return;
    // The cache may evict the block while objects are made (tiledata and art lookups do not
    // go through it today, but a copy keeps this safe whatever they do).
    std::vector<uint8_t> copy(data, data + length);
    const int count = length / 7;
    bool reported = false;
    for (int r = 0; r < count; ++r) {
        const uint8_t* rec = copy.data() + r * 7;
        int graphic = rec[0] | (rec[1] << 8);
        const int cx = int8_t(rec[2]), cy = int8_t(rec[3]), z = int8_t(rec[4]);
        const uint16_t hue = uint16_t(rec[5] | (rec[6] << 8));
        if (cx < 0 || cx > 7 || cy < 0 || cy > 7) {
            if (!reported)
                NVReport::warning("MapManager::LoadStatics: block %d holds a static outside its block (%d, %d); "
                                  "dropped.\n",
                                  block, cx, cy);
            reported = true;
            continue;
        }
        if (graphic >= 0x4000) graphic = 1;
        CObj* obj = NewStaticObj(graphic);
        if (!obj) return;
        if (CObjectManager::ItemTile(graphic).flags & TileFlag::LightSource)
            obj->direction = CObjectManager::ItemTile(graphic).quality;
        obj->hue = NormalizeHue(hue);
        obj->AddToWorld(bx * 8 + cx, by * 8 + cy, z);
    }
}

} // namespace

void MapManager::setCellReaderForTests(CellReader reader) { cellReader = reader; }
void MapManager::setStaticsReaderForTests(StaticsReader reader) { staticsReader = reader; }

void MapManager::startup() {
    NVReport::message("MapManager::startup: begin.\n");
    mapWidth = kMapWidth;
    mapHeight = kMapHeight;
    blocksWide = kBlocksWide;
    blocksHigh = kBlocksHigh;
    centerX = centerY = centerZ = 0;
    boundsId = -1;
    staticsBlockX = staticsBlockY = -9999;
    for (int& s : loadedBlocks) s = -1;
    started = 1;
}

void MapManager::shutdown() {
    NVReport::message("MapManager::shutdown: stopping.\n");
    started = 0;
}

void MapManager::Reset() {
    staticsBlockX = staticsBlockY = -9999;
    boundsId = -1;
    for (int& s : loadedBlocks) s = -1;
    PurgeDrawTable();
}

int MapManager::WrapX(int x) {
    int r = x % kWrapWidth;
    return r < 0 ? r + kWrapWidth : r;
}

int MapManager::WrapY(int y) {
    int r = y % kWrapHeight;
    return r < 0 ? r + kWrapHeight : r;
}

int MapManager::GetLandTile(int x, int y) {
    if (!InsideMap(x, y)) return kOutsideLand;
    uint16_t land;
    int8_t z;
    ReadCell(x, y, &land, &z);
    return RemapLandArt(land);
}

const int8_t* MapManager::GetCornerHeights(int x, int y) {
    CornerHeights(x, y, cornerBuffer);
    return cornerBuffer;
}

void MapManager::GetCornerHeightsAround(int x, int y, int8_t out[3][3][4]) {
    if (x < 1 || x + 1 >= kMapWidth || y < 1 || y + 1 >= kMapHeight) {
        // At the map's edge some of the cells are outside (all corners 0): cell by cell.
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) CornerHeights(x - 1 + i, y - 1 + j, out[j][i]);
        return;
    }
    // grid[r][c]: cell (x - 1 + c, y - 1 + r), the last column and row wrapping at the map's
    // size as the corners of CornerHeights do.
    int8_t grid[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) grid[r][c] = int8_t(CellZ((x - 1 + c) % kMapWidth, (y - 1 + r) % kMapHeight));
    CornersAroundFromGrid(grid, out);
}

int MapManager::GetDistance(const MapPoint& pa, const MapPoint& pb) {
    MapPoint a = pa, b = pb;
    bool aOut = a.x >= kWrapWidth, bOut = b.x >= kWrapWidth;
    if (aOut != bOut && centerX >= kWrapWidth - kViewRange && centerX < kWrapWidth) {
        // While the centre stands just west of the seam, objects reported at x <= 18 are
        // placed at x + 5120 (the seam correction): such a point lies on the torus, not in the
        // area beyond it, and is measured from its cell on the torus.
        MapPoint& out = aOut ? a : b;
        if (out.x <= kWrapWidth + kViewRange) {
            out.x -= kWrapWidth;
            aOut = bOut = false;
        }
    }
    if (aOut != bOut) return 9999;
    int dx = std::abs(a.x - b.x);
    int dy = std::abs(a.y - b.y);
    if (a.x < kWrapWidth) {
        // Seam-corrected positions may lie up to a view range beyond the seam: reduce first.
        dx %= kWrapWidth;
        dy %= kWrapHeight;
        dx = std::min(dx, kWrapWidth - dx);
        dy = std::min(dy, kWrapHeight - dy);
    }
    return std::max(dx, dy);
}

int MapManager::GetDistanceTo(const MapPoint& a, int x, int y) { return GetDistance(a, MapPoint{x, y, 0}); }

bool MapManager::LineOfSight(int fx, int fy, int fz, int tx, int ty, int tz, uint32_t mask) {
    if (fx == tx && fy == ty && fz == tz) return true;
    const int n = std::max(std::abs(tx - fx), std::abs(ty - fy));
    if (n == 0) return true;
    const int64_t sx = int64_t(tx - fx) * 65536 / n;
    const int64_t sy = int64_t(ty - fy) * 65536 / n;
    const int64_t sz = int64_t(tz - fz) * 65536 / n;
    int64_t px = int64_t(fx) * 65536, py = int64_t(fy) * 65536, pz = int64_t(fz) * 65536;
    for (int i = 1; i < n; ++i) {
        px += sx;
        py += sy;
        pz += sz;
        CObj* o = FindWorldObjectAt(int(px >> 16), int(py >> 16), int(pz >> 16));
        if (o && (o->GetTileFlags() & mask)) return false;
    }
    return true;
}

void MapManager::Recenter(int x, int y, int z, int bounds) {
    DirtyWholeView();
    if (x != -1) {
        centerX = x;
        centerY = y;
        centerZ = z;
    }
    boundsId = bounds;
    if (IsPlayerPlaced() && x != -1) {
        Refresh();
        // Missiles in flight belong to the old place (a sequence they played goes on).
        DeleteAllMissileGumps();
    }
}

void MapManager::Scroll(int dx, int dy, int z) {
    if (centerX < kWrapWidth) {
        centerX += dx;
        centerY += dy;
        if (centerX > kWrapWidth - 1) {
            centerX -= kWrapWidth;
            ShiftDrawItems(-kWrapWidth, 0);
        } else if (centerX < 0) {
            centerX += kWrapWidth;
            ShiftDrawItems(kWrapWidth, 0);
        }
        if (centerY > kWrapHeight - 1) {
            centerY -= kWrapHeight;
            ShiftDrawItems(0, -kWrapHeight);
        } else if (centerY < 0) {
            centerY += kWrapHeight;
            ShiftDrawItems(0, kWrapHeight);
        }
    } else {
        centerX += dx;
        centerY += dy;
    }
    centerZ = z;
    if (IsPlayerPlaced()) Refresh();
}

void MapManager::ShiftDrawItems(int dx, int dy) {
    DirtyWholeView();
    std::vector<CDrawItem*> items;
    items.reserve(4096);
    for (int row = 0; row < 64; ++row)
        for (int col = 0; col < 64; ++col)
            for (CDrawItem* i = DrawCellHeadByIndex(col, row); i; i = i->nextDraw)
                // Slices are not kept: relisting their figure frees them and lists new ones.
                if (!i->IsBigMobComponent()) items.push_back(i);
    for (CDrawItem* i : items) {
        i->locX = decltype(i->locX)(i->locX + dx);
        i->locY = decltype(i->locY)(i->locY + dy);
    }
    // Taken out and listed again: the draw keys and pictures follow the new positions.
    for (CDrawItem* i : items) {
        if (i->inDrawList) i->RemoveFromDrawList();
        i->AddToDrawList();
    }
}

void MapManager::LoadStatics() {
    const int bx0 = (centerX - kViewRange) >> 3;
    const int by0 = (centerY - kViewRange) >> 3;
    if (bx0 == staticsBlockX && by0 == staticsBlockY) return;
    staticsBlockX = bx0;
    staticsBlockY = by0;

    // Statics of blocks that left the window go back to their pool.
    for (CObj* o = CObjectManager::worldObjects.head; o;) {
        CObj* next = LiveLink(o->worldLinks.next);
        if (!o->IsDynamic() && !o->IsMultiComponent() && !BlockInWindow(o->locX >> 3, o->locY >> 3)) o->Release();
        o = next;
    }
    for (int& s : loadedBlocks)
        if (s != -1 && !BlockInWindow(s / kBlocksHigh, s % kBlocksHigh)) s = -1;

    for (int bx = bx0; bx < bx0 + kStaticsWindow; ++bx) {
        for (int by = by0; by < by0 + kStaticsWindow; ++by) {
            if (bx < 0 || bx >= kBlocksWide || by < 0 || by >= kBlocksHigh) continue;
            const int block = bx * kBlocksHigh + by;
            if (std::find(std::begin(loadedBlocks), std::end(loadedBlocks), block) != std::end(loadedBlocks)) continue;
            LoadStaticsBlock(bx, by);
            for (int& s : loadedBlocks)
                if (s == -1) {
                    s = block;
                    break;
                }
        }
    }
}

void MapManager::CreateLandTile(int x, int y) {
    const int cx = WrapX(x), cy = WrapY(y);
    int8_t corners[4];
    CornerHeights(cx, cy, corners);
    MakeLandTile(x, y, cx, cy, GetLandTile(cx, cy), corners);
}

void MapManager::CreateLandTileBounded(int x, int y) {
    const bool outside = x < kWrapWidth || x > kMapWidth - 1 || y < 0 || y > kMapHeight - 1;
    int8_t corners[4];
    CornerHeights(x, y, corners);
    MakeLandTile(x, y, x, y, outside ? kBoundedOutsideLand : GetLandTile(x, y), corners);
}

void MapManager::Refresh() {
    RecenterDrawTable();
    LoadStatics();
    const bool wrapping = centerX < kWrapWidth;
    // The places without land first (making a tile lists nothing at another place of the
    // view: 37 cells lie in 37 different table columns), and the box of the map cells that
    // those with plain cells read.
    constexpr int kSide = 2 * kViewRange + 1;
    const int vx = centerX - kViewRange, vy = centerY - kViewRange;
    bool missing[kSide][kSide];
    int plain = 0, bx0 = INT_MAX, by0 = INT_MAX, bx1 = INT_MIN, by1 = INT_MIN;
    for (int j = 0; j < kSide; ++j)
        for (int i = 0; i < kSide; ++i) {
            missing[j][i] = !LandTileAt(vx + i, vy + j);
            int cx, cy;
            MapCellOf(vx + i, vy + j, wrapping, &cx, &cy);
            if (!missing[j][i] || !PlainCell(cx, cy)) continue;
            ++plain;
            bx0 = std::min(bx0, cx - 1);
            by0 = std::min(by0, cy - 1);
            bx1 = std::max(bx1, cx + 2);
            by1 = std::max(by1, cy + 2);
        }
    // A tile read alone costs about 20 cell reads (5 flat, 21 sloped); the window, one a cell.
    // A view across the seam spans the whole map in its box: cell by cell then.
    CellWindow& w = cellWindow;
    const bool windowed = plain > 0 && bx1 - bx0 < CellWindow::kMax && by1 - by0 < CellWindow::kMax &&
                          (bx1 - bx0 + 1) * (by1 - by0 + 1) <= plain * 16;
    if (windowed) {
        w.x0 = bx0;
        w.y0 = by0;
        w.w = bx1 - bx0 + 1;
        w.h = by1 - by0 + 1;
        for (int r = 0; r < w.h; ++r)
            for (int c = 0; c < w.w; ++c) ReadCell(bx0 + c, by0 + r, &w.land[r * w.w + c], &w.z[r * w.w + c]);
    }
    for (int j = 0; j < kSide; ++j)
        for (int i = 0; i < kSide; ++i) {
            if (!missing[j][i]) continue;
            const int x = vx + i, y = vy + j;
            int cx, cy;
            MapCellOf(x, y, wrapping, &cx, &cy);
            if (windowed && PlainCell(cx, cy)) {
                const bool outside = !wrapping && x < kWrapWidth;
                MakeLandTileFromWindow(x, y, cx, cy,
                                       outside ? kBoundedOutsideLand
                                               : RemapLandArt(w.land[(cy - w.y0) * w.w + (cx - w.x0)]));
            } else if (wrapping) {
                CreateLandTile(x, y);
            } else {
                CreateLandTileBounded(x, y);
            }
        }

    if (CGumpManager::radarGump) CRadarGump::RenderMap(CGumpManager::radarGump);

    // Standing under land (a cave): the roofs are clipped at the player's head.
    CDrawItem* land = FirstLandInCell(centerX, centerY);
    const int L = land ? land->z : 0;
    const int R = centerZ + 16;
    if (R < L) {
        if (!DrawManager::clipRoofs) {
            CApp::ClearGameArea();
            DrawManager::clipRoofs = 1;
            DrawManager::roofClipZ = R;
            DirtyWholeView();
        } else if (DrawManager::roofClipZ != R) {
            DrawManager::roofClipZ = R;
            DirtyWholeView();
        }
    } else if (DrawManager::clipRoofs) {
        DrawManager::clipRoofs = 0;
        DirtyWholeView();
    }
}
