// Seated figures: a human mobile on a chair is composed off-screen from its stand frame and
// worn items, bent into a sitting pose by a remap table and blitted; the chair's back is drawn
// again over it.
#include "render/SeatedFigure.h"

#include <algorithm>

#include "core/BackBuffer.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "render/AnimFrames.h"
#include "render/ArtBlit.h"
#include "render/DrawManager.h"
#include "render/FigureDraw.h"
#include "render/GraphicManager.h"
#include "render/HueManager.h"
#include "render/ViewRender.h"
#include "windows/CMapGump.h"
#include "windows/IsEquipmentLayerHidden.h"
#include "world/CMissileGump.h"
#include "world/CMobile.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/PlayerWalk.h"

// Work state shared by all seated figures, one at a time. IsSeated picks the chair, composing
// fills direction, origin and picture, and the blit and pixel test read them. IsSeated therefore
// has to have succeeded for the same mobile just before, or the chair of another figure is used.
SeatedFigureData SeatedFigure;

// The second value is a mask of seatDirectionBit values; its bit 0x10 further demands that the
// mobile's standing field be set. The zero row ends the table and is not counted by kChairCount.
const ChairRecord chairTable[] = {
    {2862, 4, 6, 6, 0},   {2863, 2, 6, 6, 0},   {2894, 2, 0, 0, 0},   {2895, 4, 0, 0, 0},   {2898, 2, 0, 0, 0},
    {2899, 4, 0, 0, 0},   {2902, 2, 4, 4, 0},   {2903, 4, 4, 4, 0},   {2906, 2, 8, 8, 0},   {2907, 4, 8, 8, 0},
    {4632, 4, 4, 4, 0},   {4633, 2, 4, 4, 0},   {2896, 1, 0, 0, 1},   {2897, 8, 0, 0, 1},   {2900, 1, 0, 0, 1},
    {2901, 8, 0, 0, 1},   {2904, 8, 0, 8, 1},   {2905, 1, 0, 8, 1},   {2908, 1, 0, 8, 1},   {2909, 8, 0, 8, 1},
    {4634, 1, 0, 8, 3},   {4635, 8, 0, 8, 3},   {2866, 4, 0, 0, 0},   {2867, 2, 0, 0, 0},   {5415, 2, 0, 0, 0},
    {1113, 5, 2, 2, 0},   {1114, 10, 2, 2, 0},  {1115, 5, 2, 2, 0},   {1116, 10, 2, 2, 0},  {2860, 10, 2, 2, 0},
    {2861, 5, 2, 2, 0},   {15871, 5, 2, 2, 0},  {15872, 10, 2, 2, 0}, {2911, 10, 3, 14, 0}, {2912, 10, 3, 14, 0},
    {2913, 10, 3, 14, 0}, {2914, 10, 3, 10, 0}, {2915, 10, 3, 10, 0}, {2916, 10, 3, 10, 0}, {2917, 5, 3, 10, 0},
    {2918, 5, 3, 10, 0},  {2919, 5, 3, 10, 0},  {2920, 5, 3, 10, 0},  {2921, 5, 3, 10, 0},  {2922, 5, 3, 10, 0},
    {2961, 4, 6, 6, 0},   {2962, 4, 6, 6, 0},   {2963, 2, 6, 6, 0},   {2964, 2, 6, 6, 0},   {7623, 10, 3, 10, 0},
    {7624, 10, 3, 10, 0}, {7625, 10, 3, 10, 0}, {7626, 5, 3, 10, 0},  {7627, 5, 3, 10, 0},  {7628, 5, 3, 10, 0},
    {7629, 10, 3, 10, 0}, {7630, 10, 3, 10, 0}, {7631, 10, 3, 10, 0}, {7632, 5, 3, 10, 0},  {7633, 5, 3, 10, 0},
    {7634, 10, 3, 10, 0}, {4604, 15, 2, 7, 0},  {2602, 15, -4, -4, 0}, {2603, 15, -8, -8, 0}, {3315, 26, 2, 8, 0},
    {3316, 26, 2, 8, 0},  {3318, 21, 2, 8, 0},  {3319, 21, 2, 8, 0},  {6001, 31, 0, 0, 0},  {6006, 31, 0, 0, 0},
    {6009, 31, 0, 0, 0},  {0, 0, 0, 0, 0},
};

