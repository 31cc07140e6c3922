/*
 * Reads run-length coded gump art and paints it into 16-bit pixel buffers. LookUp fetches an item
 * and its size, DecodeRow expands one row of it, and Draw clips the picture and passes the visible
 * part of each row to the caller's row operation. Blit does the same for plain pixel buffers.
 * Pixels are stored with 5 bits per colour and are converted on the way out when CApp::use565 is
 * set. TakeArtPicture sits on top and reuses a finished picture as long as everything it was made
 * from is unchanged.
 */
#include "gump/GumpArt.h"

#include "core/CApp.h"
#include "core/CDHDCache.h"
#include "core/NVReport.h"
#include "render/SpanOps.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {
constexpr int kGumpIndexFile = 11;
constexpr int kGumpDataFile = 12;
constexpr int kRowPixels = 1024; // the row buffer: wider art is cut at this width

// While set, this replaces the cache for every lookup in this code; null goes back to the cache.
GumpArtReader testReader = nullptr;

uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// The data pointer is borrowed from the cache or the test reader and is not freed here.
struct ArtItem {
    const uint8_t* data = nullptr;
    int32_t length = 0;
    int width = 0, height = 0;
};

// The extra word holds the width in its high half and the height in its low half: 0x00400020 is 64
// x 32. An item without data or with a zero side counts as missing, so callers may rely on
// positive sizes after true.
bool LookUp(int artId, ArtItem& item) {
    if (artId < 0) return false;
    int32_t length = 0, extra = 0;
    const uint8_t* data = testReader ? testReader(artId, &length, &extra)
                                     : CDHDCache::GetCacheItem(kGumpIndexFile, kGumpDataFile, artId, &length, &extra);
    if (!data || length <= 0) return false;
    item.data = data;
    item.length = length;
    item.width = int((uint32_t(extra) >> 16) & 0xFFFF);
    item.height = int(uint32_t(extra) & 0xFFFF);
    return item.width > 0 && item.height > 0;
}

// Expands one row into out (width pixels, cut at the row buffer); false when the row's
// offset or runs leave the item.
bool DecodeRow(const ArtItem& item, int row, uint16_t* out, int width) {
    // An item is a series of 32-bit words, starting with one offset for each row. The offsets
    // count words from the start of the item, not bytes. Each run has its length in the high half
    // and its colour in the low half, so 0x00057C00 is five pixels of 0x7C00.
    const size_t words = size_t(item.length) / 4;
    if (size_t(row) >= words) return false;
    size_t at = ReadU32(item.data + size_t(row) * 4);
    std::memset(out, 0, size_t(width) * 2);
    int column = 0;
    // Goes on to the item's full width even when out is narrower, so a broken run beyond the cut
    // still makes the row fail. Runs of length 0 cannot hang the loop, since each step moves on
    // one word.
    while (column < item.width) {
        if (at >= words) return false;
        const uint32_t run = ReadU32(item.data + at * 4);
        ++at;
        const int count = int(run >> 16);
        const uint16_t colour = uint16_t(run & 0xFFFF);
        const int end = std::min(column + count, item.width);
        const int stop = std::min(end, width);  // past the row buffer the run is cut
        // Once column is past the row buffer, stop lies before it and nothing may be filled.
        if (stop > column) SpanFill(out + column, colour, stop - column);
        column = end;
    }
    return true;
}

// Moves red and green up one bit and leaves blue in place; the new lowest green bit stays 0.
// White, 0x7FFF, becomes 0xFFDF.
uint16_t To565(uint16_t p) { return uint16_t(((p & 0xFFE0) << 1) | (p & 0x1F)); }

void Draw(GumpRowOp rowOp, int artId, ClipRect clip, int x, int y, uint16_t* dst, int pitch, int dstHeight) {
    if (!rowOp || !dst || pitch <= 0 || dstHeight <= 0) return;
    ArtItem item;
    if (!LookUp(artId, item)) return;
    clip.left = std::max(clip.left, 0);
    clip.top = std::max(clip.top, 0);
    clip.right = std::min(clip.right, pitch);
    clip.bottom = std::min(clip.bottom, dstHeight);
    const int width = std::min(item.width, kRowPixels);
    // Worked out in 64 bits, because x + width could overflow an int for a far-off x. With x =
    // -10, a width of 64 and a pitch of 50, columns 0 to 49 are drawn and reading starts at column
    // 10 of the art.
    const long long firstColumn = std::max<long long>(x, clip.left), endColumn = std::min<long long>(
                                                                           (long long)x + width, clip.right);
    const long long firstRow = std::max<long long>(y, clip.top),
                    endRow = std::min<long long>((long long)y + item.height, clip.bottom);
    if (firstColumn >= endColumn || firstRow >= endRow) return;
    uint16_t row[kRowPixels];
    const bool use565 = CApp::use565 != 0;
    for (long long r = firstRow; r < endRow; ++r) {
        // Only visible rows are decoded, so a bad row outside the clip goes unnoticed. Rows
        // already drawn above a bad one stay in the destination.
        if (!DecodeRow(item, int(r - y), row, width)) {
            NVReport::warning("DrawGumpArt: gump art %d has a bad row %d.\n", artId, int(r - y));
            return;
        }
        uint16_t* target = dst + size_t(r) * size_t(pitch) + size_t(firstColumn);
        const uint16_t* source = row + (firstColumn - x);
        const int count = int(endColumn - firstColumn);
        rowOp(target, source, count);
        // Conversion comes after the row operation and skips zero source pixels. A target pixel
        // the operation left alone there is already in the screen's format and must not be shifted
        // a second time.
        if (use565)
            for (int i = 0; i < count; ++i)
                if (source[i]) target[i] = To565(target[i]);
    }
}
}  // namespace

