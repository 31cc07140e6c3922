// The rectangle helpers of the drawing code and the grid of minimised gumps.
#include "core/Globals.h"
#include "gump/CGump.h"

#include <vector>

// Works side by side: a's side is kept when it lies within b's range, and b's side replaces it
// otherwise. For left and right, a 5..50 against b 10..40 gives 10..40, and a 15..30 stays 15..30.
void ClipRectToRect(const ClipRect& a, const ClipRect& b, ClipRect* out) {
    out->left = (b.left <= a.left && a.left < b.right) ? a.left : b.left;
    out->top = (b.top <= a.top && a.top < b.bottom) ? a.top : b.top;
    out->right = (b.left < a.right && a.right <= b.right) ? a.right : b.right;
    out->bottom = (b.top < a.bottom && a.bottom <= b.bottom) ? a.bottom : b.bottom;
}

// An all-zero dest means nothing collected yet and is replaced by src; merging instead would
// stretch the result to the origin, turning 50,60,70,80 into 0,0,70,80.
void UnionRect(ClipRect* dest, const ClipRect& src) {
    if (dest->left == 0 && dest->top == 0 && dest->right == 0 && dest->bottom == 0) {
        *dest = src;
        return;
    }
    if (src.left < dest->left) dest->left = src.left;
    if (src.top < dest->top) dest->top = src.top;
    if (src.right > dest->right) dest->right = src.right;
    if (src.bottom > dest->bottom) dest->bottom = src.bottom;
}

// Both strides count pixels, not bytes. A source pixel of 0 is transparent and leaves the
// destination as it was.
void CopyPixelRows(int count, int n, uint16_t* dst, const uint16_t* src, int dstStride, int srcStride) {
    // Branch-free select, so the compiler can copy many pixels a step (every window is drawn
    // this way each frame).
    for (int i = 0; i < count; ++i, dst += dstStride, src += srcStride)
        for (int k = 0; k < n; ++k) {
            const uint16_t s = src[k];
            dst[k] = s ? s : dst[k];
        }
}

namespace {
struct Slot {
    int x, y;
};
std::vector<Slot>& Slots() {
    static std::vector<Slot> slots;
    return slots;
}
}  // namespace

// Takes the first free cell, going down each column before moving right: (16, 16), (16, 80), and
// so on. If no cell is free, px and py are left untouched, so the caller must preset them.
void FindFreeMinimizedSlot(int* px, int* py) {
    if (screenWidth - 112 <= 16) return;
    auto& slots = Slots();
    for (int x = 16; x < screenWidth - 112; x += 96)
        for (int y = 16; y < screenHeight - 80; y += 64) {
            bool used = false;
            for (const Slot& s : slots)
                if (s.x == x && s.y == y) used = true;
            if (used) continue;
            if (slots.size() == slots.capacity()) slots.reserve(slots.size() + 8);
            slots.push_back({x, y});
            *px = x;
            *py = y;
            return;
        }
}

void FreeMinimizedSlot(int x, int y) {
    auto& slots = Slots();
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].x == x && slots[i].y == y) {
            slots.erase(slots.begin() + long(i));
            return;
        }
}

void ClearMinimizedSlots() { Slots().clear(); }
