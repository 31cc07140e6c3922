/*
 * Turns a body or item animation id and a pose into an entry and frame number, finds that frame in
 * the cached entry, and draws, shadows or hit-tests it. ComputeAnimIndex or ComputeCorpseAnimIndex
 * gives the numbers, FetchAnimFrame turns them into an AnimFrameRef that borrows cache memory, and
 * the drawing functions step through its runs with WalkRuns. They stop at the first row past their
 * area, so runs must be stored in order of rising row. Drawing goes to the global back buffer and
 * does nothing without one.
 */
#include "render/AnimFrames.h"

#include <algorithm>

#include "core/BackBuffer.h"
#include "core/CDHDCache.h"
#include "core/Globals.h"
#include "core/NVReport.h"
#include "render/GraphicManager.h"
#include "render/HueManager.h"
#include "render/ViewRender.h"
#include "world/CMobile.h"
#include "world/CObjectManager.h"

// Five directions are stored and three are mirrored: 0, 1 and 2 reuse the pictures of 6, 5 and 4.
// Directions 1 and 5 both read stored direction 2, and only 1 has the flip set, so the two tables
// must change together.
const int animDirIndex[8] = {3, 2, 1, 0, 1, 2, 3, 4};
const int animDirFlip[8] = {1, 1, 1, 0, 0, 0, 0, 0};
// Each row holds layers 1 to 25 once, and later ones cover earlier ones. The rows differ only in
// where 2, 20 and 21 fall; in direction 3 layer 20 comes right after 25, under all the others.
const int equipmentDrawOrder[8][25] = {
    {25, 5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21, 20},
    {25, 5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 21, 20, 2},
    {25, 5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 21, 20, 2},
    {25, 20, 5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21},
    {25, 5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 21, 20, 2},
    {25, 5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 21, 20, 2},
    {25, 5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21, 20},
    {25, 5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21, 20},
};

namespace {
const int kAnimStanceList[] = {611, 612, 613, 614, 615, 616, 617, 621, 624, 626,
                               628, 634, 636, 639, 641, 646, 648, 649, 651, 0};
const int kAnimCarryList[] = {576, 577, 578, 579, 580, 581, 582, 992, 993, 0};

bool InZeroList(const int* list, int id) {
    for (; *list; ++list)
        if (*list == id) return true;
    return false;
}

uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
int I16(const uint8_t* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }
int U16(const uint8_t* p) { return p[0] | p[1] << 8; }
uint16_t Colour(const uint8_t* palette, uint8_t index) { return uint16_t(palette[2 * index] | palette[2 * index + 1] << 8); }

// The clip kept inside the back buffer, so a bad rectangle never writes outside it.
ClipRect BufferClip(const ClipRect& c) {
    ClipRect r{std::max(c.left, 0), std::max(c.top, 0), std::min(c.right, screenWidth), std::min(c.bottom, screenHeight)};
    return r;
}

// Walks the runs of a frame in order, bounded by the bytes given. fn(run, bytes) returns false
// to stop.
template <class F>
void WalkRuns(const uint8_t* runs, size_t size, F&& fn) {
    if (!runs) return;
    size_t pos = 0;
    while (pos + 4 <= size) {
        const uint32_t h = U32(runs + pos);
        // The end marker must be tested before the split: read as a header it would be a run of
        // 4095 pixels.
        if (h == animfmt::kRunEnd) return;
        const animfmt::Run r = animfmt::SplitRun(h);
        pos += 4;
        if (size - pos < size_t(r.length)) return; // a run that leaves the entry ends the frame
        if (!fn(r, runs + pos)) return;
        pos += size_t(r.length);
    }
}

// Columns [from, to) of a run that lie in the clip, as pixel indexes i of the run.
bool ClipColumns(bool mirrored, int ax, const animfmt::Run& r, int left, int right, int* i0, int* i1, int* col0) {
    if (r.length == 0) return false;
    if (!mirrored) {
        const int start = ax + r.column; // pixel i at start + i
        *i0 = std::max(0, left - start);
        *i1 = std::min(r.length, right - start);
        *col0 = start;
    } else {
        // Mirrored pixels count down: with ax 100, column -5 and length 10 they go from 104 to 95.
        // A clip from 98 up to but not including 102 keeps i from 3 to 6, columns 101 to 98.
        const int last = ax - r.column - 1; // pixel i at last - i
        *i0 = std::max(0, last - (right - 1));
        *i1 = std::min(r.length, last - left + 1);
        *col0 = last;
    }
    return *i0 < *i1;
}

// Scales each channel of the background pixel by (9 + r) / 32, and leaves it unchanged from r = 23
// on. With r = 7 the factor is 16/32, so a channel of 20 becomes 10.
uint16_t Darken(uint16_t dst, int r) {
    const int L = std::max(0, 23 - r);
    const int k = 32 - L;
    const int cr = ((dst >> 10) & 31) * k / 32, cg = ((dst >> 5) & 31) * k / 32, cb = (dst & 31) * k / 32;
    return uint16_t(cr << 10 | cg << 5 | cb);
}
// True when red, green and blue are equal and bit 15 is clear.
bool IsGrey(uint16_t p) { return (p & 0x3FF) == (p >> 5); }
} // namespace

