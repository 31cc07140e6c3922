/*
 * Draws a small map around the view's centre, turned by 45 degrees into a framed window, with a
 * blinking dot in the middle. Render colours the land into an upright square in frame 0, keeping
 * each cell's height in zBuffer, then plots statics and the pieces on the multis list wherever
 * they are not lower. TurnIntoFrame lays fresh frame art in frame 2 and writes the square into its
 * key-coloured pixels, so it has to come last. Draw and HitTest choose between that frame and the
 * minimised image.
 */
#include "windows/CRadarGump.h"

#include "core/BackBuffer.h"
#include "core/CApp.h"
#include "core/CDHDCache.h"
#include "core/FileManager.h"
#include "core/Globals.h"
#include "core/MemoryManager.h"
#include "core/NVReport.h"
#include "gump/CGumpManager.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "render/HueManager.h"
#include "render/LightPass.h"
#include "render/SpanOps.h"
#include "render/ViewRender.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/MapManager.h"

#include <algorithm>
#include <cstring>

// A 1 in each colour field: 0x421 in 5-5-5, and 0x841 once the constructor finds a 5-6-5 display.
// It marks the pixels of the frame art through which the map shows, and it is also the base colour
// of cells without land.
uint32_t radarKeyColor = 0x421;

namespace {
// While these are null, blocks come from CDHDCache.
CRadarGump::BlockReader mapReader = nullptr;
CRadarGump::StaticsReader staticsReader = nullptr;

constexpr int kFrameCount = 3;  // 0 map image, 1 minimised image, 2 the rotated frame shown
constexpr int kWrapW = MapManager::kWrapWidth, kWrapH = MapManager::kWrapHeight;
// (243, 243, 243) in 5-5-5: the radar's stand-in for pure white land.
constexpr uint16_t kNearWhite = uint16_t((243 >> 3) << 10 | (243 >> 3) << 5 | (243 >> 3));

const uint8_t* MapBlock(int block) {
    return mapReader ? mapReader(block) : CDHDCache::GetRecord(0, block);
}
const uint8_t* StaticsBlock(int block, int32_t* length) {
    if (staticsReader) return staticsReader(block, length);
    int32_t extra = 0;
    return CDHDCache::GetCacheItem(1, 2, block, length, &extra);
}

// The colour of hue h (counting from 1) for radar colour c: its red field is the brightness.
uint16_t HuedColor(uint16_t c, int h) {
    // Hue 0, or one beyond the table, leaves the colour unhued; hue 1 uses entry 0.
    if (h <= 0 || h > HueManager::kHueCount) return c;
    return HueManager::hueTable[h - 1].colors[(c >> 10) & 31];
}
}  // namespace

void CRadarGump::setReadersForTests(BlockReader map, StaticsReader statics) {
    mapReader = map;
    staticsReader = statics;
}

namespace {
// How much of each colour field light level L leaves (32 - L, L clamped to 0..31).
int LightKeep(int level) { return 32 - std::clamp(level, 0, 31); }
// LightColor with the level's share worked out once for a whole render.
inline uint16_t Lit(uint16_t color, int keep, bool use565) {
    if (color == 0x7FFF) color = kNearWhite;
    const int r = ((color >> 10) & 31) * keep / 32, g = ((color >> 5) & 31) * keep / 32, b = (color & 31) * keep / 32;
    const uint16_t lit = use565 ? uint16_t(r << 11 | g << 6 | b) : uint16_t(r << 10 | g << 5 | b);
    // The lowest bit keeps a map pixel from being 0, which is see-through in the art and means
    // "nothing saved" to BlinkPlayerDot.
    return uint16_t(lit | 1);
}
}  // namespace

uint16_t CRadarGump::LightColor(uint16_t color, int level) { return Lit(color, LightKeep(level), CApp::use565); }