// Only even directions can be sat in: 0, 2, 4 and 6 have bits 1, 2, 4 and 8. A chair mask of 10
// thus allows directions 2 and 6.
const int seatDirectionBit[8] = {1, 0, 2, 0, 4, 0, 8, 0};

#define NV_SEAT_ROW_A {25, 5, 4, 3, 24, 19, 13, 8, 9, 14, 15, 7, 23, 17, 22, 12, 10, 11, 16, 18, 1, 2, 21, 20, 6}
#define NV_SEAT_ROW_B {25, 5, 4, 3, 24, 19, 13, 8, 9, 14, 15, 7, 23, 17, 22, 12, 10, 11, 16, 18, 1, 21, 20, 2, 6}
#define NV_SEAT_ROW_C {25, 20, 5, 4, 3, 24, 19, 13, 8, 9, 14, 15, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21}
#define NV_SEAT_ROW_D {25, 5, 4, 3, 24, 19, 13, 8, 9, 14, 15, 7, 23, 17, 22, 12, 10, 11, 16, 18, 1, 21, 20, 6, 2}
// Layers from back to front, indexed by the mobile's own direction and not by the one the chair
// turns it to. Composing starts at the second entry, so the leading 25 is not drawn.
const int seatedDrawOrder[8][25] = {NV_SEAT_ROW_A, NV_SEAT_ROW_B, NV_SEAT_ROW_B, NV_SEAT_ROW_C,
                                    NV_SEAT_ROW_D, NV_SEAT_ROW_D, NV_SEAT_ROW_A, NV_SEAT_ROW_A};
#undef NV_SEAT_ROW_A
#undef NV_SEAT_ROW_B
#undef NV_SEAT_ROW_C
#undef NV_SEAT_ROW_D