bool InAnimStanceList(int id) { return id >= 611 && id <= 651 && InZeroList(kAnimStanceList, id); }
bool InAnimCarryList(int id) { return id >= 576 && id <= 993 && InZeroList(kAnimCarryList, id); }

// Fills out only on Ok. Table offsets count from byte 512: frame 2 has its slot at 516 + 8 = 524,
// and an offset of 32 there puts the frame header at 544 and its runs at 552.
AnimFetch DecodeAnimFrame(const uint8_t* entry, size_t size, int frame, AnimFrameRef* out, uint32_t* frameCount) {
    if (!entry || size < animfmt::kTableStart) return AnimFetch::NoEntry;
    const uint32_t count = U32(entry + animfmt::kPaletteBytes);
    if (frameCount) *frameCount = count;
    if (frame < 0 || uint32_t(frame) >= count) return AnimFetch::BadIndex;
    const size_t slot = animfmt::kTableStart + size_t(frame) * 4;
    if (slot + 4 > size) return AnimFetch::NoEntry;
    const uint32_t offset = U32(entry + slot);
    if (offset == 0) return AnimFetch::ZeroOffset;
    const size_t at = animfmt::kPaletteBytes + size_t(offset);
    // The lower bound rejects offsets that point into the frame count. Testing at > size first
    // keeps size - at from wrapping.
    if (at < animfmt::kTableStart || at > size || size - at < animfmt::kFrameHeader) return AnimFetch::NoEntry;
    out->palette = entry;
    out->centreX = I16(entry + at);
    out->centreY = I16(entry + at + 2);
    out->width = U16(entry + at + 4);
    out->height = U16(entry + at + 6);
    out->runs = entry + at + animfmt::kFrameHeader;
    out->runsSize = size - at - animfmt::kFrameHeader;
    return AnimFetch::Ok;
}

AnimFetch FetchAnimFrame(int entryNumber, int frame, AnimFrameRef* out, uint32_t* frameCount) {
    // Before the cache is up (or after it closed) there are no animations to draw.
    if (entryNumber < 0 || !CDHDCache::isInitialised()) return AnimFetch::NoEntry;
    int32_t length = 0, extra = 0;
    const uint8_t* p = CDHDCache::GetCacheItem(CACHE_ANIMIDX, CACHE_ANIM, entryNumber, &length, &extra);
    if (!p || length <= 0) return AnimFetch::NoEntry;
    const AnimFetch r = DecodeAnimFrame(p, size_t(length), frame, out, frameCount);
    // A damaged entry is drawn every frame: report it once, not once per frame.
    static int lastReported = -1;
    if (r == AnimFetch::NoEntry && entryNumber != lastReported) {
        lastReported = entryNumber;
        NVReport::error("FetchAnimFrame: animation entry %d frame %d lies outside its %d bytes.\n", entryNumber, frame,
                        int(length));
    }
    return r;
}

// The low 14 bits of hueWord pick the hue, 0x4000 darkens the background instead of tinting, and
// 0x8000 limits the effect to grey pixels: 0x8021 tints greys with hue 33 and copies the rest. Hue
// 0 or one past the table gives a plain copy, whatever the flags say.
void BlitAnimFrame(bool mirrored, uint16_t hueWord, int anchorX, int anchorY, const ClipRect& clipIn,
                   const uint8_t* palette, const uint8_t* runs, size_t runsSize) {
    if (!backBufferBits || !palette) return;
    const ClipRect clip = BufferClip(clipIn);
    if (clip.left >= clip.right || clip.top >= clip.bottom) return;
    const int ax = anchorX - viewScreenOffsetX, ay = anchorY - viewScreenOffsetY;
    const int H = hueWord & 0x3FFF;
    const HueEntry* hue = (H != 0 && H < HueManager::kHueCount) ? &HueManager::hueTable[H] : nullptr;
    const bool translucent = hueWord & 0x4000, partial = hueWord & 0x8000;
    const int redShift = (pixelRedShift > 0 && pixelRedShift < 16) ? pixelRedShift : 10;
    WalkRuns(runs, runsSize, [&](const animfmt::Run& r, const uint8_t* bytes) {
        const int row = ay + r.row;
        if (row < clip.top) return true;
        if (row >= clip.bottom) return false;
        int i0, i1, col0;
        if (!ClipColumns(mirrored, ax, r, clip.left, clip.right, &i0, &i1, &col0)) return true;
        uint16_t* line = backBufferBits + size_t(row) * size_t(screenWidth);
        for (int i = i0; i < i1; ++i) {
            uint16_t& d = line[mirrored ? col0 - i : col0 + i];
            const uint16_t p = Colour(palette, bytes[i]);
            if (!hue) {
                d = p;
            } else if (!translucent && !partial) {
                d = hue->colors[(p >> redShift) & 31];
            } else if (!translucent) {
                d = IsGrey(p) ? hue->colors[(p >> 10) & 31] : p;
            } else if (!partial || IsGrey(p)) {
                // The frame's own colour is not drawn: its red channel sets how much of the
                // background stays.
                d = Darken(d, (p >> 10) & 31);
            } else {
                d = p;
            }
        }
        return true;
    });
}

