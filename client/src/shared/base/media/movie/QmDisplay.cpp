// The frame side of the movie player: surfaces, decoding by frame kind, presenting on the
// screen, subtitles.
#include <algorithm>
#include <cstring>

#include "core/NVReport.h"
#include "media/movie/QmDctCodec.h"
#include "media/movie/QmPlayer.h"
#include "platform/Display.h"
#include "render/Bmp.h"
#include "core/CUnicodeString.h"
#include "src/LanguageSection.h"

// QmDrawSubtitle asks for these three at each call and draws nothing when one of them is null.
QmSubtitleDraw QmSubtitleDrawFunc();
QmSubtitleMeasure QmSubtitleMeasureFunc();
LanguageSection* QmSubtitleSection();

namespace {

// Limits each side of a frame before doubling, so a doubled surface can be up to 4096 pixels wide.
constexpr int kMaxSurfaceSide = 2048;

bool Doubled(const QmMovieParams* m) { return (m->flags & QM_DOUBLE_WIDTH) != 0; }

// Packs each palette colour once so that copying a picture needs one lookup per pixel. In 565 form
// a pure red of 255 becomes 0xF800, or 0xF800F800 when doubled. It must run again whenever a key
// frame brings a new palette.
void BuildPixelTable(QmPlayer* p) {
    const QmPixelFormat& f = p->params->format;
    const QmPaletteCodec::Rgb* pal = p->paletteCodec.Palette();
    for (int i = 0; i < 256; ++i) {
        uint32_t px = QmPackChannel(pal[i].r, f.redBits, f.redShift) | QmPackChannel(pal[i].g, f.greenBits, f.greenShift) |
                      QmPackChannel(pal[i].b, f.blueBits, f.blueShift);
        p->pixelTable[i] = Doubled(p->params) ? px | (px << 16) : px;
    }
}

// Surfaces of the frame's size, made at the first frame. False when they cannot be had.
bool EnsureSurfaces(QmPlayer* p) {
    QmMovieParams* m = p->params;
    // Runs before any size arithmetic, so negative sizes read from a frame header are refused
    // here.
    if (m->frameWidth <= 0 || m->frameHeight <= 0 || m->frameWidth > kMaxSurfaceSide || m->frameHeight > kMaxSurfaceSide)
        return false;
    int w = m->frameWidth * (Doubled(m) ? 2 : 1);
    if (m->flags & QM_OWN_BUFFERS) {
        // The caller owns these buffers and must have sized them for the frame, doubled width
        // included. They are taken from the parameters again at each frame, which is why
        // QmSwapSurfaces swaps them there too.
        if (!m->frameBuffer || !m->previousBuffer) return false;
        p->frameSurface = m->frameBuffer;
        p->previousSurface = m->previousBuffer;
        p->surfacePitch = w;
        p->surfaceWidth = w;
        p->surfaceHeight = m->frameHeight;
        return true;
    }
    if (p->frameSurface) {
        // The surfaces stay for the whole movie; a frame of another size is not drawn.
        return p->surfaceWidth == w && p->surfaceHeight == m->frameHeight;
    }
    size_t n = static_cast<size_t>(w) * static_cast<size_t>(m->frameHeight);
    p->surfaceA = QmMakeZeroed<uint16_t>(n);
    p->surfaceB = QmMakeZeroed<uint16_t>(n);
    // Either both surfaces exist or neither does. After a failure frameSurface stays null, so the
    // next frame tries again.
    if (!p->surfaceA || !p->surfaceB) {
        p->surfaceA.reset();
        p->surfaceB.reset();
        return false;
    }
    // These are plain pointers into surfaceA and surfaceB; swapping them later leaves the
    // ownership where it is.
    p->frameSurface = p->surfaceA.get();
    p->previousSurface = p->surfaceB.get();
    p->surfacePitch = w;
    p->surfaceWidth = w;
    p->surfaceHeight = m->frameHeight;
    return true;
}

// The 8-bit picture of the palette codec through the pixel table.
void CopyPalettePicture(QmPlayer* p) {
    const uint8_t* src = p->paletteCodec.Picture();
    const int w = p->paletteCodec.Width(), h = p->paletteCodec.Height();
    const bool twice = Doubled(p->params);
    // Rows are clipped to the surface but columns are not, so the picture's width must equal the
    // frame width the surface was made for.
    for (int y = 0; y < h && y < p->surfaceHeight; ++y) {
        uint16_t* row = p->frameSurface + static_cast<size_t>(y) * static_cast<size_t>(p->surfacePitch);
        const uint8_t* s = src + static_cast<size_t>(y) * static_cast<size_t>(w);
        for (int x = 0; x < w; ++x) {
            uint32_t px = p->pixelTable[s[x]];
            if (twice) {
                row[2 * x] = static_cast<uint16_t>(px);
                row[2 * x + 1] = static_cast<uint16_t>(px >> 16);
            } else {
                row[x] = static_cast<uint16_t>(px);
            }
        }
    }
}

// Little-endian signed 16 bits: the bytes 0x40 0x01 give 320, and 0xFF 0xFF gives -1.
int16_t S16(const uint8_t* b) { return static_cast<int16_t>(b[0] | (b[1] << 8)); }

}  // namespace

