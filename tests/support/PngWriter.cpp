// A small PNG encoder for the frames the end-to-end tests save: stored (uncompressed) deflate
// blocks, so it needs no library.
#include "support/PngWriter.h"

#include <cstdio>

namespace nvtest {
namespace {
// Bitwise CRC-32, low bit first: 0u - (c & 1) is all ones when the low bit is set, so the
// polynomial is mixed in without a branch. The result is not inverted yet; chunk does that.
uint32_t crc32(const uint8_t* p, size_t n, uint32_t c = 0xFFFFFFFFu) {
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return c;
}

void put32(std::vector<uint8_t>& o, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) o.push_back(uint8_t(v >> s));
}

// The length counts the data alone, while the checksum covers the four type characters as well.
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, uint32_t(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put32(out, crc32(body.data(), body.size()) ^ 0xFFFFFFFFu);
}
} // namespace

bool WritePng16(const std::string& path, const std::vector<uint16_t>& px, int w, int h, bool is565) {
    if (w <= 0 || h <= 0 || px.size() < size_t(w) * h) return false;
    std::vector<uint8_t> raw;
    raw.reserve(size_t(h) * (1 + 3 * w));
    for (int y = 0; y < h; ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < w; ++x) {
            const uint16_t v = px[size_t(y) * w + x];
            const int r = is565 ? (v >> 11) & 31 : (v >> 10) & 31;
            const int g = is565 ? ((v >> 5) & 63) >> 1 : (v >> 5) & 31;
            const int b = v & 31;
            // Repeating the top bits at the bottom stretches 0..31 over 0..255: 31 gives 248 | 7 =
            // 255, and 16 gives 128 | 4 = 132.
            raw.push_back(uint8_t(r << 3 | r >> 2));
            raw.push_back(uint8_t(g << 3 | g >> 2));
            raw.push_back(uint8_t(b << 3 | b >> 2));
        }
    }
    std::vector<uint8_t> z{0x78, 0x01};
    uint32_t a = 1, b = 0;
    // Adler-32 over the unpacked rows; b must add the a already updated for this byte.
    for (uint8_t c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
    // A stored block holds at most 65535 bytes: 100000 bytes become one block of 65535 with final
    // flag 0 and one of 34465 with flag 1. Each length is followed by its complement, low byte
    // first.
    for (size_t at = 0; at < raw.size() || at == 0;) {
        const size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
        z.push_back(at + n >= raw.size() ? 1 : 0);
        z.push_back(uint8_t(n));
        z.push_back(uint8_t(n >> 8));
        z.push_back(uint8_t(~n));
        z.push_back(uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
        at += n;
        if (n == 0) break;
    }
    put32(z, b << 16 | a);
    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    put32(ihdr, uint32_t(w));
    put32(ihdr, uint32_t(h));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // The file is closed even after a short write, and an error that shows only at closing also
    // gives false.
    return std::fclose(f) == 0 && ok;
}

} // namespace nvtest
