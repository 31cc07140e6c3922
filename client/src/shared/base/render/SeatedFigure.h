#pragma once
#include <cstddef>
#include <cstdint>

#include "render/Bmp.h"

class CMobile;

// A human figure standing on a chair is drawn seated: its stand frame and worn items are
// composed into a small picture, bent into a seated pose through a remap table and blitted,
// and the chair's back is drawn again over it.

// One chair: the seat directions it allows (bits 0x1/0x2/0x4/0x8 for directions 0/2/4/6,
// 0x10: only a figure standing still sits), the picture's drop for seat directions 2 and 4
// and for 0 and 6, and the width of the back drawn over the sitter.
struct ChairRecord {
    int32_t graphic;
    int32_t directionMask;
    int32_t yOffset;
    int32_t yOffset06;
    int32_t backWidth;
};
// Searched in order, ended by graphic 0.
extern const ChairRecord chairTable[];
extern const int seatDirectionBit[8];
extern const int seatedDrawOrder[8][25];
// Index of the first record of a graphic with a non-zero mask, -1 when none.
int FindChairRecord(int graphic);

struct SeatedFigureData {
    static constexpr int kRows = 128, kColumns = 64;
    static constexpr int kAnchorX = 32, kAnchorY = 80;
    int32_t chair = -1;
    const ClipRect* clip = nullptr;
    uint16_t picture[kRows][kColumns] = {};
    int32_t remap[4][kRows][kColumns] = {};
    int32_t x = 0, y = 0;
    int32_t mirrored = 0;
    int32_t direction = 0;
};
// One static record, used by one seated operation at a time (main thread only).
extern SeatedFigureData SeatedFigure;

// Whether the mobile sits on a chair of its own cell; remembers the chair in SeatedFigure.
bool IsSeated(CMobile* mobile);
// The seat direction nearest to direction that the remembered chair allows.
void FindSeatDirection(int& direction);
// Fills SeatedFigure.remap; called once before the first frame (and again harmlessly).
void BuildSeatRemapTables();
// Composes one frame into the picture, anchor at (32, 80), mirrored as SeatedFigure says.
void ComposeSeatedFrame(uint16_t hueWord, const uint8_t* palette, const uint8_t* runs, size_t runsSize);
// Blits the composed picture through the seat's remap table, then the chair's back.
void BlitSeatedFigure(CMobile* mobile);
// The composed pixel shown at world point (x, y), 0 outside the picture.
uint16_t SeatedPixelAt(int x, int y);
