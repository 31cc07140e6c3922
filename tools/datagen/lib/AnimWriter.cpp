/*
 * Builds animation files from figures computed pixel by pixel. A pixel function goes through
 * ShapeFrame, which turns each row into runs; EncodeAnimEntry packs the frames behind a palette;
 * and AddFigure stores one such entry per group and direction under the number from
 * AnimEntryNumber. WriteAnimFiles does this for five figures and then writes the animation data
 * table separately. The bytes come out low byte first on any machine, because they are shifted out
 * one at a time.
 */
#include "AnimWriter.h"

#include <cstdio>
#include <filesystem>

#include "ByteWriter.h"
#include "IndexedFileWriter.h"

namespace datagen {

namespace {
void Put16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}
// Overwrites four bytes already present and doesn't grow the vector, so the space must be reserved
// beforehand.
void Set32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (8 * i));
}
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the expression so that the file is closed even after a short write.
    // Its result counts too, since buffered bytes may fail only when flushed.
    return std::fclose(f) == 0 && ok;
}
} // namespace

std::vector<uint8_t> EncodeAnimEntry(const std::vector<uint16_t>& palette, const std::vector<AnimFrameSpec>& frames) {
    std::vector<uint8_t> v;
    // Exactly 256 colours, 512 bytes: a short palette is filled up with 0 and surplus entries are
    // dropped.
    for (int i = 0; i < 256; ++i) Put16(v, i < int(palette.size()) ? palette[i] : 0);
    Put32(v, uint32_t(frames.size()));
    const size_t table = v.size();
    // The offsets are known only as the frames are written, so zeroed room is kept for them here.
    // An absent frame keeps its 0.
    v.resize(v.size() + 4 * frames.size());
    for (size_t k = 0; k < frames.size(); ++k) {
        const AnimFrameSpec& f = frames[k];
        if (f.absent) continue;
        // Counted from the end of the palette. With a single frame the header starts at byte 512 +
        // 4 + 4 = 520, giving offset 8.
        Set32(v, table + 4 * k, uint32_t(v.size() - 512));
        Put16(v, uint16_t(f.centreX));
        Put16(v, uint16_t(f.centreY));
        Put16(v, f.width);
        Put16(v, f.height);
        for (const AnimRunSpec& r : f.runs) {
            // The length field has 12 bits. The same masked n also limits the bytes copied below,
            // so header and data agree.
            const uint32_t n = uint32_t(r.pixels.size()) & 0xFFF;
            // Length in bits 0-11, row in 12-21, column in 22-31. Negative values keep their low
            // ten bits: row -40 is stored as 984, column -2 as 1022.
            Put32(v, n | (uint32_t(r.row & 0x3FF) << 12) | (uint32_t(r.column & 0x3FF) << 22));
            v.insert(v.end(), r.pixels.begin(), r.pixels.begin() + n);
        }
        if (!f.noEndMarker) Put32(v, 0x7FFF7FFF);
    }
    return v;
}

// Asks for the same point more than once, so pixel must give the same answer for the same
// coordinates.
AnimFrameSpec ShapeFrame(int width, int height, int centreX, int centreY,
                         const std::function<int(int x, int y)>& pixel) {
    AnimFrameSpec f;
    f.centreX = int16_t(centreX);
    f.centreY = int16_t(centreY);
    f.width = uint16_t(width);
    f.height = uint16_t(height);
    for (int y = 0; y < height; ++y) {
        int x = 0;
        while (x < width) {
            if (pixel(x, y) == 0) {
                ++x;
                continue;
            }
            AnimRunSpec r;
            // With height 40 and centreY 0, the top line y = 0 becomes row -40 and the bottom line
            // y = 39 becomes -1.
            r.row = y - centreY - height; // the frame's top lies centreY + height above the anchor
            r.column = x - centreX;
            while (x < width && pixel(x, y) != 0) r.pixels.push_back(uint8_t(pixel(x++, y)));
            f.runs.push_back(std::move(r));
        }
    }
    return f;
}

// Each id has a fixed number of entries, five directions per group: 110 is 22 groups, 65 is 13,
// 175 is 35. The bases follow from that: 200 * 110 = 22000, plus 200 * 65 = 35000. Id 400, group
// 4, direction 2 gives 35022. A group beyond its range would land on the next id's entries.
int AnimEntryNumber(int animId, int group, int storedDirection) {
    if (animId < 200) return animId * 110 + group * 5 + storedDirection;
    if (animId < 400) return 22000 + (animId - 200) * 65 + group * 5 + storedDirection;
    return 35000 + (animId - 400) * 175 + group * 5 + storedDirection;
}

std::vector<uint8_t> EncodeAnimData(const std::vector<std::pair<int, AnimDataRecord>>& records) {
    // The table is always complete: ids not given keep the default record, ids outside 0..16383
    // are skipped, and the last of two equal ids wins.
    std::vector<AnimDataRecord> all(16384);
    for (const auto& [id, r] : records)
        if (id >= 0 && id < 16384) all[size_t(id)] = r;
    std::vector<uint8_t> v;
    v.reserve(2048 * (4 + 8 * 68));
    for (int n = 0; n < 16384; ++n) {
        if (n % 8 == 0) Put32(v, uint32_t(n / 8));
        const AnimDataRecord& r = all[size_t(n)];
        for (int8_t b : r.frame) v.push_back(uint8_t(b));
        v.push_back(r.currentFrame);
        v.push_back(r.frameCount);
        v.push_back(r.interval);
        v.push_back(r.startDelay);
    }
    return v;
}