void QmInitDisplay(QmPlayer* p) {
    QmMovieParams* m = p->params;
    // displayReady stays false here, so QmDecodeFrame calls again at the next frame.
    if (m->audioTicks) return;
    p->frameSurface = p->previousSurface = nullptr;
    if (!(m->flags & QM_OWN_BUFFERS)) {
        // The clamped size is written back to the parameters, because QmPresentFrame clips against
        // it and uses it as the row length of `primary`.
        m->screenWidth = std::clamp(m->screenWidth, 1, kMaxSurfaceSide);
        m->screenHeight = std::clamp(m->screenHeight, 1, kMaxSurfaceSide);
        p->primary = QmMakeZeroed<uint16_t>(static_cast<size_t>(m->screenWidth) * static_cast<size_t>(m->screenHeight));
    }
    // At 100 the colour tables leave the channel values unscaled.
    if (!(m->flags & QM_BRIGHTNESS)) m->brightness = 100;
    p->tables.BuildOrReuse(m->format, m->brightness);
    p->displayReady = true;
}

// Works in two passes over the kind: the first learns the frame size from the header, the second
// decodes. EnsureSurfaces stands between them because it needs the size and the decoders need the
// surfaces. The result goes to frameSurface, while previousSurface supplies the motion copies of
// kind 4.
void QmDecodeFrame(QmPlayer* p, const QmVideoSlot& slot) {
    QmMovieParams* m = p->params;
    const uint8_t* d = slot.data;
    const size_t n = slot.bytes;
    if (!d) return;
    if (!p->displayReady) QmInitDisplay(p);
    int quality = 0;
    uint8_t flags = 0;
    switch (slot.kind) {
        case 1:
            if (!p->paletteCodec.KeyFrameHeader(d, n, m->brightness)) {
                NVReport::warning("movie: key frame header refused\n");
                return;
            }
            m->frameWidth = p->paletteCodec.Width();
            m->frameHeight = p->paletteCodec.Height();
            break;
        case 3:
        case 4:
            // Both kinds have an 8-byte header; this check also keeps n - 8 below from wrapping
            // around.
            if (n < 8) return;
            m->frameWidth = S16(d);
            m->frameHeight = S16(d + 2);
            quality = d[4];
            flags = slot.kind == 4 ? d[7] & 3 : 0;
            break;
        default: break;
    }
    if (!EnsureSurfaces(p)) {
        NVReport::warning("movie: frame of %dx%d not drawn\n", m->frameWidth, m->frameHeight);
        return;
    }
    QmDctTarget target;
    target.pixels = p->frameSurface;
    target.previous = p->previousSurface;
    target.pitch = p->surfacePitch;
    target.width = m->frameWidth;
    target.height = m->frameHeight;
    target.doubled = Doubled(m);
    int q[64];
    switch (slot.kind) {
        case 1:
            if (p->paletteCodec.DecodeKeyFrame(d, n)) {
                // Decoding comes first because it supplies the palette the pixel table is built
                // from. Delta frames go on using that table.
                BuildPixelTable(p);
                CopyPalettePicture(p);
            } else {
                NVReport::warning("movie: key frame refused\n");
            }
            break;
        case 2:
            if (!p->paletteCodec.HasPicture()) return;  // no key frame yet: nothing to build on
            if (!p->paletteCodec.DecodeDeltaFrame(d, n)) NVReport::warning("movie: delta frame broke its limits\n");
            // A kind 3 or 4 frame may have changed the frame size since the key frame, and then
            // the palette picture no longer fits. A delta that broke its limits is still shown.
            if (p->paletteCodec.Width() == m->frameWidth && p->paletteCodec.Height() == m->frameHeight) CopyPalettePicture(p);
            break;
        case 3:
            QmBuildKind3Table(quality, q);
            // Kind 3 receives the data after the header, whereas the kind 4 decoder takes the
            // whole payload and skips the header itself.
            if (QmDecodeKind3Frame(p->tables, q, d + 8, n - 8, target)) NVReport::warning("movie: kind 3 frame broke its limits\n");
            break;
        case 4:
            QmBuildKind4Table(quality, q);
            if (QmDecodeKind4Frame(p->tables, q, flags, d, n, target)) NVReport::warning("movie: kind 4 frame broke its limits\n");
            break;
        default: break;
    }
}