CRadarGump::CRadarGump(int gx, int gy, int frameArtId) : CGump(gx, gy, nullptr, nullptr, kFrameCount, 0, 0) {
    name = "radar gump";
    int w = 0, h = 0;
    GetGumpArtSize(frameArtId, &w, &h);
    width = w;
    height = h;
    // Rounded up to a multiple of 8: a width of 150 gives 152.
    pitch = (w + 7) & ~7;
    minWidth = 40;
    minHeight = 20;
    // Half the frame's size is enough, because a square turned by 45 degrees is twice as wide and
    // high as its cells number along a side.
    mapWidth = int16_t(w / 2);
    mapHeight = int16_t(h / 2);
    radarKeyColor = CApp::use565 ? 0x841 : 0x421;
    CGumpManager::radarGump = this;
    radarArt = frameArtId;

    // At least one byte is asked for, so missing art of size 0 does not lead to an empty request.
    zBuffer = static_cast<uint8_t*>(MemoryManager::GetMem(std::max(1, mapWidth * mapHeight)));
    if (zBuffer) std::memset(zBuffer, 0, size_t(std::max(1, mapWidth * mapHeight)));
    if (frames && numFrames == kFrameCount) {
        frames[0].pBMP = CreateBMP(mapWidth, mapHeight);
        frames[1].pBMP = CreateBMP(40, 20);
        if (frames[1].pBMP) std::fill_n(frames[1].pBMP->pixels(), frames[1].pBMP->pixelCount(), uint16_t(0x1414));
        // Another name for frame 2's bitmap, which stays owned by the frame table.
        rotatedFrame = frames[2].pBMP = CreateBMP(w, h);
        if (rotatedFrame) LayFrameArt();
    }

    // Without its frame art the radar has no map window: nothing to colour or render.
    if (w <= 0 || h <= 0) {
        NVReport::warning("CRadarGump::CRadarGump: gump art %d is missing; the radar shows no map.\n", frameArtId);
        return;
    }
    std::FILE* f = FileManager::open("radarcol.mul", "rb");
    if (!f) {
        NVReport::warning("CRadarGump::CRadarGump: cannot open file '%s'.\n", "radarcol.mul");
    } else {
        // Read straight into the table (no 128 KiB buffer on the stack), then put each colour's
        // two little-endian bytes in the machine's order.
        const size_t got = FileManager::read(radarColors, 2, 65536, f);
        FileManager::close(f);
        if (got < 65536) {
            radarColors[got] = 0;  // a last odd byte may have landed there
            NVReport::warning("CRadarGump::CRadarGump: radarcol.mul holds %zu of 65536 colours; the rest are 0.\n",
                              got);
        }
        auto* bytes = reinterpret_cast<const uint8_t*>(radarColors);
        // Both bytes of an entry are read before it is overwritten, so the conversion can run in
        // place.
        for (size_t i = 0; i < got; ++i) radarColors[i] = uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
    Render();
}

CRadarGump::~CRadarGump() {
    MemoryManager::FreeMem(zBuffer, "radar zBuf");
    zBuffer = nullptr;
    rotatedFrame = nullptr;  // frame 2: the base frees the frame bitmaps with the table
    // Another radar may have taken this pointer in the meantime, and then it is left alone.
    if (CGumpManager::radarGump == this) CGumpManager::radarGump = nullptr;
}

// Lays the frame art over frame 2. This brings back the key-coloured pixels that the last render
// replaced with map, and without them TurnIntoFrame would have nowhere to draw. The decoded art is
// kept and decoded again when the display format changes.
void CRadarGump::LayFrameArt() {
    const int W = rotatedFrame->width, H = rotatedFrame->height;
    if (W <= 0 || H <= 0) return;
    const int format = CApp::use565 ? 1 : 0;
    if (frameArtFormat != format) {
        frameArtFormat = format;
        int dw = 0, dh = 0;
        // The copy is used just when it decoded to exactly the bitmap's size, since it is laid as
        // one run of W * H pixels; otherwise DrawGumpArt draws the art each time.
        frameArtWhole = DecodeGumpArt(radarArt, frameArt, &dw, &dh) && dw == W && dh == H;
        if (frameArtWhole && format) {
            // 0x8000 draws as 0 in 5-6-5 (its one bit shifts out) yet is not see-through.
            frameArtWhole = std::find(frameArt.begin(), frameArt.end(), uint16_t(0x8000)) == frameArt.end();
            if (frameArtWhole) Convert555To565(frameArt.data(), frameArt.data(), W * H);
        }
    }
    if (frameArtWhole) SpanCopyTransparent(rotatedFrame->pixels(), frameArt.data(), W * H);
    else DrawGumpArt(SpanCopyTransparent, radarArt, 0, 0, rotatedFrame->pixels(), W, H);
}

void CRadarGump::RenderMap(CGump* radar) {
    if (radar && radar->IsRadarGump()) static_cast<CRadarGump*>(radar)->Render();
}

void CRadarGump::PlotStatic(int x0, int y0, int cx, int cy, int z, int graphic, int hue, int keep) {
    // The upper bound keeps the colour index inside the table: 0x4000 + 0xBFFF is 0xFFFF, the last
    // of 65536 entries.
    if (cx < x0 || cy < y0 || cx >= x0 + mapWidth || cy >= y0 + mapHeight || graphic < 0 || graphic >= 0xC000) return;
    const size_t at = size_t(cy - y0) * mapWidth + (cx - x0);
    // Heights from -128 to 127 become 0 to 255 to fit a byte. An equal height passes the test, so
    // a static hides land at its own level and a later piece hides an earlier one.
    const int zb = z + 128;
    if (zb < zBuffer[at]) return;
    zBuffer[at] = uint8_t(zb);
    frames[0].pBMP->pixels()[at] = Lit(HuedColor(radarColors[0x4000 + graphic], hue), keep, CApp::use565);
}

void CRadarGump::Render() {
    ++renders;
    lastRenderTime = CApp::TickCount();
    BMP* image = frames && numFrames == kFrameCount ? frames[0].pBMP : nullptr;
    if (!image || !zBuffer || !rotatedFrame || mapWidth <= 0 || mapHeight <= 0) return;
    const int cx = MapManager::centerX, cy = MapManager::centerY;
    // The square's upper left cell, placed so that the view's centre falls in its middle.
    const int x0 = cx - mapWidth / 2, y0 = cy - mapHeight / 2;
    const bool far = cx >= kWrapW;
    const int keep = LightKeep(AmbientDarkness());
    const bool use565 = CApp::use565 != 0;
    uint16_t* px = image->pixels();
    std::memset(zBuffer, 0, size_t(mapWidth) * mapHeight);
    std::memset(px, 0, image->pixelCount() * 2);

    // Land, with the last block kept: neighbouring cells mostly share it. The near side wraps
    // (x at 5120, y at 4096); the far side does not, and its cells below x 5120 are void.
    int lastBlock = -1;
    const uint8_t* block = nullptr;
    for (int j = 0; j < mapHeight; ++j) {
        int y = y0 + j;
        // One step is enough for the wrap, as the square reaches just a little over the edge: y -3
        // becomes 4093.
        if (!far) y = y < 0 ? y + kWrapH : y >= kWrapH ? y - kWrapH : y;
        const int by = y / 8;
        // The test on y itself is needed because division rounds toward zero: on the far side y -3
        // would otherwise pass as block 0.
        const bool rowLooks = y >= 0 && y < kWrapH && by < MapManager::blocksHigh;
        for (int i = 0; i < mapWidth; ++i) {
            int x = x0 + i;
            bool look;
            if (!far) {
                x = x < 0 ? x + kWrapW : x >= kWrapW ? x - kWrapW : x;
                look = rowLooks && x >= 0 && x < kWrapW;
            } else {
                look = rowLooks && x >= kWrapW && x < MapManager::kMapWidth;
            }
            const int bx = x / 8;
            if (look && bx >= MapManager::blocksWide) look = false;
            uint16_t colour = uint16_t(radarKeyColor);
            int z = 0;
            if (look) {
                // Blocks are numbered down each column first, so bx is multiplied by the map's
                // height in blocks.
                const int number = bx * MapManager::blocksHigh + by;
                if (number != lastBlock) {
                    block = MapBlock(number);
                    lastBlock = number;
                }
                if (block) {
                    // After 4 bytes come 64 cells of 3 bytes, row by row: x 10, y 3 is cell 26 of
                    // its block, at byte 82. Each holds a little-endian tile number and a signed
                    // height.
                    const uint8_t* cell = block + 4 + ((y & 7) * 8 + (x & 7)) * 3;
                    const int tile = cell[0] | cell[1] << 8;
                    z = int8_t(cell[2]);
                    colour = tile >= 0x4000 || tile == 2 ? uint16_t(radarKeyColor) : radarColors[tile];
                }
            }
            const size_t at = size_t(j) * mapWidth + i;
            px[at] = Lit(colour, keep, use565);
            // The land's height is the mark that statics and multis must reach to be seen.
            zBuffer[at] = uint8_t(z + 128);
        }
    }

    // Statics of the blocks under the square (no wrap), in file order.
    const int bx0 = std::max(0, x0 / 8), by0 = std::max(0, y0 / 8);
    const int bx1 = std::min(MapManager::blocksWide - 1, bx0 + mapWidth / 8);
    const int by1 = std::min(MapManager::blocksHigh - 1, by0 + mapHeight / 8);
    for (int by = by0; by <= by1; ++by) {
        for (int bx = bx0; bx <= bx1; ++bx) {
            // Blocks on the other side of the x = kWrapW line belong to the other map area and are
            // left out.
            if ((bx * 8 >= kWrapW) != far) continue;
            int32_t length = 0;
            const uint8_t* s = StaticsBlock(bx * MapManager::blocksHigh + by, &length);
            if (!s || length <= 0) continue;
            // Records are 7 bytes: graphic, x and y within the block, height, hue. An incomplete
            // one at the end is ignored, and PlotStatic drops those outside the square.
            for (int32_t k = 0; k + 7 <= length; k += 7) {
                const uint8_t* r = s + k;
                const int graphic = r[0] | r[1] << 8;
                int hue = r[5] | r[6] << 8;
                if (hue > 1024) hue = 0;
                PlotStatic(x0, y0, bx * 8 + int8_t(r[2]), by * 8 + int8_t(r[3]), int8_t(r[4]), graphic, hue, keep);
            }
        }
    }

    // House and boat pieces over the statics.
    int guard = 0;
    for (CObj* o = CObjectManager::multis.head; o && guard < 1000000; o = LiveLink(o->multiLinks.next), ++guard)
        PlotStatic(x0, y0, o->locX, o->locY, o->z, o->graphic, o->hue, keep);

    TurnIntoFrame();
}

// Turns the square by 45 degrees: a step along a map row goes one pixel right and down, a step to
// the next row one left and down. With W 200, cell i 50 of row 50 lands at fx 99, fy 100.
void CRadarGump::TurnIntoFrame() {
    const int W = rotatedFrame->width, H = rotatedFrame->height;
    uint16_t* out = rotatedFrame->pixels();
    LayFrameArt();
    // The saved pixel belongs to the previous picture and must not be put back into this one.
    savedCenterPixel = 0;
    blinkCounter = 0;
    const uint16_t* map = frames[0].pBMP->pixels();
    const uint16_t key = uint16_t(radarKeyColor);
    const int rows = std::min<int>(mapHeight, (H + 1) / 2);
    for (int r = 0; r < rows; ++r) {
        // Row r runs down the diagonal fx = W / 2 - 1 + i - r, fy = i + r from i = 1; it starts
        // where fx reaches 0 and the frame's edge (fx = W or fy = H) ends it.
        const int first = std::max(1, r + 1 - W / 2);
        const int end = std::min({int(mapWidth), W - W / 2 + 1 + r, H - r});
        for (int i = first; i < end; ++i) {
            const int fx = W / 2 - 1 + i - r, fy = i + r;
            const uint16_t p = map[size_t(r) * mapWidth + i];
            uint16_t* a = out + size_t(fy) * W + fx;
            // Pixels of any other colour are the frame's own art and stay on top of the map.
            if (*a == key) *a = p;
            // The diagonals touch just every other pixel, like the squares of one colour on a
            // chessboard; the pixel below each fills the gaps.
            if (fy + 1 < H && a[W] == key) a[W] = p;
        }
    }
    // A count this far past the limit makes the call below act at once, so the dot is visible
    // right after a render.
    blinkCounter = 100;
    BlinkPlayerDot();
    ClipRect rect = ScreenRect();
    DirtyRect(rect);
}

void CRadarGump::RefreshMap() {
    // Renders at most once in 500 ticks through this path. The unsigned difference stays right
    // when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is 32.
    if (uint32_t(CApp::TickCount() - lastRenderTime) >= 500) Render();
}

void CRadarGump::BlinkPlayerDot() {
    // Four calls out of five end here; the fifth switches the dot on or off.
    if (++blinkCounter <= 4 || !rotatedFrame) return;
    blinkCounter = 0;
    const int W = rotatedFrame->width, H = rotatedFrame->height;
    if (W <= 0 || H <= 0) return;
    uint16_t* centre = rotatedFrame->pixels() + size_t(H / 2) * W + W / 2;
    // savedCenterPixel doubles as the state: 0 means the dot is off, anything else is the pixel to
    // put back.
    if (savedCenterPixel == 0) {
        savedCenterPixel = *centre;
        *centre = CApp::use565 ? 0xFFFF : 0x7FFF;
    } else {
        *centre = savedCenterPixel;
        savedCenterPixel = 0;
    }
    if (!minimized) {
        ClipRect rect = ScreenRect();
        DirtyRect(rect);
    }
}

void CRadarGump::Draw(const ClipRect& dirty) {
    curFrame = minimized ? 1 : 2;
    CGump::Draw(dirty);
}

bool CRadarGump::HitTest(int px, int py) {
    // Chosen here as well as in Draw, so a hit is tested against the right picture even if no draw
    // followed a change of minimized.
    curFrame = minimized ? 1 : 2;
    return CGump::HitTest(px, py);
}

void CRadarGump::OnLButtonDown(int px, int py) {
    pressX = px;
    pressY = py;
    BringToFront(0);
    click.Press(px, py, CApp::TickCount());
}

void CRadarGump::OnDrag(int px, int py) {
    if (!click.buttonDown) return;
    click.Move(px, py);
    if (!click.heldPastDoubleClick) return;
    // Keeps 160 pixels of the window's width on the screen: a radar 256 wide can go left as far as
    // x -96. The line below does the same for its height.
    const int nx = std::clamp(x + px - pressX, 160 - width, screenWidth - 160);
    const int ny = std::clamp(y + py - pressY, 160 - height, screenHeight - 160);
    if (nx != x || ny != y) MoveBy(nx - x, ny - y, 0);
}

void CRadarGump::OnLButtonUp(int, int) {
    click.Release();
    MouseManager::SetCapture(nullptr);
}
