#include "render/Tga.h"

#include "core/MainWindow.h"
#include "core/NVReport.h"
#include "platform/Files.h"
#include "render/Bmp.h"
#include "render/GraphicManager.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// One row is decoded at a time; the buffer also holds the overhang of a run-length packet
// that crosses the row end (at most 127 pixels beyond it).
constexpr int kMaxRowPixels = 1024;
constexpr int kMaxOverhang = 127;

// A byte source over a stream or a block of memory.
struct Source {
    std::FILE* file = nullptr;
    const unsigned char* data = nullptr;
    long size = 0;
    long pos = 0;

    bool read(void* out, long n) {
        if (n <= 0) return true;
        if (file) return std::fread(out, 1, size_t(n), file) == size_t(n);
        if (pos > size || size - pos < n) return false;
        const unsigned char* p = data + pos;
        unsigned char* o = static_cast<unsigned char*>(out);
        for (long i = 0; i < n; ++i) o[i] = p[i];
        pos += n;
        return true;
    }
    bool seekTo(long offset) {
        if (file) return std::fseek(file, offset, SEEK_SET) == 0;
        if (offset > size) return false;
        pos = offset;
        return true;
    }
};

uint16_t fromBgr(const unsigned char* p) {
    const int b = p[0], g = p[1], r = p[2];
    if (r == 0 && g == 0 && b == 0) return 0;
    if (r < 8 && g < 8 && b < 8) return 1;
    return uint16_t(((r >> 3) << pixelRedShift) | ((g >> 3) << pixelGreenShift) | (b >> 3));
}

// Bit 15 of a stored pixel is the file's alpha bit; a pixel of this client never has it (a hued
// pixel indexes its ramp with the bits below it).
uint16_t fromStored16(const unsigned char* p) { return uint16_t((p[0] | (p[1] << 8)) & 0x7FFF); }

void invalid() { ShowErrorBox("Invalid TGA file.", "Error", 0); }

int decode(Source& src, BMP* bmp, const char* who) {
    unsigned char header[18];
    if (!src.read(header, sizeof header)) return 0;
    const int idLength = header[0];
    const int mapType = header[1];
    const int imageType = header[2];
    const int width = header[12] | (header[13] << 8);
    const int height = header[14] | (header[15] << 8);
    if (width != bmp->width || height != bmp->height) return 0;
    const int depth = header[16];
    // Bit 5 of the image descriptor: the first stored row is the top one.
    const bool topDown = (header[17] & 0x20) != 0;
    if (mapType != 0 || (imageType != 2 && imageType != 10) || (depth != 24 && depth != 16)) {
        invalid();
        return 0;
    }
    if (width > kMaxRowPixels) {
        NVReport::warning("LoadTGA: '%s' is %d pixels wide; at most %d are read.\n", who, width, kMaxRowPixels);
        return 0;
    }
    if (!src.seekTo(18 + idLength)) return 0;

    const int bytesPerPixel = depth / 8;
    unsigned char row[(kMaxRowPixels + kMaxOverhang) * 3];
    // Decoded aside and copied only when whole: a file that ends early leaves the bitmap as it was.
    std::vector<uint16_t> pixels(bmp->pixelCount());
    auto truncated = [&] {
        NVReport::warning("LoadTGA: '%s' ends inside its pixels.\n", who);
        return 0;
    };
    for (int r = 0; r < height; ++r) {
        if (imageType == 2) {
            if (!src.read(row, long(width) * bytesPerPixel)) return truncated();
        } else {
            // Packets never carry over into the next row: a packet that runs past the end of
            // this one is cut there.
            int filled = 0;
            while (filled < width) {
                unsigned char h = 0;
                if (!src.read(&h, 1)) return truncated();
                const int count = (h & 0x7F) + 1;
                unsigned char* at = row + filled * bytesPerPixel;
                if (h & 0x80) {
                    unsigned char one[3];
                    if (!src.read(one, bytesPerPixel)) return truncated();
                    const int keep = count < width - filled ? count : width - filled;
                    for (int i = 0; i < keep; ++i)
                        for (int b = 0; b < bytesPerPixel; ++b) at[i * bytesPerPixel + b] = one[b];
                } else {
                    // The whole packet lands in the buffer (its overhang fits behind the row).
                    if (!src.read(at, long(count) * bytesPerPixel)) return truncated();
                }
                filled += count;
            }
        }
        uint16_t* out = pixels.data() + size_t(topDown ? r : height - 1 - r) * width;
        for (int c = 0; c < width; ++c)
            out[c] = bytesPerPixel == 3 ? fromBgr(row + c * 3) : fromStored16(row + c * 2);
    }
    const uint16_t nearBlack = GraphicManager::rgbToPixel(8, 8, 8);
    for (uint16_t& p : pixels)
        if (p == 0) p = nearBlack;
    std::copy(pixels.begin(), pixels.end(), bmp->pixels());
    return 1;
}

} // namespace

int LoadTGA(const char* path, BMP* bmp) {
    if (!path || !bmp) return 0;
    std::string host = nvplatform::ToHostPath(path);
    if (auto found = nvplatform::FindPathIgnoringCase(host)) host = *found;
    std::FILE* f = nvplatform::OpenFile(host, "rb");
    if (!f) return 0;
    Source src;
    src.file = f;
    const int ok = decode(src, bmp, path);
    std::fclose(f);
    return ok;
}

int LoadTGAFromMemory(const unsigned char* data, long size, BMP* bmp) {
    if (!data || size < 0 || !bmp) return 0;
    Source src;
    src.data = data;
    src.size = size;
    return decode(src, bmp, "memory");
}