namespace {
// Hue of a hidden player's figure, and of other figures while the player is dead.
constexpr uint16_t kGreyHue = 995;
constexpr int kChairCount = int(sizeof(chairTable) / sizeof(chairTable[0])) - 1;

bool ValidChair(int i) { return i >= 0 && i < kChairCount; }

ClipRect PointRect(int x, int y) { return ClipRect{x, y, x, y}; }
void Merge(ClipRect& r, const ClipRect& o) {
    r.left = std::min(r.left, o.left);
    r.top = std::min(r.top, o.top);
    r.right = std::max(r.right, o.right);
    r.bottom = std::max(r.bottom, o.bottom);
}
bool PlayerIsDead() { return pPlayerObject && pPlayerObject->IsDead(); }
bool IsPartialHue(const CObj* item) { return (CObjectManager::ItemTile(item->graphic & 0x3FFF).flags & 0x40000) != 0; }
// The ids FetchSeated can turn into an entry; others are treated as having no animation.
bool EquipmentId(int id) { return id >= 400 && id <= 999; }

// The anchor of a figure (world pixels); also sets its bandTop.
void SeatedAnchor(CMobile* m, int* ax, int* ay) {
    // The player's walk offset is added to the anchor below, while another mobile's pixel offset
    // is subtracted.
    m->bandTop = m->diagonal * 22 - m->drawZ * 4 + 20;
    if (m->IsPlayer()) {
        *ax = m->columnKey * 22 + 1 + walkPixelOffsetX;
        *ay = m->bandTop + walkPixelOffsetY;
    } else {
        *ax = m->columnKey * 22 + 1 - m->pixelOffsetX;
        *ay = m->bandTop - m->pixelOffsetY;
    }
}

int SeatDirectionOf(const CMobile* m) {
    // FindSeatDirection reads SeatedFigure.chair, so the result holds for the chair found last.
    int s = m->direction & 7;
    FindSeatDirection(s);
    return s;
}

// Frame 0 of the stand pose a seated figure is composed from.
AnimFetch FetchSeated(int animId, int seat, AnimFrameRef* f, uint32_t* count) {
    if (!EquipmentId(animId)) return AnimFetch::NoEntry;
    const int group = (seat == 0 || seat == 6) ? 25 : 4;
    // Each id has 175 entries, 5 per group. Id 401 in group 4 starts at 35000 + 175 + 20 = 35195,
    // to which the direction index is added. Seats 0 and 6 use group 25 instead.
    const int entry = 35000 + (animId - 400) * 175 + group * 5 + animDirIndex[seat & 7];
    return FetchAnimFrame(entry, 0, f, count);
}

// The seated frame rect: left as any frame, top and bottom from the frame alone.
ClipRect SeatedFrameRect(int ax, int ay, const AnimFrameRef& f, bool mirrored) {
    ClipRect r = AnimFrameBounds(ax, ay, f, mirrored);
    r.top = ay - f.centreY - f.height;
    r.bottom = ay - f.centreY;
    return r;
}

// The cell item that seats m, when it has chair index `wanted` (-1: any chair).
bool SeatsMobile(CMobile* m, CDrawItem* item, int* chair) {
    if (item == m || !item->IsObject() || item->IsMobile()) return false;
    if (item->locX != m->locX || item->locY != m->locY) return false;
    // A chair at z 5 seats mobiles at z 4 to 6.
    if (std::abs(int(item->z) - int(m->z)) > 1) return false;
    auto* o = dynamic_cast<CObj*>(item);
    if (!o) return false;
    *chair = FindChairRecord(o->graphic);
    // The index is written even when the graphic is no chair, as -1; the earlier returns leave it
    // alone.
    return *chair >= 0;
}

// The table holds 64 x 64 cells, row first, so cells 64 apart share a list. This is why
// SeatsMobile compares the full location.
CDrawItem* CellHead(const CMobile* m) { return DrawMapThingie::table[m->locY & 63][m->locX & 63]; }

// Composes body and worn items the way the figure is drawn (steps 2 to 6 of the seated draw);
// false when nothing is to be drawn.
bool ComposeSeatedMobile(CMobile* m, const ClipRect* clip, bool drawing, int* axOut, int* ayOut) {
    // Used for drawing and for hit tests. With drawing false the mobile's screenRect is left as it
    // was, but the shared picture is overwritten in both cases.
    const bool player = m->IsPlayer();
    const bool hidden = (m->statusFlags & 0x80) != 0;
    // Another mobile that is hidden gives no picture at all; the hidden player is still composed,
    // in grey.
    if (hidden && !player) return false;
    const bool playerDead = PlayerIsDead();
    bool fixed = false;
    uint16_t fixedHue = 0, bodyHue = m->hue;
    if (player) {
        bodyHue = hidden ? kGreyHue : m->hue;
    } else {
        const auto* view = static_cast<CMapGump*>(GraphicManager::pMapGump);
        if (view && view->onMobile == m) {
            fixedHue = uint16_t(GetNotorietyHue(m));
            fixed = true;
            bodyHue = fixedHue;
        }
        // Grey comes after the notoriety hue and so wins over it while the player is dead. The
        // worn items below follow the same precedence.
        if (playerDead) bodyHue = kGreyHue;
    }

    int ax = 0, ay = 0;
    SeatedAnchor(m, &ax, &ay);
    *axOut = ax;
    *ayOut = ay;
    const int seat = SeatDirectionOf(m);
    AnimFrameRef f;
    const AnimFetch got = FetchSeated(m->graphic, seat, &f, nullptr);
    if (got == AnimFetch::NoEntry || got == AnimFetch::BadIndex) return false;
    if (got == AnimFetch::ZeroOffset) {
        // An empty frame shrinks the drawn rectangle to the anchor point, so no old area stays
        // attached to the mobile.
        if (drawing) m->screenRect = PointRect(ax, ay);
        return false;
    }

    SeatedFigure.clip = clip;
    SeatedFigure.mirrored = animDirFlip[seat & 7];
    SeatedFigure.direction = seat;
    // The buffer still holds the previous figure, whose pixels would show through wherever this
    // one is empty.
    std::fill(&SeatedFigure.picture[0][0], &SeatedFigure.picture[0][0] + SeatedFigureData::kRows * SeatedFigureData::kColumns,
              uint16_t(0));
    // Places the picture so that its cell (kAnchorX, kAnchorY) falls on the figure's anchor in the
    // view.
    SeatedFigure.x = ax - viewScreenOffsetX - SeatedFigureData::kAnchorX;
    SeatedFigure.y = ay - viewScreenOffsetY - SeatedFigureData::kAnchorY;
    ComposeSeatedFrame(bodyHue, f.palette, f.runs, f.runsSize);

    auto layerId = [&](int layer) { return m->layers[layer] ? EquipmentAnimId(m->layers[layer]) : -1; };
    // The player, and anyone wearing animation 538 on layer 13 or 528 on layer 19, is layered in
    // the ordinary equipment order; the rest use the seated order.
    const bool standOrder = player || layerId(13) == 538 || layerId(19) == 528;
    const int* order = standOrder ? equipmentDrawOrder[m->direction & 7] : seatedDrawOrder[m->direction & 7];
    // Graphic 8270 on layer 22 suppresses hair and beard.
    const bool hideHair = m->layers[22] && m->layers[22]->graphic == 8270;
    for (int k = 1; k <= 24; ++k) {
        const int layer = order[k];
        if (layer == LAYER_BACKPACK || layer < 0 || layer >= kEquipmentLayers) continue;
        CObj* item = m->layers[layer];
        if (!item || IsEquipmentLayerHidden(layer, m->layers)) continue;
        if (hideHair && IsHairOrBeard(item)) continue;
        int id = EquipmentAnimId(item);
        if (!EquipmentId(id)) continue;
        // Only drawing swaps this animation, so a hit test looks at the picture of 538.
        if (drawing && id == 538 && m->graphic == 401) id = 986;
        AnimFrameRef g;
        // A worn item without a usable frame is left out by itself; a body without one ends the
        // whole figure.
        if (FetchSeated(id, seat, &g, nullptr) != AnimFetch::Ok) continue;
        // Bit 15 tells ComposeSeatedFrame to recolour only grey pixels. The grey and notoriety
        // hues lack it and recolour the item entirely.
        const uint16_t own = uint16_t(item->hue | (IsPartialHue(item) ? 0x8000 : 0));
        uint16_t h;
        if (player) h = hidden ? kGreyHue : own;
        else if (playerDead) h = kGreyHue;
        else if (fixed) h = fixedHue;
        else h = own;
        ComposeSeatedFrame(h, g.palette, g.runs, g.runsSize);
    }
    return true;
}

int ChairYOffset() {
    if (!ValidChair(SeatedFigure.chair)) return 0;
    const ChairRecord& c = chairTable[SeatedFigure.chair];
    // Chairs keep a separate drop for directions 0 and 6.
    return (SeatedFigure.direction == 0 || SeatedFigure.direction == 6) ? c.yOffset06 : c.yOffset;
}

// Columns and rows too far out take the nearest edge, but a row above the picture gives index 0,
// the top-left cell. In table 0, target row 10 asks for row -16 and so reads that cell.
int RemapIndex(int t, int s) {
    s = std::clamp(s, 0, SeatedFigureData::kColumns - 1);
    t = std::min(t, SeatedFigureData::kRows - 1);
    return t < 0 ? 0 : t * SeatedFigureData::kColumns + s;
}

uint16_t PictureAt(int table, int row, int column) {
    // The remap entry is a flat index, row times kColumns plus column, and is split again to read
    // the picture.
    const int i = SeatedFigure.remap[table & 3][row][column];
    if (i < 0 || i >= SeatedFigureData::kRows * SeatedFigureData::kColumns) return 0;
    return SeatedFigure.picture[i / SeatedFigureData::kColumns][i % SeatedFigureData::kColumns];
}

struct RemapBuilder {
    RemapBuilder() { BuildSeatRemapTables(); }
};
// Built before the first frame, whatever calls first.
const RemapBuilder remapBuilder;
} // namespace

