/*
 * Puts a yes/no question in the middle of the screen and registers it as the modal gump while it
 * is up. The constructor draws art and text once into frame 0, then adds two buttons that carry
 * the caller's callbacks. Mouse presses, drags and releases go to the shared dialog helpers, with
 * moving as their common state.
 */
#include "gump/CYesNoGump.h"

#include "core/Globals.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/DialogMoving.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "render/FontManager.h"
#include "render/SpanOps.h"

namespace {
constexpr int kArt = 2070;
}

CYesNoGump::CYesNoGump(const char* text, GumpButtonCallback yes, GumpButtonCallback no, CGump* o)
    : CGump(0, 0, nullptr, nullptr, 1, 0, 0), owner(o) {
    CGumpManager::modalGump = this;
    name = "YesNo gump";
    GetGumpArtSize(kArt, &width, &height);
    pitch = width;
    x = normalX = minimizedX = screenWidth / 2 - width / 2;
    y = normalY = minimizedY = screenHeight / 2 - height / 2;
    // Without a bitmap the text is skipped, but the buttons below are still added.
    if (frames && width > 0 && height > 0 && (frames[0].pBMP = CreateBMP(width, height))) {
        BMP* b = frames[0].pBMP;
        DrawGumpArt(SpanCopyTransparent, kArt, 0, 0, b->pixels(), b->width, b->height);
        // The clip is 115 wide (148 - 33), equal to the wrap width, and 33 rows high; text beyond
        // that is cut.
        if (text) FontManager::DrawstringBuf(33, 30, 1, 902, text, 115, b->pixels(), b->width, ClipRect{33, 30, 148, 63}, 0, 0, 0);
    }
    yesButton = new CButtonGump(100, 75, nullptr, 0, 0, yes, 2074, 2075, 0);
    yesButton->hoverArt = 2076;
    noButton = new CButtonGump(37, 75, nullptr, 0, 0, no, 2071, 2072, 0);
    noButton->hoverArt = 2073;
    CGumpManager::AddGump(yesButton, this);
    CGumpManager::AddGump(noButton, this);
}

CYesNoGump::~CYesNoGump() {
    // Cleared only if still its own, so a later modal gump keeps its place.
    if (CGumpManager::modalGump == this) CGumpManager::modalGump = nullptr;
}

bool CYesNoGump::HitTest(int px, int py) { return px >= 0 && py >= 0 && px < width && py < height; }

void CYesNoGump::OnLButtonDown(int px, int py) { DialogPress(this, moving, px, py, true); }
void CYesNoGump::OnLButtonUp(int, int) { DialogRelease(moving); }
void CYesNoGump::OnRButtonUp(int, int) { MouseManager::SetCapture(nullptr); }
void CYesNoGump::OnDrag(int px, int py) { DialogDrag(this, moving, px, py); }
