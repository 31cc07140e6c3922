#include "HuesWriter.h"

#include <cmath>
#include <cstdio>

#include "ByteWriter.h"

namespace datagen {

std::vector<uint8_t> EncodeHuesMul(const std::vector<HueRecord>& entries, uint32_t blockHeader) {
    ByteWriter w;
    for (int k = 0; k < 3000; ++k) {
        if (k % 8 == 0) w.u32(blockHeader);
        const HueRecord e = k < int(entries.size()) ? entries[size_t(k)] : HueRecord{};
        for (uint16_t c : e.colors) w.u16(c);
        w.u16(e.tableStart);
        w.u16(e.tableEnd);
        w.text(e.name, 20);
    }
    return w.data();
}

namespace {
constexpr int kTextHue = 902;
constexpr int kTextGreen = 14, kTextBlue = 16; // no red
} // namespace

std::vector<HueRecord> MakeClientHues() {
    std::vector<HueRecord> hues(3000);
    for (int k = 0; k < 3000; ++k) {
        HueRecord& e = hues[size_t(k)];
        const double angle = std::fmod(k * 7.0, 360.0);
        const double saturation = k == 0 ? 0.0 : 0.35 + 0.65 * double((k / 51) % 4) / 3.0;
        for (int i = 0; i < 32; ++i) {
            const double v = (i + 1) / 32.0;
            const double c = v * saturation;
            const double h = angle / 60.0;
            const double x = c * (1.0 - std::fabs(std::fmod(h, 2.0) - 1.0));
            double r = 0, g = 0, b = 0;
            if (h < 1) r = c, g = x;
            else if (h < 2) r = x, g = c;
            else if (h < 3) g = c, b = x;
            else if (h < 4) g = x, b = c;
            else if (h < 5) r = x, b = c;
            else r = c, b = x;
            const double m = v - c;
            auto five = [](double f) { return int(std::lround(f * 31.0)); };
            uint16_t p = uint16_t((five(r + m) << 10) | (five(g + m) << 5) | five(b + m));
            e.colors[i] = p ? p : 1;
        }
        e.tableStart = e.colors[0];
        e.tableEnd = e.colors[31];
        if (k == kTextHue - 1) {
            // Hue 902 is the text of the windows, on light parchment and on the dark login
            // panels alike: a deep teal from black, mid-dark at its lightest, reads on both.
            for (int i = 0; i < 32; ++i) {
                const uint16_t p = uint16_t(((kTextGreen * (i + 1) / 32) << 5) | (kTextBlue * (i + 1) / 32));
                e.colors[i] = p ? p : 1;
            }
            e.tableStart = e.colors[0];
            e.tableEnd = e.colors[31];
        }
        if (k == 348) {
            // Hue 349 shades the course maps' land: a readable brown even at its darkest.
            for (int i = 0; i < 32; ++i)
                e.colors[i] = uint16_t((14 + i * 12 / 31) << 10 | (9 + i * 12 / 31) << 5 | (4 + i * 8 / 31));
            e.tableStart = e.colors[0];
            e.tableEnd = e.colors[31];
        }
        char name[24];
        std::snprintf(name, sizeof name, "hue %d", k);
        e.name = name;
    }
    return hues;
}

bool WriteHuesMul(const std::string& path) { return WriteFileBytes(path, EncodeHuesMul(MakeClientHues())); }

bool WriteHueFiles(const std::string& dir) { return WriteHuesMul(dir + "/hues.mul"); }

} // namespace datagen