// Graphic 0 is refused because it marks the end row. Records with an empty mask are passed over,
// so a chair found here has at least one mask bit set.
int FindChairRecord(int graphic) {
    if (graphic == 0) return -1;
    for (int i = 0; i < kChairCount; ++i)
        if (chairTable[i].graphic == graphic && chairTable[i].directionMask != 0) return i;
    return -1;
}

// Besides answering, success stores the chair that the other seated functions rely on; failure
// leaves the previous one in place. Seating needs a living figure with graphic 400 to 999 that is
// neither moving nor mounted.
bool IsSeated(CMobile* m) {
    if (!m || !m->inDrawList) return false;
    if (m->graphic < 400 || m->graphic > 999 || m->IsDead()) return false;
    if (m->stepTicksLeft != 0) return false;
    if (m->IsPlayer() && walkAnimState.stepFrame != 0) return false;
    if (m->layers[LAYER_MOUNT]) return false;
    int guard = 0;
    // The guard ends the walk after 65536 items should the links ever form a loop.
    for (CDrawItem* item = CellHead(m); item && guard++ < 65536; item = item->nextDraw) {
        int chair = -1;
        if (!SeatsMobile(m, item, &chair)) continue;
        // A chair with bit 0x10 does not seat a mobile whose standing field is zero; the search
        // goes on to other items in the cell.
        if ((chairTable[chair].directionMask & 0x10) && !m->standing) continue;
        SeatedFigure.chair = chair;
        return true;
    }
    return false;
}