void QmPresentFrame(QmPlayer* p) {
    QmMovieParams* m = p->params;
    // With the caller's own buffers nothing is presented here; `primary` is not allocated in that
    // mode.
    if ((m->flags & QM_OWN_BUFFERS) || !p->frameSurface || !p->primary) return;
    const int srcW = p->surfaceWidth, srcH = p->surfaceHeight;
    int dstW = (m->flags & QM_DEST_WIDTH) ? m->destWidth : m->frameWidth;
    int dstH = (m->flags & QM_DEST_HEIGHT) ? m->destHeight : m->frameHeight;
    // The requested width counts frame pixels, so it doubles along with the surface.
    if (Doubled(m)) dstW *= 2;
    const bool lines = (m->flags & (QM_DOUBLE_LINES | QM_SCAN_LINES)) != 0;
    if (lines) dstH *= 2;
    if (dstW <= 0 || dstH <= 0) return;
    // Negative when the picture is larger than the screen, which crops both sides evenly. A width
    // of 800 on a 640 screen gives x0 = -80, firstX = 80 and lastX = 720.
    int x0 = (m->flags & QM_CENTRE_X) ? (m->screenWidth - dstW) / 2 : 0;
    int y0 = (m->flags & QM_CENTRE_Y) ? (m->screenHeight - dstH) / 2 : 0;
    if (m->flags & QM_OFFSET_X) x0 += m->offsetX;
    if (m->flags & QM_OFFSET_Y) y0 += m->offsetY;
    // The columns that reach the screen, and the source column of each when stretching.
    const int firstX = std::max(0, -x0), lastX = std::min(dstW, m->screenWidth - x0);
    if (firstX >= lastX) return;
    const bool stretch = dstW != srcW;
    if (stretch) {
        p->columnMap.resize(static_cast<size_t>(dstW));
        // Nearest column to the left: from 320 to 640 columns, dx = 5 reads source column 2. The
        // 64-bit product cannot overflow.
        for (int dx = 0; dx < dstW; ++dx) p->columnMap[static_cast<size_t>(dx)] = static_cast<int>(static_cast<int64_t>(dx) * srcW / dstW);
    }
    // Draws one source row on one row of the picture and ignores rows off the screen or outside
    // the source, so the loops below need no vertical clipping.
    auto line = [&](int dy, int sy) {
        int y = y0 + dy;
        if (y < 0 || y >= m->screenHeight || sy < 0 || sy >= srcH) return;
        uint16_t* row = p->primary.get() + static_cast<size_t>(y) * static_cast<size_t>(m->screenWidth);
        const uint16_t* src = p->frameSurface + static_cast<size_t>(sy) * static_cast<size_t>(p->surfacePitch);
        if (!stretch) {
            std::memcpy(row + x0 + firstX, src + firstX, sizeof(uint16_t) * static_cast<size_t>(lastX - firstX));
            return;
        }
        for (int dx = firstX; dx < lastX; ++dx) row[x0 + dx] = src[p->columnMap[static_cast<size_t>(dx)]];
    };
    // Only even rows are written; the odd ones keep what `primary` held, which is zero after
    // allocation. This mode wins when both line flags are set, and neither line mode scales the
    // picture vertically.
    if (m->flags & QM_SCAN_LINES) {
        for (int sy = 0; sy < srcH && 2 * sy < dstH; ++sy) line(2 * sy, sy);
    } else if (m->flags & QM_DOUBLE_LINES) {
        for (int sy = 0; sy < srcH && 2 * sy < dstH; ++sy) {
            line(2 * sy, sy);
            line(2 * sy + 1, sy);
        }
    } else {
        // Scales vertically by taking the nearest row above, as columnMap does for columns.
        for (int dy = 0; dy < dstH; ++dy) line(dy, static_cast<int>(static_cast<int64_t>(dy) * srcH / dstH));
    }
    // Without a display the picture is still composed in `primary` and counted as presented.
    if (m->display) {
        m->display->present(p->primary.get(), m->screenWidth, m->screenHeight, m->screenWidth,
                            m->format565 ? nvplatform::PixelFormat::RGB565 : nvplatform::PixelFormat::RGB555);
    }
    ++m->framesPresented;
}

