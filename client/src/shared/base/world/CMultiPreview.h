#pragma once
#include <cstdint>

#include "world/CObj.h"

// One piece of the placement preview as it stands in the world for the frame being drawn.
class CMultiPreviewPiece : public CObj {
public:
    CMultiPreviewPiece(int graphic, int x, int y);
    ~CMultiPreviewPiece() override;
    // Drawn like a static, but always translucent.
    void DrawClip(const ClipRect& rect) override;

    ListLinks<CMultiPreviewPiece> pieceLinks;
};

// The live preview pieces (head first).
extern IntrusiveList<CMultiPreviewPiece, &CMultiPreviewPiece::pieceLinks> multiPreviewPieces;

// The view renderer's two calls around a frame: show the loaded preview at the cell under
// the pointer when the pointer is over the world view, and take its pieces away afterwards.
void ShowMultiPreviewUnderPointer();
void RemoveMultiPreviewAfterFrame();
// The map cell whose diamond holds view pixel (px, py), at altitude 0.
void MultiPreviewCellAt(int px, int py, int* x, int* y);

// Deletes every preview piece, dirtying what each one covered and what was drawn before it.
void RemoveMultiPreviewPieces();

struct MultiPreviewEntry {
    int16_t dx = 0, dy = 0, dz = 0;
    uint16_t graphic = 0;
    uint16_t second = 0; // 0 for multis, the list's second value for object lists
    CMultiPreviewPiece* piece = nullptr;
};

struct MultiPreviewDefinition {
    char name[256] = {};
    MultiPreviewEntry* entries = nullptr;
    int32_t count = 0;
};

// The house placement preview: a multi (or a list of objects) the player is placing, drawn
// translucent under the pointer until the player clicks the world view.
class CMultiPreview {
public:
    CMultiPreview();
    ~CMultiPreview();

    // The multi's records offset by -(dx, dy, dz); false (old definition kept) without data.
    bool LoadMulti(int multiId, int dx, int dy, int dz);
    // list: count records of five 32-bit values (graphic, second word, x, y, z; low 16 bits).
    void LoadObjectList(int count, const uint32_t* list, int x, int y, int z);
    // Creates the pieces for the frame about to be drawn, around the pointer's cell.
    void ShowAt(int x, int y);
    void Cancel();
    // The world view's left press: cancels a loaded preview. Returns whether the press goes on
    // to its usual handling (not when a definition stands without the loaded flag).
    bool OnWorldViewLeftPress();

    int32_t loaded = 0;
    int32_t zOffset = 0;

    static inline CMultiPreview* instance = nullptr;
    static inline MultiPreviewDefinition* definition = nullptr;
};

extern CMultiPreview* pMultiPreview;
