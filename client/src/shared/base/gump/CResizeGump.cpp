/*
 * Lets the player drag out a new window size, shown as an outline built from four CDumbGump
 * children. The constructor creates the edges and takes the mouse capture, each drag passes
 * through SetSize, and the button release calls Finish. Each edge bitmap is made long enough for
 * the largest size, so a change of size only repaints and moves edges. The object deletes itself
 * in Finish and must therefore be created with new.
 */
#include "gump/CResizeGump.h"

#include <algorithm>

#include "core/MemoryManager.h"
#include "gump/CDumbGump.h"
#include "gump/CGumpManager.h"
#include "gump/MouseManager.h"
#include "render/Bmp.h"
#include "render/GraphicManager.h"

namespace {
// Rounds odd values up: 201 becomes 202, and 202 stays.
int Even(int v) { return v + (v & 1); }
// Stored as each edge's worldArtId, which is how PaintEdge and SetSize tell the edges apart.
enum Edge { kTop = 1, kRight = 2, kBottom = 3, kLeft = 4 };
}  // namespace

CResizeGump::CResizeGump(int gx, int gy, int startWidth, int startHeight, int smallestW, int smallestH, int largestW,
                         int largestH, CGump* resized, int flag)
    : smallestWidth(Even(smallestW)), smallestHeight(smallestH), largestWidth(Even(largestW)),
      largestHeight(largestH), target(resized), resizeFlag(flag) {
    name = "resize gump";
    artId = 0;
    x = normalX = gx;
    y = normalY = gy;
    // Limits that cross (a window taller than the screen allows) give the smallest size.
    largestWidth = std::max(largestWidth, smallestWidth);
    largestHeight = std::max(largestHeight, smallestHeight);
    // The handle itself spans the largest size, so the outline fits inside it at any chosen size.
    width = largestWidth;
    height = largestHeight;
    // Rounding comes after clamping and cannot pass the limit, because largestWidth is itself
    // even: with limits 200 to 400, 301 gives 302 and 400 stays 400.
    chosenWidth = Even(std::min(std::max(startWidth, smallestWidth), largestWidth));
    chosenHeight = std::min(std::max(startHeight, smallestHeight), largestHeight);
    // Each row holds x, y, width, height and edge number. The right and bottom edges start 2
    // before the chosen size, since they are 2 thick.
    const int edges[4][5] = {{0, 0, largestWidth, 2, kTop},
                             {chosenWidth - 2, 0, 2, largestHeight, kRight},
                             {0, chosenHeight - 2, largestWidth, 2, kBottom},
                             {0, 0, 2, largestHeight, kLeft}};
    for (const auto& e : edges) {
        auto* edge = new CDumbGump(e[0], e[1], nullptr, e[2], e[3], e[4], nullptr, -1);
        CGumpManager::AddGump(edge, this);
        if (BMP* bmp = edge->Bitmap()) std::fill_n(bmp->pixels(), bmp->pixelCount(), uint16_t(0));
        PaintEdge(edge);
    }
    // Starts from the point where the target was pressed. It must follow the loop, because SetSize
    // works on the child edges.
    if (target && MemoryManager::isLive(target)) SetSize(target->pressX, target->pressY);
    // HitTest answers false, so the drags and the release reach the handle only through the
    // capture.
    MouseManager::SetCapture(this);
}

void CResizeGump::PaintEdge(CDumbGump* edge) {
    BMP* bmp = edge->Bitmap();
    if (!bmp) return;
    const uint16_t white = GraphicManager::rgbToPixel(255, 255, 255);
    // The corner coordinates are included, so 0 to 1 gives two pixels of thickness and a chosen
    // width of 300 fills columns 0 to 299.
    if (edge->worldArtId == kTop || edge->worldArtId == kBottom) BmpFillRect(0, 0, chosenWidth - 1, 1, white, bmp);
    else if (edge->worldArtId == kRight || edge->worldArtId == kLeft) BmpFillRect(0, 0, 1, chosenHeight - 1, white, bmp);
}

void CResizeGump::SetSize(int w, int h) {
    previousWidth = chosenWidth;
    previousHeight = chosenHeight;
    chosenWidth = Even(std::min(std::max(w, smallestWidth), largestWidth));
    chosenHeight = std::min(std::max(h, smallestHeight), largestHeight);
    for (CGump* c = firstChild; c; c = c->next) {
        // The cast relies on every child being a CDumbGump; do not add another kind of child to
        // this gump.
        auto* edge = static_cast<CDumbGump*>(c);
        BMP* bmp = edge->Bitmap();
        if (!bmp) continue;
        // White from a longer previous size would otherwise remain beyond the new end of the edge.
        std::fill_n(bmp->pixels(), bmp->pixelCount(), uint16_t(0));
        // The top and left edges stay where they are and change only in painted length.
        if (edge->worldArtId == kRight) edge->x = chosenWidth - 2;
        else if (edge->worldArtId == kBottom) edge->y = chosenHeight - 2;
        PaintEdge(edge);
    }
}

void CResizeGump::SaveUnder(const ClipRect& dirty) {
    for (CGump* c = firstChild; c; c = c->next) c->SaveUnder(dirty);
}

void CResizeGump::Draw(const ClipRect& dirty) {
    if (!visible) return;
    for (CGump* c = firstChild; c; c = c->next) c->Draw(dirty);
}

void CResizeGump::Finish() {
    // The capture is given up first, so the mouse manager is not left pointing at a deleted
    // handle.
    MouseManager::SetCapture(nullptr);
    // The window may have closed while its outline was dragged.
    if (target && MemoryManager::isLive(target) && target->magic == MemoryManager::VALID_OBJECT_BIT_PATTERN)
        target->Resize(chosenWidth, chosenHeight, resizeFlag);
    delete this;
}
