#include "gump/CThumbGump.h"

CThumbGump::CThumbGump(int x0, int y0, int isVertical, int end, int track)
    : vertical(isVertical), trackStart(isVertical ? y0 : x0), trackEnd(end), trackArt(track) {
    name = "thumb gump";
    x = x0;
    y = y0;
}

void CThumbGump::SetPosition(CThumbGump* thumb, int index, int count) {
    if (!thumb || count <= 0) return;
    int at = thumb->trackStart + index * (thumb->Range() + 1) / count;
    if (at > thumb->trackEnd) at = thumb->trackEnd;
    if (at < thumb->trackStart) at = thumb->trackStart;
    (thumb->vertical ? thumb->y : thumb->x) = at;
}