void setGumpArtReaderForTests(GumpArtReader reader) { testReader = reader; }

// Walks the runs without expanding the row: with runs of 5 and 3 pixels, x = 6 falls in the
// second, whose end is 8. The result 0 stands for a place outside, missing or broken art and
// colour 0 alike. Columns beyond kRowPixels are answered too, though drawing cuts them.
uint16_t GetGumpArtPixel(int artId, int x, int y) {
    ArtItem item;
    if (!LookUp(artId, item) || x < 0 || y < 0 || x >= item.width || y >= item.height) return 0;
    const size_t words = size_t(item.length) / 4;
    if (size_t(y) >= words) return 0;
    size_t at = ReadU32(item.data + size_t(y) * 4);
    int column = 0;
    while (column < item.width && at < words) {
        const uint32_t run = ReadU32(item.data + at * 4);
        ++at;
        column += int(run >> 16);
        if (x < column) {
            const uint16_t colour = uint16_t(run & 0xFFFF);
            return CApp::use565 && colour ? To565(colour) : colour;
        }
    }
    return 0;
}

// The pixels keep their stored format, without the 565 conversion. On false, width and height are
// not set, and pixels may hold the rows before the bad one.
bool DecodeGumpArt(int artId, std::vector<uint16_t>& pixels, int* width, int* height) {
    ArtItem item;
    if (!LookUp(artId, item)) return false;
    const int w = std::min(item.width, kRowPixels);
    pixels.assign(size_t(w) * item.height, 0);
    for (int r = 0; r < item.height; ++r)
        if (!DecodeRow(item, r, pixels.data() + size_t(r) * w, w)) return false;
    *width = w;
    *height = item.height;
    return true;
}

// The extra word is put together again from the size. The returned memory stays with its reader,
// so the caller must not free it.
const uint8_t* GetGumpArtItem(int artId, int32_t* length, int32_t* extra) {
    ArtItem item;
    if (!LookUp(artId, item)) return nullptr;
    if (length) *length = item.length;
    if (extra) *extra = int32_t((uint32_t(item.width) << 16) | uint32_t(item.height));
    return item.data;
}

namespace {
void AppendSourceValue(int32_t value, std::vector<uint8_t>& out) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(value) >> (8 * i)));
}

// Each item's id, extra word, length and bytes (only the id of one that does not exist).
void AppendGumpArtSource(std::initializer_list<int> artIds, std::vector<uint8_t>& out) {
    // The length ahead of the bytes keeps neighbouring items apart. A missing item still leaves
    // its id and two zeros, so the key changes if it turns up later.
    for (int id : artIds) {
        int32_t length = 0, extra = 0;
        const uint8_t* data = GetGumpArtItem(id, &length, &extra);
        AppendSourceValue(id, out);
        AppendSourceValue(data ? extra : 0, out);
        AppendSourceValue(data ? length : 0, out);
        if (data) out.insert(out.end(), data, data + length);
    }
}

// A missing item does not count against the result; only one that exists and fails to decode does.
bool GumpArtDecodesWhole(std::initializer_list<int> artIds) {
    std::vector<uint16_t> pixels;
    for (int id : artIds) {
        int w = 0, h = 0;
        if (GetGumpArtItem(id, nullptr, nullptr) && !DecodeGumpArt(id, pixels, &w, &h)) return false;
    }
    return true;
}
}  // namespace