void FindSeatDirection(int& direction) {
    const int d = direction & 7;
    const int mask = ValidChair(SeatedFigure.chair) ? chairTable[SeatedFigure.chair].directionMask : 0;
    // Tries the nearest directions first, and the higher one before the lower. Facing 4 on a chair
    // allowing 2 and 6 gives 6; facing 5 on one allowing only 2 reaches it at the last try, -3.
    static const int kTries[7] = {0, 1, -1, 2, -2, 3, -3};
    for (int t : kTries) {
        const int c = (d + t) & 7;
        if (seatDirectionBit[c] & mask) {
            direction = c;
            return;
        }
    }
    // Seven tries leave only the opposite direction, so it needs no test. It is also the answer
    // when there is no valid chair.
    direction = (d - 4) & 7;
}

void BuildSeatRemapTables() {
    for (int r = 0; r < SeatedFigureData::kRows; ++r)
        for (int c = 0; c < SeatedFigureData::kColumns; ++c) {
            // Entries name the source cell for each target cell, so reading row r - 26 draws the
            // figure 26 rows lower. Tables 0 to 3 serve directions 0, 2, 4 and 6, with 3 mirroring
            // the sideways shift of 0 and 2 that of 1.
            SeatedFigure.remap[0][r][c] = RemapIndex(r - 26, c - 3);
            SeatedFigure.remap[3][r][c] = RemapIndex(r - 26, c + 3);
            if (r < 56) {
                SeatedFigure.remap[1][r][c] = RemapIndex(r - 12, c);
                SeatedFigure.remap[2][r][c] = RemapIndex(r - 12, c);
            } else if (r < 72) {
                const int k = r - 56;
                // The 16 rows from 56 to 71 read source rows 44 to 62, skipping one in every four,
                // while sliding sideways a column every two rows. Row 60 has k 4 and reads row 49,
                // shifted by 2 columns. This is the bend of the pose.
                SeatedFigure.remap[1][r][c] = RemapIndex(44 + k + k / 4, c - k / 2);
                SeatedFigure.remap[2][r][c] = RemapIndex(44 + k + k / 4, c + k / 2);
            } else {
                // Below the bend the shift stays at 8 columns, carrying on from the 7 reached at
                // row 71.
                SeatedFigure.remap[1][r][c] = RemapIndex(r - 8, c - 8);
                SeatedFigure.remap[2][r][c] = RemapIndex(r - 8, c + 8);
            }
        }
}