// Draws the figure at half height, leaning right as it rises, by darkening the background. Run row
// -40 lands on ay - 20 and moves 20 columns right, mirrored or not.
void DrawAnimFrameShadow(bool mirrored, int anchorX, int anchorY, const ClipRect& clipIn, const uint8_t* runs,
                         size_t runsSize) {
    if (!backBufferBits) return;
    const ClipRect clip = BufferClip(clipIn);
    if (clip.left >= clip.right || clip.top >= clip.bottom) return;
    const int ax = anchorX - viewScreenOffsetX, ay = anchorY - viewScreenOffsetY;
    WalkRuns(runs, runsSize, [&](const animfmt::Run& r, const uint8_t*) {
        // Rows -2 and -1 would both land on line ay - 1 and darken it twice, so odd rows are left
        // out.
        if (r.row & 1) return true;
        const int half = r.row >> 1; // exact: the row is even
        const int row = ay + half;
        if (row < clip.top) return true;
        if (row >= clip.bottom) return false;
        if (r.length == 0) return true;
        const int start = mirrored ? ax - r.column - half - r.length : ax + r.column - half;
        const int c0 = std::max(start, clip.left), c1 = std::min(start + r.length, clip.right);
        uint16_t* line = backBufferBits + size_t(row) * size_t(screenWidth);
        // The mask drops the bits that the shift carries into the neighbouring channel.
        for (int c = c0; c < c1; ++c) line[c] = uint16_t((line[c] >> 1) & 0x3DEF);
        return true;
    });
}

// The point and the anchor must share one coordinate system, as no view offset is subtracted here.
// A pixel inside a run is a hit whatever its colour; a gap between runs is not.
bool HitTestAnimFrame(int x, int y, bool mirrored, int anchorX, int anchorY, const uint8_t* runs, size_t runsSize) {
    bool hit = false;
    WalkRuns(runs, runsSize, [&](const animfmt::Run& r, const uint8_t*) {
        const int row = anchorY + r.row;
        if (row > y) return false;
        if (row == y) {
            const int from = mirrored ? anchorX - r.column - r.length : anchorX + r.column;
            if (x >= from && x < from + r.length) {
                hit = true;
                return false;
            }
        }
        return true;
    });
    return hit;
}

ClipRect AnimFrameBounds(int ax, int ay, const AnimFrameRef& f, bool mirrored) {
    ClipRect r;
    // With width 40 and centreX 15 the frame spans ax - 15 to ax + 25, and mirrored ax - 25 to ax
    // + 15.
    r.left = mirrored ? ax - (f.width - f.centreX) : ax - f.centreX;
    r.right = r.left + f.width;
    r.top = ay - f.centreY - f.height;
    r.bottom = f.centreY >= 0 ? ay : ay - f.centreY;
    return r;
}

int EquipmentAnimId(const CObj* item) {
    if (!item) return 0;
    return CObjectManager::ItemTile(item->graphic & 0x3FFF).animation;
}
int EquipmentLayerByte(const CObj* item) {
    if (!item) return 0;
    return CObjectManager::ItemTile(item->graphic & 0x3FFF).quality;
}
bool IsHairOrBeard(const CObj* item) {
    if (!item) return false;
    const int layer = EquipmentLayerByte(item);
    return layer == 11 || layer == 16;
}

namespace {
// Three blocks of ids laid end to end: 200 ids of 110 entries fill 0 to 21999, the next 200 of 65
// end at 34999, and the rest take 175 each. With 5 stored directions per group, an id has 22, 13
// or 35 groups.
bool RangeOf(int animId, int* base, int* first, int* perId) {
    if (animId < 0) return false;
    if (animId < 200) *base = 0, *first = 0, *perId = 110;
    else if (animId < 400) *base = 22000, *first = 200, *perId = 65;
    else *base = 35000, *first = 400, *perId = 175;
    return true;
}
// The remainder keeps the counter's sign in C++, so -1 over 9 gives -1, which is moved to 8.
int Cycle(int counter, int cycle) {
    const int m = counter % cycle;
    return m < 0 ? m + cycle : m;
}
} // namespace

