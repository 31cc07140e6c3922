#pragma once
// What the presented frame shows of a window.
#include "gump/CGump.h"
#include "render/Bmp.h"
#include "support/ProgramDriver.h"

namespace nvtest {

// The share of the gump's drawn (non-zero) pixels that the presented frame shows at its place.
inline double ShownShare(ProgramDriver& program, const CGump* gump) {
    if (!gump || !gump->frames || !gump->frames[0].pBMP || !program.ReadFrame()) return 0;
    const BMP* bmp = gump->frames[0].pBMP;
    const ClipRect r = gump->ScreenRect();
    int ink = 0, shown = 0;
    for (int y = 0; y < bmp->height; ++y)
        for (int x = 0; x < bmp->width; ++x) {
            const uint16_t p = bmp->pixels()[y * bmp->width + x];
            if (!p) continue;
            ++ink;
            if (program.Pixel(r.left + x, r.top + y) == p) ++shown;
        }
    return ink ? double(shown) / ink : 0;
}

}  // namespace nvtest