// Writes one frame over what the picture already holds, so the order of calls is the layering
// order. Hue 0 or one beyond the table leaves the palette colours as they are.
void ComposeSeatedFrame(uint16_t hueWord, const uint8_t* palette, const uint8_t* runs, size_t runsSize) {
    if (!palette || !runs) return;
    const int H = hueWord & 0x3FFF;
    const HueEntry* hue = (H != 0 && H < HueManager::kHueCount) ? &HueManager::hueTable[H] : nullptr;
    const bool partial = (hueWord & 0x8000) != 0;
    // A shift outside 1 to 15 falls back to 10, the position of the top channel in 5-5-5 pixels.
    const int redShift = (pixelRedShift > 0 && pixelRedShift < 16) ? pixelRedShift : 10;
    const bool mirrored = SeatedFigure.mirrored != 0;
    size_t pos = 0;
    while (pos + 4 <= runsSize) {
        const uint32_t h = uint32_t(runs[pos]) | uint32_t(runs[pos + 1]) << 8 | uint32_t(runs[pos + 2]) << 16 |
                           uint32_t(runs[pos + 3]) << 24;
        if (h == animfmt::kRunEnd) return;
        const animfmt::Run r = animfmt::SplitRun(h);
        pos += 4;
        if (runsSize - pos < size_t(r.length)) return; // a run that leaves the entry ends the frame
        const uint8_t* bytes = runs + pos;
        pos += size_t(r.length);
        const int row = SeatedFigureData::kAnchorY + r.row;
        if (row < 0) continue;
        // Leaving here rather than skipping depends on the runs going from top to bottom.
        if (row >= SeatedFigureData::kRows) return;
        for (int i = 0; i < r.length; ++i) {
            // Mirroring puts the first pixel of column 0 at kAnchorX - 1 and runs leftwards, where
            // the plain form starts at kAnchorX and runs rightwards.
            const int col = mirrored ? SeatedFigureData::kAnchorX - r.column - 1 - i : SeatedFigureData::kAnchorX + r.column + i;
            if (col < 0 || col >= SeatedFigureData::kColumns) continue;
            const uint16_t p = uint16_t(palette[2 * bytes[i]] | palette[2 * bytes[i] + 1] << 8);
            uint16_t v = p;
            if (hue && partial) {
                // True only when all three 5-bit channels are equal and bit 15 is clear. 0x4210
                // gives 0x210 on both sides, is grey 16 and takes hue colour 16; coloured pixels
                // keep their palette value.
                if ((p & 0x3FF) == (p >> 5)) v = hue->colors[(p >> 10) & 31];
            } else if (hue) {
                v = hue->colors[(p >> redShift) & 31];
            }
            SeatedFigure.picture[row][col] = v;
        }
    }
}

void BlitSeatedFigure(CMobile* m) {
    if (!SeatedFigure.clip || !backBufferBits) return;
    const ClipRect& c = *SeatedFigure.clip;
    // Pixels are written straight to the back buffer, so the clip has to be cut to the screen
    // first.
    const ClipRect clip{std::max(c.left, 0), std::max(c.top, 0), std::min(c.right, screenWidth), std::min(c.bottom, screenHeight)};
    const int table = (SeatedFigure.direction & 7) / 2;
    const int x = SeatedFigure.x, y = SeatedFigure.y + ChairYOffset();
    // Row and column limits are worked out in picture cells, which keeps both the picture read and
    // the screen write in range.
    const int r0 = std::max(0, clip.top - y), r1 = std::min(SeatedFigureData::kRows, clip.bottom - y);
    const int c0 = std::max(0, clip.left - x), c1 = std::min(SeatedFigureData::kColumns, clip.right - x);
    for (int row = r0; row < r1; ++row) {
        uint16_t* line = backBufferBits + size_t(y + row) * size_t(screenWidth);
        for (int col = c0; col < c1; ++col)
            if (const uint16_t v = PictureAt(table, row, col)) line[x + col] = v;
    }

    const int seat = SeatedFigure.direction;
    // Only directions 0 and 6 have the chair's back in front of the figure, and only for records
    // with a backWidth.
    if (!m || (seat != 0 && seat != 6) || !ValidChair(SeatedFigure.chair)) return;
    const int back = chairTable[SeatedFigure.chair].backWidth;
    if (back == 0) return;
    int guard = 0;
    for (CDrawItem* item = CellHead(m); item && guard++ < 65536; item = item->nextDraw) {
        int chair = -1;
        if (!SeatsMobile(m, item, &chair) || chair != SeatedFigure.chair) continue;
        const int L = item->screenRect.left, R = item->screenRect.right, half = (R - L) / 2;
        ClipRect narrowed = c;
        // Redraws the item's half on one side plus back pixels past the middle. For a picture from
        // 100 to 144, back 8 and no view offset, seat 0 draws up to 130 and seat 6 from 114.
        if (seat == 0) narrowed.right = std::min(c.right, R - half + back - viewScreenOffsetX);
        else narrowed.left = std::max(c.left, L + half - back - viewScreenOffsetX);
        if (narrowed.left < narrowed.right) item->DrawClip(narrowed);
        return;
    }
}

uint16_t SeatedPixelAt(int x, int y) {
    // The blit drops the picture by the chair's offset; the point is raised by it to match.
    y -= ChairYOffset();
    // x and y are world pixels, while the stored origin is in view pixels, hence the view offset.
    const int col = x - viewScreenOffsetX - SeatedFigure.x, row = y - viewScreenOffsetY - SeatedFigure.y;
    if (col < 0 || col >= SeatedFigureData::kColumns || row < 0 || row >= SeatedFigureData::kRows) return 0;
    return PictureAt((SeatedFigure.direction & 7) / 2, row, col);
}

