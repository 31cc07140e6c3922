// The HTML subset from any text: the head and element passes, the layout and drawing into a
// small buffer with any flags, caret and selection, then link hits over the whole buffer and
// the index and point of the editable text. Counts stay within their tables, every result is
// in range, a later pass (from the kept layout) draws what a first pass draws, and no read or
// write passes the buffer.
// Input: a little-endian u16 flag word, a width byte, a caret byte, a selection-end byte, a
// scroll byte, then the text as little-endian UTF-16 units.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzUnicodeFont.h"
#include "comms/HTMLDocument.h"
#include "render/UnicodeFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (UseFuzzUnicodeFont(), true);
    (void)ready;
    if (size < 6) return 0;
    const int32_t flags = int32_t(data[0] | data[1] << 8);
    const int width = 1 + data[2];
    const int caret = int(data[3]) - 1, selectionEnd = int(data[4]) - 1, scroll = data[5];
    std::vector<uint16_t> text;
    for (size_t at = 6; at + 1 < size; at += 2) {
        const uint16_t u = uint16_t(data[at] | data[at + 1] << 8);
        if (u == 0) break;
        text.push_back(u);
    }
    text.push_back(0);
    UnicodeSetAntiAlias(flags & 0x8000);
    HTMLDocument d(text.data(), flags & 0x7FFF);
    if (d.runCount < 0 || d.runCount > HTMLDocument::kMaxRuns || d.anchorCount > HTMLDocument::kMaxAnchors) std::abort();
    if (size_t(d.runCount) != d.runs.size() || size_t(d.anchorCount) != d.anchors.size()) std::abort();
    constexpr int kHeight = 64;
    std::vector<uint16_t> pixels(size_t(width) * kHeight + 1, 0x5A5A);
    const uint16_t guard = pixels.back();
    const HTMLRect clip{1, 2, width - 1, kHeight - 3};
    const int h = d.Render(pixels.data(), width, kHeight, (flags & 0x4000) ? &clip : nullptr, scroll, caret,
                           selectionEnd, (flags & 0x2000) != 0);
    if (pixels.back() != guard) std::abort();
    if (d.runCount > 0 && h < 18) std::abort();
    for (const HTMLAnchor& a : d.anchors)
        if (a.rectCount < 0 || a.rectCount > HTMLAnchor::kMaxRects) std::abort();
    // A later pass at another scroll position draws from the kept layout what a document
    // drawn for the first time draws.
    {
        HTMLDocument fresh(text.data(), flags & 0x7FFF);
        std::vector<uint16_t> kept(pixels.size(), 0), first(pixels.size(), 0);
        const int later = scroll + 7 + scroll % 23;
        const int hk = d.Render(kept.data(), width, kHeight, (flags & 0x4000) ? &clip : nullptr, later, caret,
                                selectionEnd, (flags & 0x2000) != 0);
        const int hf = fresh.Render(first.data(), width, kHeight, (flags & 0x4000) ? &clip : nullptr, later, caret,
                                    selectionEnd, (flags & 0x2000) != 0);
        if (hk != hf || kept != first) std::abort();
        for (int a = 0; a < d.anchorCount; ++a) {
            const HTMLAnchor& x = d.anchors[size_t(a)];
            const HTMLAnchor& z = fresh.anchors[size_t(a)];
            if (x.y != z.y || x.rectCount != z.rectCount) std::abort();
            for (int r = 0; r < x.rectCount; ++r)
                if (x.rects[r].left != z.rects[r].left || x.rects[r].top != z.rects[r].top ||
                    x.rects[r].right != z.rects[r].right || x.rects[r].bottom != z.rects[r].bottom)
                    std::abort();
        }
    }
    uint16_t address[256];
    for (int y = 0; y < kHeight; y += 5)
        for (int x = 0; x < width; x += 7) {
            const int r = d.HitTestLink(x, y, address);
            if (r < -1) std::abort();
            int len = 0;
            while (len < 256 && address[len]) ++len;
            if (len > 255) std::abort();
        }
    const HTMLRect rect{0, 0, width, kHeight};
    const int length = d.runCount > 0 ? int(d.runs[0].text.size()) : 0;
    for (int y = -20; y < kHeight + 20; y += 9)
        for (int x = -5; x < width + 5; x += 11) {
            const int i = d.IndexAtPoint(x, y, rect, scroll);
            if (i < -1 || i > length) std::abort();
        }
    // Drawn without a clip, the layout is kept for this rectangle: the points found from it are
    // those of a layout of the editable text's own.
    d.Render(pixels.data(), width, kHeight, nullptr, scroll, caret, selectionEnd, false);
    HTMLDocument undrawn(text.data(), flags & 0x7FFF);
    for (int i = 0; i <= length && i < 300; i += 1 + i / 16) {
        int x = 0, y = 0, ux = 0, uy = 0;
        const bool ok = d.PointOfIndex(i, &x, &y, rect, scroll);
        if (ok != (d.runCount > 0 && !(d.flags & HBF_READ_ONLY))) std::abort();
        if (ok && (!undrawn.PointOfIndex(i, &ux, &uy, rect, scroll) || ux != x || uy != y)) std::abort();
    }
    return 0;
}
