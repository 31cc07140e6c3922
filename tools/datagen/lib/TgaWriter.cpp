/*
 * Encodes pixel rows as a TGA image in memory, either plain or run-length packed. Both public
 * encoders write the header, bring their pixel list to the exact image size, and pass it to a
 * shared body routine with a callback that stores one pixel. The callback is the part that knows
 * the pixel format, so packing works alike for both depths.
 */
#include "TgaWriter.h"

#include "ByteWriter.h"

namespace datagen {

namespace {

void header(ByteWriter& w, int width, int height, int depth, bool rle, const std::string& id) {
    // The id's length is stored in one byte, so it can be at most 255 bytes long.
    w.u8(uint8_t(id.size()));
    w.u8(0);               // no colour map
    w.u8(rle ? 10 : 2);    // true colour
    w.zeros(5);            // colour map fields, unused
    w.u16(0);              // x origin
    w.u16(0);              // y origin
    w.u16(uint16_t(width));
    w.u16(uint16_t(height));
    w.u8(uint8_t(depth));
    w.u8(0);               // descriptor: bottom-up
    w.bytes(id.data(), id.size());
}

template <typename T, typename Put>
void body(ByteWriter& w, int width, int height, const std::vector<T>& px, bool rle, Put put) {
    for (int r = height - 1; r >= 0; --r) {
        const T* row = px.data() + size_t(r) * width;
        if (!rle) {
            for (int c = 0; c < width; ++c) put(row[c]);
            continue;
        }
        // Packets start afresh in each row and hold 1 to 128 pixels. The row A A A B C C becomes
        // 0x82 A, 0x00 B, 0x81 C: the top bit marks a run, the low seven bits hold the count less
        // one.
        int c = 0;
        while (c < width) {
            int run = 1;
            while (c + run < width && run < 128 && row[c + run] == row[c]) ++run;
            if (run >= 2) {
                w.u8(uint8_t(0x80 | (run - 1)));
                put(row[c]);
                c += run;
                continue;
            }
            // A raw packet stops before two equal neighbours, leaving them to start a run packet.
            int raw = 1;
            while (c + raw < width && raw < 128 && !(c + raw + 1 < width && row[c + raw] == row[c + raw + 1])) ++raw;
            w.u8(uint8_t(raw - 1));
            for (int i = 0; i < raw; ++i) put(row[c + i]);
            c += raw;
        }
    }
}

} // namespace

std::vector<uint8_t> EncodeTga24(int width, int height, const std::vector<uint32_t>& rgb, bool rle,
                                 const std::string& id) {
    ByteWriter w;
    header(w, width, height, 24, rle, id);
    std::vector<uint32_t> px = rgb;
    // A short list is padded with black and a long one cut, so the body never reads past the end.
    px.resize(size_t(width) * height, 0);
    body(w, width, height, px, rle, [&](uint32_t p) {
        w.u8(uint8_t(p));       // blue
        w.u8(uint8_t(p >> 8));  // green
        w.u8(uint8_t(p >> 16)); // red
    });
    return w.data();
}

std::vector<uint8_t> EncodeTga16(int width, int height, const std::vector<uint16_t>& pixels, bool rle,
                                 const std::string& id) {
    ByteWriter w;
    header(w, width, height, 16, rle, id);
    std::vector<uint16_t> px = pixels;
    px.resize(size_t(width) * height, 0);
    body(w, width, height, px, rle, [&](uint16_t p) { w.u16(p); });
    return w.data();
}

} // namespace datagen
