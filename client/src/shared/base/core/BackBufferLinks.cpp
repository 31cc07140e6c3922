// Where the back buffer meets the window manager, the view, the cursor and the hue table.
#include <cstdlib>

#include "core/BackBuffer.h"
#include "core/BackBufferInternal.h"
#include "core/Globals.h"
#include "core/NVReport.h"
#include "gump/CGumpManager.h"
#include "gump/MouseManager.h"
#include "render/HueManager.h"
#include "render/ViewRender.h"
#include "render/ViewRing.h"

std::recursive_mutex& BackBufferPresentLock() { return MouseManager::lock; }

void BackBufferDrawCursor() { MouseManager::DrawCursorIntoFrame(); }
void BackBufferRestoreCursor() { MouseManager::RestoreUnderCursor(); }
int BackBufferCursorRects(nvplatform::Rect out[2], int w, int h) {
    int r[2][4];
    const int n = MouseManager::CursorChangeRects(r, w, h);
    for (int i = 0; i < n; ++i) out[i] = nvplatform::Rect{r[i][0], r[i][1], r[i][2], r[i][3]};
    return n;
}
int BackBufferViewRingOffset() { return viewRingOffset; }

void BackBufferCreated(int width, int height) {
    BackBufferGrowSaveUnder(width, height);
    // The new buffer holds nothing yet: the whole view is drawn again, even when a whole
    // redraw was already pending for the old one.
    fullRedrawPending = 0;
    BackBufferMarkWholeViewDirty();
}

void BackBufferGrowSaveUnder(int width, int height) {
    const long long need = (long long)width * height * 2;
    if (need > 0 && need > saveUnderBufferSize) {
        // Made anew without copying: the save-under pixels only live within one frame.
        std::free(CGumpManager::saveUnderBuffer);
        CGumpManager::saveUnderBuffer = static_cast<uint16_t*>(std::malloc((size_t)need));
        saveUnderBufferSize = CGumpManager::saveUnderBuffer ? (int)need : 0;
        if (!CGumpManager::saveUnderBuffer) NVReport::error("CreateBackBuffer: no memory for the save-under buffer.\n");
    }
}

void BackBufferRecreate() { CGumpManager::RecreateBackBuffer(); }

const uint16_t* BackBufferHueColours(int entry) {
    if (entry < 0 || entry >= HueManager::kHueCount) return nullptr;
    return HueManager::hueTable[entry].colors;
}

void BackBufferMarkWholeViewDirty() { DirtyWholeView(); }
