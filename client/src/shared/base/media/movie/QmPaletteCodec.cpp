/*
 * Decodes movie pictures of one palette index per pixel. KeyFrameHeader takes size and palette
 * from a key frame's payload, and DecodeKeyFrame must follow with the same payload to unpack its
 * pixels through LzDecompress. DecodeDeltaFrame then builds each later picture out of 4x4 blocks,
 * taken from the picture before it or from the payload. The size, the two picture buffers and
 * hasPicture_ carry over between calls, so frames must come in file order.
 */
#include "media/movie/QmPaletteCodec.h"

#include <algorithm>
#include <cstring>

namespace {

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) { return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)) | (static_cast<uint32_t>(p[3]) << 24); }

constexpr size_t kKeyHeaderBytes = 12;
constexpr size_t kDeltaHeaderBytes = 12;
// Frames larger than a screen's worth are not movie frames.
constexpr int kMaxSide = 2048;

}  // namespace

// Returns the size stated in the stream's header, not a count of bytes written, or -1 when the
// data is cut short or would leave either buffer. With `decompress` false only that size is read
// and `dest` is unused.
int LzDecompress(const uint8_t* src, size_t srcBytes, uint8_t* dest, size_t capacity, bool decompress) {
    size_t at = 2;
    if (srcBytes < 2) return -1;
    // Bit 0 of the first byte announces three extra bytes ahead of the 24-bit big-endian size.
    if (src[0] & 1) at += 3;
    if (at + 3 > srcBytes) return -1;
    int size = (src[at] << 16) | (src[at + 1] << 8) | src[at + 2];
    at += 3;
    if (!decompress) return size;
    size_t out = 0;
    auto literal = [&](size_t n) {
        if (at + n > srcBytes || out + n > capacity) return false;
        std::memcpy(dest + out, src + at, n);
        at += n;
        out += n;
        return true;
    };
    auto backCopy = [&](size_t n, size_t distance) {
        if (distance > out || out + n > capacity) return false;
        // Going byte by byte matters: a distance of 1 repeats the last byte `n` times, which a
        // block copy would not do.
        for (size_t i = 0; i < n; ++i, ++out) dest[out] = dest[out - distance];  // may overlap
        return true;
    };
    for (;;) {
        if (at >= srcBytes) return -1;
        uint8_t b0 = src[at];
        if (b0 < 0x80) {
            if (at + 2 > srcBytes) return -1;
            uint8_t b1 = src[at + 1];
            at += 2;
            // The bytes 2D 10 mean 1 literal, then a copy of 3 + 3 = 6 bytes from 256 + 16 + 1 =
            // 273 back.
            if (!literal(b0 & 3) || !backCopy(((b0 >> 2) & 7) + 3, ((b0 & 0x60) << 3) + b1 + 1)) return -1;
        } else if (b0 < 0xC0) {
            if (at + 3 > srcBytes) return -1;
            uint8_t b1 = src[at + 1], b2 = src[at + 2];
            at += 3;
            if (!literal(b1 >> 6) || !backCopy((b0 & 0x3F) + 4, ((b1 & 0x3F) << 8) + b2 + 1)) return -1;
        } else if (b0 < 0xE0) {
            if (at + 4 > srcBytes) return -1;
            uint8_t b1 = src[at + 1], b2 = src[at + 2], b3 = src[at + 3];
            at += 4;
            if (!literal(b0 & 3) ||
                !backCopy((((b0 >> 2) & 3) << 8) + b3 + 5, ((b0 & 0x10) << 12) + (b1 << 8) + b2 + 1))
                return -1;
        } else if (b0 < 0xFC) {
            at += 1;
            // Literals only, in fours: 0xE0 gives 4 bytes and 0xFB gives 112.
            if (!literal(((b0 & 0x1F) + 1) * 4)) return -1;
        } else {
            at += 1;
            // 0xFC and above close the stream with up to three last literals; data that runs out
            // before such a code is an error.
            if (!literal(b0 & 3)) return -1;
            return size;
        }
    }
}

bool QmPaletteCodec::KeyFrameHeader(const uint8_t* payload, size_t bytes, int brightness) {
    if (bytes < kKeyHeaderBytes) return false;
    int w = U16(payload), h = U16(payload + 2), n = U16(payload + 6);
    // Everything is checked before a member changes, so a refused header leaves the old size and
    // palette in place.
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || n > 256 || kKeyHeaderBytes + 3u * static_cast<size_t>(n) > bytes)
        return false;
    width_ = w;
    height_ = h;
    // Brightness is a percentage with a ceiling: at 150, 80 becomes 120 and 200 becomes 255.
    auto scale = [&](uint8_t c) { return static_cast<uint8_t>(std::min(255, c * brightness / 100)); };
    for (int i = 0; i < n; ++i) {
        const uint8_t* e = payload + kKeyHeaderBytes + 3 * i;
        palette_[i] = {scale(e[0]), scale(e[1]), scale(e[2])};
    }
    return true;
}

