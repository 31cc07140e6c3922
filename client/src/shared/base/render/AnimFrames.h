#pragma once
#include <cstddef>
#include <cstdint>

#include "render/Bmp.h"

class CMobile;
class CObj;
class CDynamicObj;

// Animation entries of anim.idx/anim.mul: a 256-colour palette, a frame table counted from
// byte 512, and per frame a small header and a run list whose rows and columns are relative to
// the figure's anchor point. Every offset and run is checked against the entry's bytes.
namespace animfmt {
constexpr uint32_t kRunEnd = 0x7FFF7FFF;
constexpr size_t kPaletteBytes = 512;
constexpr size_t kTableStart = 516; // first frame offset
constexpr size_t kFrameHeader = 8;

// One run header split into its fields.
struct Run {
    int length;
    int row;    // relative to the anchor, negative above it
    int column; // relative to the anchor
};
inline int SignExtend10(uint32_t v) { return (v & 0x200) ? int(v) - 0x400 : int(v); }
inline Run SplitRun(uint32_t h) {
    return Run{int(h & 0xFFF), SignExtend10((h >> 12) & 0x3FF), SignExtend10((h >> 22) & 0x3FF)};
}
inline uint32_t MakeRun(int length, int row, int column) {
    return uint32_t(length & 0xFFF) | (uint32_t(row & 0x3FF) << 12) | (uint32_t(column & 0x3FF) << 22);
}
} // namespace animfmt

// A frame borrowed from its entry (the memory stays the cache's).
struct AnimFrameRef {
    const uint8_t* palette = nullptr; // 256 little-endian 5-5-5 colours
    int centreX = 0, centreY = 0, width = 0, height = 0;
    const uint8_t* runs = nullptr;
    size_t runsSize = 0; // bytes from the run list to the end of the entry
};

enum class AnimFetch {
    Ok,
    NoEntry,    // entry missing, too short, or the frame lies outside it
    BadIndex,   // frame index not below the entry's frame count
    ZeroOffset, // the frame's offset is 0 (frame absent)
};

// Decodes frame `frame` of an entry of `size` bytes; *frameCount (when given) receives the
// entry's frame count whenever the entry itself is sound.
AnimFetch DecodeAnimFrame(const uint8_t* entry, size_t size, int frame, AnimFrameRef* out, uint32_t* frameCount);
// The same for entry `entryNumber` fetched through the cache (index file 5, data file 6).
AnimFetch FetchAnimFrame(int entryNumber, int frame, AnimFrameRef* out, uint32_t* frameCount);

// Direction tables: the stored direction of each of the 8 directions and whether it is drawn
// mirrored; and the order worn layers are drawn over the body in each direction.
extern const int animDirIndex[8];
extern const int animDirFlip[8];
extern const int equipmentDrawOrder[8][25];

// Frame primitives. Anchors are world pixels (the view offset is subtracted here); clip is in
// back-buffer pixels, right and bottom exclusive, and is also kept inside the back buffer.
void BlitAnimFrame(bool mirrored, uint16_t hueWord, int anchorX, int anchorY, const ClipRect& clip,
                   const uint8_t* palette, const uint8_t* runs, size_t runsSize);
void DrawAnimFrameShadow(bool mirrored, int anchorX, int anchorY, const ClipRect& clip, const uint8_t* runs,
                         size_t runsSize);
bool HitTestAnimFrame(int x, int y, bool mirrored, int anchorX, int anchorY, const uint8_t* runs, size_t runsSize);
inline void BlitAnimFrame(bool mirrored, uint16_t hueWord, int ax, int ay, const ClipRect& clip, const AnimFrameRef& f) {
    BlitAnimFrame(mirrored, hueWord, ax, ay, clip, f.palette, f.runs, f.runsSize);
}

// The rectangle of a frame drawn at anchor (ax, ay); it always reaches the anchor line.
ClipRect AnimFrameBounds(int ax, int ay, const AnimFrameRef& f, bool mirrored);
// The cell shift of a figure whose rect ends at `right`.
inline int FigureCellShift(int right, int ax) {
    const int s = right - ax + 22;
    return s > 44 ? s / 44 : 0;
}

// Entry number and frame of a body or equipment animation id drawn for `mobile` (may be null).
// actionFrame -1: no action runs. False (nothing to draw) for a negative animation id.
bool ComputeAnimIndex(int animId, int direction, int frameCounter, int actionFrame, int groupFrameCount,
                      int actionGroup, int running, int* entry, int* frame, const CMobile* mobile);
bool ComputeCorpseAnimIndex(int bodyId, int directionByte, int* entry, int* frame);

// Equipment animation id of an item's graphic (tile data), and the hair/beard test.
int EquipmentAnimId(const CObj* item);
int EquipmentLayerByte(const CObj* item);
bool IsHairOrBeard(const CObj* item);
bool InAnimStanceList(int id);
bool InAnimCarryList(int id);