namespace {
// Palette: index 1..31 a ramp of grey, 32..63 of the figure's own colour.
std::vector<uint16_t> FigurePalette(int red, int green, int blue) {
    std::vector<uint16_t> p(256, 0);
    for (int i = 1; i < 32; ++i) p[size_t(i)] = uint16_t(i << 10 | i << 5 | i);
    // Scaled so that i = 31 gives the full colour. Index 48, used for the head, is i = 16: a red
    // of 28 becomes 28 * 16 / 31 = 14.
    for (int i = 0; i < 32; ++i)
        p[size_t(32 + i)] = uint16_t((red * i / 31) << 10 | (green * i / 31) << 5 | (blue * i / 31));
    return p;
}

// A standing figure: head, body and two legs that swing with the frame.
int HumanPixel(int x, int y, int frame, int w) {
    // The swing runs from -2 to 2 over five frames. At width 20 the legs stand at columns 5, 6 and
    // 14, 15 in frame 0 and meet at 9, 10, 11 in frame 4.
    const int cx = w / 2, swing = (frame % 5) - 2;
    const int dx = x - cx;
    if (y < 8) return (dx * dx + (y - 4) * (y - 4) <= 12) ? 48 : 0;          // head
    if (y < 26) return (dx >= -4 && dx <= 4) ? 40 + (y % 6) : 0;            // body
    if (y < 40) return (x == cx - 3 + swing || x == cx - 2 + swing || x == cx + 2 - swing || x == cx + 3 - swing) ? 36 : 0;
    return 0;
}
int GarmentPixel(int x, int y, int w) {
    const int dx = x - w / 2;
    // One column wider than the body on each side, so the garment covers it when both are drawn at
    // the same anchor.
    return (y >= 9 && y < 24 && dx >= -5 && dx <= 5) ? 50 : 0;
}
int LanternPixel(int x, int y, int w) {
    const int dx = x - (w / 2 + 7);
    return (y >= 14 && y < 20 && dx >= -1 && dx <= 1) ? 60 : 0;
}
int CreaturePixel(int x, int y, int frame, int w, int h) {
    // The centre sinks by 0, 1 or 2 lines with the frame, which makes the creature bob. The
    // ellipse reaches w / 2 sideways and w / 3 up and down.
    const int dx = x - w / 2, dy = y - h / 2 - (frame % 3);
    return (dx * dx * 4 + dy * dy * 9 <= w * w) ? 40 + (x + y) % 16 : 0;
}

void AddFigure(IndexedFileWriter& out, int animId, const std::vector<int>& groups, int frames,
               const std::vector<uint16_t>& palette, const std::function<AnimFrameSpec(int frame, int dir)>& make) {
    for (int g : groups)
        for (int d = 0; d < 5; ++d) {
            std::vector<AnimFrameSpec> fs;
            for (int k = 0; k < frames; ++k) fs.push_back(make(k, d));
            out.setItem(AnimEntryNumber(animId, g, d), EncodeAnimEntry(palette, fs));
        }
}
} // namespace

bool WriteAnimFiles(const std::string& dir) {
    namespace fs = std::filesystem;
    IndexedFileWriter anim;
    const std::vector<int> humanGroups = {0, 1, 2, 3, 4, 7, 8, 15, 21, 22, 23, 24, 25, 28};
    const int W = 20, H = 40;
    AddFigure(anim, 400, humanGroups, 10, FigurePalette(28, 20, 14), [&](int k, int) {
        return ShapeFrame(W, H, W / 2, 0, [&](int x, int y) { return HumanPixel(x, y, k, W); });
    });
    // Garment and lantern use the body's box, anchor, groups and frame count, so that any frame of
    // theirs lines up with the body's.
    AddFigure(anim, 460, humanGroups, 10, FigurePalette(6, 10, 26), [&](int, int) {
        return ShapeFrame(W, H, W / 2, 0, [&](int x, int y) { return GarmentPixel(x, y, W); });
    });
    AddFigure(anim, 577, humanGroups, 10, FigurePalette(31, 28, 6), [&](int, int) {
        return ShapeFrame(W, H, W / 2, 0, [&](int x, int y) { return LanternPixel(x, y, W); });
    });
    AddFigure(anim, 1, {0, 1, 2, 3, 19}, 10, FigurePalette(10, 26, 8), [&](int k, int) {
        return ShapeFrame(24, 18, 12, 0, [&](int x, int y) { return CreaturePixel(x, y, k, 24, 18); });
    });
    AddFigure(anim, 200, {0, 1, 2, 8, 12}, 10, FigurePalette(24, 14, 4), [&](int k, int) {
        return ShapeFrame(30, 20, 15, 0, [&](int x, int y) { return CreaturePixel(x, y, k, 30, 20); });
    });
    const bool ok = anim.write((fs::path(dir) / "anim.idx").string(), (fs::path(dir) / "anim.mul").string());

    // The lantern's picture holds still: one frame, no interval.
    AnimDataRecord lantern;
    lantern.frameCount = 1;
    // Written even if the animation files failed; the result is true only when both succeeded.
    const bool ok2 = WriteBytes((fs::path(dir) / "animdata.mul").string(), EncodeAnimData({{0x0A25, lantern}}));
    return ok && ok2;
}

} // namespace datagen