// Picks a group from the pose and a frame within it, then adds the direction. A running action
// sets both directly; otherwise the mobile's state does, and a null mobile counts as moving,
// unmounted, alive and at peace.
bool ComputeAnimIndex(int animId, int direction, int frameCounter, int actionFrame, int /*groupFrameCount*/,
                      int actionGroup, int running, int* entry, int* frame, const CMobile* mobile) {
    int base, first, perId;
    if (!RangeOf(animId, &base, &first, &perId)) return false;
    int group = 0, cycle = 0; // cycle 0: still
    if (actionFrame != -1) {
        group = actionGroup & 0x7F;
        *frame = actionFrame;
        // 34 is the last group of a 175-entry id; a higher one would reach into the next id's
        // entries.
        if (group > 34) group = 0, *frame = 0;
    } else {
        const bool standing = mobile && mobile->standing;
        const CDynamicObj* left = mobile ? mobile->layers[LAYER_LEFT_HAND] : nullptr;
        const CDynamicObj* right = mobile ? mobile->layers[LAYER_RIGHT_HAND] : nullptr;
        const bool mounted = mobile && mobile->graphic >= 400 && mobile->layers[LAYER_MOUNT];
        const bool dead = mobile && mobile->IsDead();
        const bool war = mobile && mobile->warMode;
        const int leftId = EquipmentAnimId(left);
        // True only while the id being drawn is the left-hand item's own, so on a standing mobile
        // that item can play a cycle while the body holds a still frame.
        const bool lightInHand =
            left && leftId == animId && (CObjectManager::ItemTile(left->graphic & 0x3FFF).flags & 0x800000);
        if (animId < 150) {
            // Only the listed ids use a standing cycle or a separate running group; the others
            // below 150 run with the walking group.
            if (standing && (animId == 13 || animId == 15 || animId == 16)) group = 8, cycle = 5;
            else if (standing) group = 1;
            else if (running && (animId == 4 || animId == 5 || animId == 6 || animId == 9 || animId == 10 ||
                                 animId == 12 || animId == 30 || animId == 39 || animId == 59 || animId == 60 ||
                                 animId == 61))
                group = 19, cycle = 9;
            else group = 0, cycle = 9;
        } else if (animId < 200) {
            if (standing) group = 2;
            else group = running ? 1 : 0, cycle = 9;
        } else if (animId < 400) {
            if (standing) group = 2;
            else group = running ? 1 : 0, cycle = 4;
        } else if (standing) {
            if (animId == 574) group = 0, cycle = 9;
            else if (mounted && lightInHand) group = 28, cycle = 6;
            else if (mounted) group = 25;
            else if ((!war || dead) && lightInHand) group = 0, cycle = 9;
            else if (!war || dead) group = 4;
            else if (lightInHand) group = 2, cycle = 9;
            else group = (InAnimStanceList(EquipmentAnimId(right)) || InAnimStanceList(leftId)) ? 8 : 7;
        } else if (mounted) {
            group = running ? 24 : 23, cycle = 4;
        } else if (running) {
            // An empty left hand and an item from the carry list share one group; another
            // left-hand item takes the next group. Walking in peace follows the same rule.
            group = (!left || InAnimCarryList(leftId)) ? 2 : 3, cycle = 9;
        } else if (war && !dead) {
            group = 15, cycle = 9;
        } else {
            group = (!left || InAnimCarryList(leftId)) ? 0 : 1, cycle = 9;
        }
        *frame = cycle ? Cycle(frameCounter, cycle) : 0;
    }
    *entry = base + (animId - first) * perId + group * 5 + animDirIndex[direction & 7];
    return true;
}

// A corpse holds one fixed frame. Bit 7 of the direction byte chooses between two groups, except
// for ids 150 to 199, which use one. Body 400 with 0x83 gives group 22 and entry 35000 + 110 + 0 =
// 35110.
bool ComputeCorpseAnimIndex(int bodyId, int directionByte, int* entry, int* frame) {
    int base, first, perId;
    if (!RangeOf(bodyId, &base, &first, &perId)) return false;
    const int v = (directionByte >> 7) & 1;
    int group;
    if (bodyId < 150) group = 2 + v, *frame = 3;
    else if (bodyId < 200) group = 8, *frame = 5;
    else if (bodyId < 400) group = 8 + 4 * v, *frame = 5;
    else group = 21 + v, *frame = 5;
    *entry = base + (bodyId - first) * perId + group * 5 + animDirIndex[directionByte & 7];
    return true;
}