// Makes the frame just decoded the source of the next frame's motion copies, without copying
// pixels.
void QmSwapSurfaces(QmPlayer* p) {
    std::swap(p->frameSurface, p->previousSurface);
    QmMovieParams* m = p->params;
    // EnsureSurfaces reads these pointers again at each frame, so without this swap it would undo
    // the one above.
    if (m->flags & QM_OWN_BUFFERS) std::swap(m->frameBuffer, m->previousBuffer);
}

void QmFreeDisplay(QmPlayer* p) {
    p->surfaceA.reset();
    p->surfaceB.reset();
    p->primary.reset();
    // Both may point into the surfaces just released. Buffers supplied by the caller are only
    // forgotten, not freed.
    p->frameSurface = p->previousSurface = nullptr;
}

// Draws into the frame surface and not into `primary`, so it has to run after the frame is decoded
// and before QmPresentFrame.
void QmDrawSubtitle(QmPlayer* p) {
    QmSubtitleDraw draw = QmSubtitleDrawFunc();
    QmSubtitleMeasure measure = QmSubtitleMeasureFunc();
    LanguageSection* section = QmSubtitleSection();
    if (!draw || !measure || !section || !p->frameSurface) return;
    int index = 0;
    CUnicodeString* text = section->getStrForFrame(p->params->frameNumber, &index);
    if (!text) return;
    const uint16_t* s = text->GetBuffer();
    if (!s) return;
    int w = 0, h = 0;
    measure(s, &w, &h);
    // The last two values are the final column and row, hence the - 1: a surface 320 wide clips at
    // 319.
    ClipRect clip{0, 0, std::min(639, p->surfaceWidth - 1), std::min(469, p->surfaceHeight - 1)};
    // Centred on a width of 640 whatever the surface's width: text 200 wide starts at column 220.
    draw(p->frameSurface, p->surfacePitch, s, (640 - w) / 2, 200, 31, clip);
}