// The key is the bitmap's size, the 565 mode, the given values and the full bytes of the listed
// art. Whatever else draw depends on must be passed in values, or an outdated picture is handed
// back.
std::shared_ptr<const std::vector<uint16_t>> TakeArtPicture(KeptArtPicture& kept, BMP* bitmap,
                                                            std::initializer_list<int> values,
                                                            std::initializer_list<int> artIds,
                                                            const std::function<void(BMP*)>& draw) {
    if (!bitmap) return nullptr;
    uint16_t* px = bitmap->pixels();
    const size_t count = bitmap->pixelCount();
    // Shared by all calls to spare an allocation each time. It is read again after draw, so draw
    // must not call this function itself.
    static std::vector<uint8_t> source;
    source.clear();
    for (int v : {int(bitmap->width), int(bitmap->height), CApp::use565 ? 1 : 0}) AppendSourceValue(v, source);
    for (int v : values) AppendSourceValue(v, source);
    AppendGumpArtSource(artIds, source);
    if (kept.pixels && kept.pixels->size() == count && kept.source == source) {
        std::copy(kept.pixels->begin(), kept.pixels->end(), px);
        return kept.pixels;
    }
    ClearBMP(bitmap);
    draw(bitmap);
    // A copy of its own, never changed afterwards: holders keep a valid picture even when kept
    // moves on to another.
    auto picture = std::make_shared<const std::vector<uint16_t>>(px, px + count);
    // A picture made from broken art is returned but not kept, so the next call draws it anew.
    // What kept held before stays there.
    if (GumpArtDecodesWhole(artIds)) {
        kept.source = source;
        kept.pixels = picture;
    }
    return picture;
}

// Gives the item's full width, which can be more than the kRowPixels columns that get drawn.
void GetGumpArtSize(int artId, int* width, int* height) {
    ArtItem item;
    const bool found = LookUp(artId, item);
    if (width) *width = found ? item.width : 0;
    if (height) *height = found ? item.height : 0;
}

void DrawGumpArt(GumpRowOp rowOp, int artId, int x, int y, uint16_t* destination, int pitch, int destinationHeight) {
    // The widest possible clip leaves the destination's own edges as the only limit.
    Draw(rowOp, artId, ClipRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, x, y, destination, pitch, destinationHeight);
}

void DrawGumpArtClipped(GumpRowOp rowOp, int artId, const ClipRect& clip, int x, int y, uint16_t* destination,
                        int pitch, int destinationHeight) {
    Draw(rowOp, artId, clip, x, y, destination, pitch, destinationHeight);
}

namespace {
void Blit(GumpRowOp rowOp, const uint16_t* src, ClipRect clip, int srcWidth, int srcHeight, int x, int y, uint16_t* dst,
          int pitch, int dstHeight) {
    if (!rowOp || !src || !dst || srcWidth <= 0 || srcHeight <= 0 || pitch <= 0 || dstHeight <= 0) return;
    clip.left = std::max(clip.left, 0);
    clip.top = std::max(clip.top, 0);
    clip.right = std::min(clip.right, pitch);
    clip.bottom = std::min(clip.bottom, dstHeight);
    const long long c0 = std::max<long long>(x, clip.left), c1 = std::min<long long>((long long)x + srcWidth, clip.right);
    const long long r0 = std::max<long long>(y, clip.top), r1 = std::min<long long>((long long)y + srcHeight, clip.bottom);
    if (c0 >= c1 || r0 >= r1) return;
    const bool use565 = CApp::use565 != 0;
    for (long long r = r0; r < r1; ++r) {
        uint16_t* target = dst + size_t(r) * size_t(pitch) + size_t(c0);
        // The source rows lie srcWidth pixels apart without padding. Subtracting x and y turns the
        // clipped place back into a source place: with x = -4 and a clip from 0, reading starts at
        // column 4.
        const uint16_t* source = src + size_t(r - y) * size_t(srcWidth) + size_t(c0 - x);
        const int count = int(c1 - c0);
        rowOp(target, source, count);
        if (use565)
            for (int i = 0; i < count; ++i)
                if (source[i]) target[i] = To565(target[i]);
    }
}
}  // namespace

void BlitBuffer16(GumpRowOp rowOp, const uint16_t* source, int srcWidth, int srcHeight, int x, int y,
                  uint16_t* destination, int pitch, int destinationHeight) {
    // No cutting at the left or top: a negative place draws nothing there rather than reading
    // outside the source.
    if (x < 0 || y < 0) return;
    Blit(rowOp, source, ClipRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, srcWidth, srcHeight, x, y, destination, pitch,
         destinationHeight);
}

// Unlike BlitBuffer16, this takes a negative x or y and draws the part that reaches into the clip.
void BlitBuffer16Clipped(GumpRowOp rowOp, const uint16_t* source, const ClipRect& clip, int srcWidth, int srcHeight,
                         int x, int y, uint16_t* destination, int pitch, int destinationHeight) {
    Blit(rowOp, source, clip, srcWidth, srcHeight, x, y, destination, pitch, destinationHeight);
}
