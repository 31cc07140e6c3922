/*
 * Lays copies of one gump image side by side, choosing the plain or the clipped draw for each
 * copy.
 */
#include "core/TileGumpArtHorizontally.h"

#include "gump/GumpArt.h"
#include "render/SpanOps.h"

void TileGumpArtHorizontally(int x, int y, int artId, BMP* bitmap, const ClipRect& clip) {
    if (!bitmap) return;
    int width = 0, height = 0;
    GetGumpArtSize(artId, &width, &height);
    // A positive width is also what makes the loop below end, since x advances by it.
    if (width <= 0) return;
    for (; x <= clip.right; x += width) {
        if (x + width < clip.right)
            DrawGumpArt(SpanCopyTransparent, artId, x, y, bitmap->pixels(), bitmap->width, bitmap->height);
        else
            DrawGumpArtClipped(SpanCopyTransparent, artId, clip, x, y, bitmap->pixels(), bitmap->width,
                               bitmap->height);
    }
}
