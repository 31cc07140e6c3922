#pragma once
// Draw items and a back buffer for the renderer tests: a plain item with a fixed picture that
// paints its rectangle in one colour, and a back buffer of a chosen size with guard bands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/BackBuffer.h"
#include "core/Globals.h"
#include "core/NVReport.h"
#include "render/CBigMobComponent.h"
#include "render/CDrawItem.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "render/ViewRender.h"
#include "render/ViewRing.h"
#include "world/CObj.h"

namespace nvtest {

// A draw item whose picture is a fixed world rectangle; DrawClip paints its part of the clip
// rectangle in its colour and counts the calls.
class PlainItem : public CDrawItem {
public:
    PlainItem(int x, int y, int key, bool isLand = false) : land(isLand) {
        locX = int16_t(x);
        locY = int16_t(y);
        z = int16_t(key);
    }
    bool IsLand() const override { return land; }
    bool IsDynamic() const override { return dynamic; }
    bool IsPlayer() const override { return player; }
    bool IsHidden() const override { return hidden || !inDrawList; }
    void CalcScreenRect() override { screenRect = picture; }
    void AddToDrawList() override { ListInCell(z + (land ? -1 : 0)); }
    void DrawClip(const ClipRect& r) override {
        ++drawn;
        lastClip = r;
        const int l = std::max(r.left, picture.left - viewScreenOffsetX);
        const int t = std::max(r.top, picture.top - viewScreenOffsetY);
        const int rr = std::min(r.right, picture.right - viewScreenOffsetX);
        const int b = std::min(r.bottom, picture.bottom - viewScreenOffsetY);
        for (int y = t; y < b; ++y)
            for (int x = l; x < rr; ++x) backBufferBits[ptrdiff_t(y) * screenWidth + x] = colour;
    }
    void Release() override {
        ++releases();
        delete this;
    }
    static int& releases() {
        static int n = 0;
        return n;
    }

    bool land = false;
    bool dynamic = true;
    bool player = false;
    bool hidden = false;
    ClipRect picture{0, 0, 0, 0};
    uint16_t colour = 0x7FFF;
    int drawn = 0;
    ClipRect lastClip{0, 0, 0, 0};
};

// The items of a cell from head to tail.
inline std::vector<CDrawItem*> CellItems(int x, int y) {
    std::vector<CDrawItem*> v;
    for (CDrawItem* i = DrawCellHead(x, y); i; i = i->nextDraw) v.push_back(i);
    return v;
}

// The slices listed anywhere in the table.
inline int ListedSlices() {
    int n = 0;
    for (int row = 0; row < 64; ++row)
        for (int col = 0; col < 64; ++col)
            for (CDrawItem* i = DrawCellHeadByIndex(col, row); i; i = i->nextDraw) n += i->IsBigMobComponent();
    return n;
}

// A figure's slices whether listed or kept, and whether every one of them is out of the table.
inline int ChainLength(const CContainerObj& f) {
    int n = 0;
    for (const CBigMobComponent* s = f.bigMobComponents; s; s = s->nextMobComp) ++n;
    return n;
}
inline bool ChainUnlisted(const CContainerObj& f) {
    for (const CBigMobComponent* s = f.bigMobComponents; s; s = s->nextMobComp)
        if (s->inDrawList) return false;
    return true;
}

// A back buffer of w x h pixels with guard bands of kGuard pixels before and after.
struct TestBackBuffer {
    static constexpr int kGuard = 4096;
    static constexpr uint16_t kGuardValue = 0xA5A5;
    std::vector<uint16_t> store;
    uint16_t* savedBits = nullptr;
    int savedW = 0, savedH = 0;

    TestBackBuffer(int w, int h) {
        savedBits = backBufferBits;
        savedW = screenWidth;
        savedH = screenHeight;
        store.assign(size_t(w) * h + 2 * kGuard, kGuardValue);
        std::fill(store.begin() + kGuard, store.end() - kGuard, 0);
        backBufferBits = store.data() + kGuard;
        screenWidth = w;
        screenHeight = h;
    }
    ~TestBackBuffer() {
        backBufferBits = savedBits;
        screenWidth = savedW;
        screenHeight = savedH;
    }
    uint16_t* bits() { return store.data() + kGuard; }
    bool GuardsIntact() const {
        for (int i = 0; i < kGuard; ++i)
            if (store[size_t(i)] != kGuardValue || store[store.size() - 1 - size_t(i)] != kGuardValue) return false;
        return true;
    }
    // View pixel (x, y) through the ring.
    uint16_t ViewPixel(int x, int y) const {
        const int64_t total = int64_t(screenWidth) * screenHeight;
        return store[size_t(kGuard + (int64_t(y) * screenWidth + x + viewRingOffset) % total)];
    }
};

// Captures warnings and errors.
struct ReportCapture {
    std::vector<std::string> lines;
    ReportCapture() {
        NVReport::setSink([this](NVReportLevel l, const std::string& t) {
            if ((l == NVREPORT_ERROR || l == NVREPORT_WARNING) && t.rfind("NVReport::", 0) != 0) lines.push_back(t);
        });
    }
    ~ReportCapture() { NVReport::setSink(nullptr); }
    bool Saw(const std::string& start) const {
        for (const auto& l : lines)
            if (l.rfind(start, 0) == 0) return true;
        return false;
    }
};

// A clean renderer state: empty table, no dirty rectangles, ring at 0, view offset 0.
// Whether every pixel of r lies in some rectangle of the dirty list (which splits overlaps).
inline bool DirtyCovers(const ClipRect& r) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            bool in = false;
            for (int i = 0; i < dirtyRectCount && !in; ++i) {
                const ClipRect& d = dirtyRects[i];
                in = d.left <= x && x < d.right && d.top <= y && y < d.bottom;
            }
            if (!in) return false;
        }
    return true;
}

inline void ResetRenderer() {
    ResetDrawTable();
    ClearDirtyRects();
    largeDirtyList = 0;
    deathFadeStep = 0;
    viewRingOffset = viewRingX = viewRingY = 0;
    viewScreenOffsetX = viewScreenOffsetY = 0;
    DrawManager::clipRoofs = 0;
}

} // namespace nvtest