// ---------------------------------------------------------------- the mobile's seated operations

void CMobile::CalcSeatedBounds(ClipRect* out) {
    // Follows the choices of ComposeSeatedMobile, but only measures frames and leaves the shared
    // picture alone.
    if (!out) return;
    int ax = 0, ay = 0;
    SeatedAnchor(this, &ax, &ay);
    if (!IsPlayer() && (statusFlags & 0x80)) {
        *out = PointRect(ax, ay);
        return;
    }
    const int seat = SeatDirectionOf(this);
    const bool mirrored = animDirFlip[seat & 7];
    AnimFrameRef f;
    uint32_t count = 0;
    const AnimFetch got = FetchSeated(graphic, seat, &f, &count);
    cellShift = 0;
    // The count is kept from the body's frame for any result but NoEntry, even when the bounds end
    // up as a point.
    if (got != AnimFetch::NoEntry) groupFrameCount = uint16_t(count);
    if (got == AnimFetch::NoEntry || got == AnimFetch::ZeroOffset) {
        *out = PointRect(ax, ay);
        return;
    }
    // The caller's rectangle stays unchanged in this case.
    if (got == AnimFetch::BadIndex) return;
    ClipRect r = SeatedFrameRect(ax, ay, f, mirrored);
    for (int layer = 1; layer <= 25; ++layer) {
        if (layer == LAYER_BACKPACK || !layers[layer]) continue;
        AnimFrameRef g;
        if (FetchSeated(EquipmentAnimId(layers[layer]), seat, &g, nullptr) != AnimFetch::Ok) continue;
        Merge(r, SeatedFrameRect(ax, ay, g, mirrored));
    }
    // The frame rects know nothing of the remap, which moves the figure down by up to 26 rows and
    // sideways by up to 8 columns, nor of the chair's drop; the margins make room, most of it at
    // the bottom.
    r.left -= 16;
    r.right += 16;
    r.top -= 16;
    r.bottom += 32;
    effectGrowX = effectGrowY = 0;
    for (CGump* e = attachedEffects; e; e = static_cast<CMissileGump*>(e)->nextEffect) {
        const ArtEntry* art = GetArt(static_cast<CMissileGump*>(e)->art + 0x4000);
        if (!art) continue;
        // Larger effect art widens the bounds evenly about their middle: 60 pixels against 44 add
        // 8 on each side. effectGrowX and effectGrowY keep the total, and the next effect is
        // compared with the grown rectangle.
        const int dx = art->width - (r.right - r.left);
        if (dx > 0) {
            r.left -= dx / 2;
            r.right += dx / 2;
            effectGrowX += dx / 2;
        }
        const int dy = art->height - (r.bottom - r.top);
        if (dy > 0) {
            r.top -= dy / 2;
            r.bottom += dy / 2;
            effectGrowY += dy / 2;
        }
    }
    *out = r;
}

void CMobile::DrawSeated(const ClipRect& clip) {
    int ax = 0, ay = 0;
    // When nothing is composed, attached effects are not drawn either. These early returns come
    // before the clip pointer is stored, so it needs no reset here.
    if (!ComposeSeatedMobile(this, &clip, true, &ax, &ay)) return;
    BlitSeatedFigure(this);
    // Effects come last and so lie over both the figure and the redrawn chair back.
    DrawAttachedEffects(this, clip);
    // The pointer refers to the caller's rectangle and must not outlive this call.
    SeatedFigure.clip = nullptr;
}

bool CMobile::HitTestFigure(int x, int y) {
    const ClipRect view{0, 0, GraphicManager::getGameplayWindowPixelWidth(), GraphicManager::getGameplayWindowPixelHeight()};
    int ax = 0, ay = 0;
    // Rebuilds the picture for this mobile, since the shared buffer may hold another one.
    const bool composed = ComposeSeatedMobile(this, &view, false, &ax, &ay);
    // Clears the pointer to the local view rectangle before it goes out of scope; the pixel test
    // does not need it.
    SeatedFigure.clip = nullptr;
    return composed && SeatedPixelAt(x, y) != 0;
}
