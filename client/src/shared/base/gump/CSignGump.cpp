/*
 * Paints a sign once, in the constructor: the gump art goes into the gump's own bitmap and the
 * second text is drawn over it. Mouse presses, drags and releases go to the shared dialog-moving
 * helpers, which all work on the state in moving.
 */
#include "gump/CSignGump.h"

#include "gump/ContainerTables.h"
#include "gump/DialogMoving.h"
#include "gump/GumpArt.h"
#include "render/FontManager.h"
#include "render/SpanOps.h"

namespace {
std::string Cut(const char* t) { return t ? std::string(t).substr(0, CSignGump::kMaxText) : std::string(); }
}  // namespace

CSignGump::CSignGump(int px, int py, int gumpArt, const char* first, const char* second, CDrawItem* obj)
    : CGump(px, py, nullptr, obj, 1, 0, 0), firstText(Cut(first)), secondText(Cut(second)) {
    name = "sign gump";
    artId = gumpArt;
    GetGumpArtSize(gumpArt, &width, &height);
    pitch = width;
    if (!frames || width <= 0 || height <= 0 || !(frames[0].pBMP = CreateBMP(width, height))) return;
    BMP* b = frames[0].pBMP;
    DrawGumpArt(SpanCopyTransparent, gumpArt, 0, 0, b->pixels(), b->width, b->height);
    ClipRect area;
    GetContainerItemArea(gumpArt, &area);
    // The area's right edge is inclusive, hence the + 1: an area from 20 to 119 wraps at 100
    // pixels.
    FontManager::DrawstringBuf(area.left, area.top, 1, 902, secondText.c_str(), area.right - area.left + 1, b->pixels(),
                               b->width, ClipRect{0, 0, width, height}, 0, 0, 0);
}

bool CSignGump::HitTest(int px, int py) {
    const BMP* b = frames ? frames[0].pBMP : nullptr;
    // Pixel value 0 counts as a hole in the art and misses. The bounds are tested first, since the
    // index is only valid inside the bitmap.
    return b && px >= 0 && py >= 0 && px < b->width && py < b->height && b->pixels()[size_t(py) * b->width + px];
}

void CSignGump::OnLButtonDown(int px, int py) { DialogPress(this, moving, px, py, true); }
void CSignGump::OnLButtonUp(int, int) { DialogRelease(moving); }
void CSignGump::OnDrag(int px, int py) { DialogDrag(this, moving, px, py); }