bool QmPaletteCodec::DecodeKeyFrame(const uint8_t* payload, size_t bytes) {
    // Cleared first, so after a failed key frame delta frames are refused until a good one
    // arrives.
    hasPicture_ = false;
    if (bytes < kKeyHeaderBytes || width_ <= 0 || height_ <= 0) return false;
    size_t n = U16(payload + 6);
    size_t start = kKeyHeaderBytes + 3 * n;
    if (start > bytes) return false;
    size_t pixels = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    size_t buffer = (pixels + 15) & ~size_t{15};
    current_.assign(buffer, 0);
    previous_.assign(buffer, 0);
    if (LzDecompress(payload + start, bytes - start, current_.data(), pixels, true) < 0) return false;
    hasPicture_ = true;
    return true;
}

bool QmPaletteCodec::DecodeDeltaFrame(const uint8_t* payload, size_t bytes) {
    if (!hasPicture_ || bytes < kDeltaHeaderBytes || width_ % 4 || height_ % 4) return false;
    size_t v = U16(payload), r = U16(payload + 2), f = U16(payload + 4);
    int bits = U16(payload + 6);
    if (bits < 1 || bits > 12) return false;
    // Each vector takes 20 bits, and the table is padded to whole 32-bit words: 3 vectors are 60
    // bits, so 8 bytes.
    size_t motionBytes = ((20 * v + 31) >> 3) & ~size_t{3};
    size_t rawAt = kDeltaHeaderBytes + motionBytes, fourAt = rawAt + 16 * r, codesAt = fourAt + 8 * f;
    size_t blocksWide = static_cast<size_t>(width_) / 4, blockCount = blocksWide * static_cast<size_t>(height_ / 4);
    size_t codeBytes = (blockCount * static_cast<size_t>(bits) + 7) / 8;
    if (codesAt > bytes || bytes - codesAt < codeBytes) return false;

    // The new picture starts as a copy of the old one, so a block that cannot be built keeps the
    // old pixels.
    std::swap(current_, previous_);
    // previous_ now holds the last picture. Motion blocks read from it, so they never pick up
    // pixels already changed in this frame.
    current_ = previous_;
    offsets_.resize(v);
    auto bitsAt = [&](size_t base, size_t bit, int count) {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i, ++bit) value |= static_cast<uint32_t>((payload[base + bit / 8] >> (bit % 8)) & 1) << i;
        return value;
    };
    for (size_t i = 0; i < v; ++i) {
        auto component = [&](size_t k) {
            uint32_t raw = bitsAt(kDeltaHeaderBytes, 10 * k, 10);
            // Extends the sign of a ten-bit value: 0x3FF becomes 0x1FF - 0x200 = -1, and 5 stays
            // 5.
            return static_cast<int>(raw ^ 0x200) - 0x200;
        };
        int dx = component(2 * i), dy = component(2 * i + 1);
        offsets_[i] = dy * width_ + dx;
    }
    blocks_.resize(16 * (r + f));
    if (r) std::memcpy(blocks_.data(), payload + rawAt, 16 * r);
    for (size_t i = 0; i < f; ++i) {
        const uint8_t* e = payload + fourAt + 8 * i;
        uint32_t sel = U32(e + 4);
        uint8_t* out = blocks_.data() + 16 * (r + i);
        // The selectors run from the top bits down, so the first pixel uses bits 31 and 30 to pick
        // one of the four colours.
        for (int p = 0; p < 16; ++p) out[p] = e[(sel >> (2 * (15 - p))) & 3];
    }
    const int total = static_cast<int>(width_) * height_;
    bool ok = true;
    for (size_t k = 0; k < blockCount; ++k) {
        uint32_t c = bitsAt(codesAt, k * static_cast<size_t>(bits), bits);
        int bx = static_cast<int>(k % blocksWide) * 4, by = static_cast<int>(k / blocksWide) * 4;
        int at = by * width_ + bx;
        uint8_t* dst = current_.data() + at;
        // Codes number the vectors first, then the raw blocks, then the four-colour ones. With v
        // 10, r 4 and f 6, code 9 is a vector, 10 a raw block, 14 a four-colour block, and 20 is
        // out of range.
        if (c < v) {
            int src = at + offsets_[c];
            // Tests the block's first and last pixel against the whole picture: at 16x8, source 76
            // ends at 76 + 48 + 3 = 127 and passes, while 77 fails.
            if (src < 0 || src + 3 * width_ + 3 >= total) {
                ok = false;
                continue;
            }
            for (int row = 0; row < 4; ++row) std::memcpy(dst + row * width_, previous_.data() + src + row * width_, 4);
        } else if (c - v < r + f) {
            const uint8_t* b = blocks_.data() + 16 * (c - v);
            for (int row = 0; row < 4; ++row) std::memcpy(dst + row * width_, b + 4 * row, 4);
        } else {
            ok = false;
        }
    }
    // False here means some blocks kept their old pixels; hasPicture_ stays set, so the next delta
    // frame can still build on this picture.
    return ok;
}
