#include "HuesWriter.h"

#include <algorithm>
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
// The login screens' light text on their dark panels and fields: full colour from a third of
// the way up its ramp, so that the thin, partly covered strokes of a small font keep it.
constexpr int kPanelTextHues[2] = {846, 847};
constexpr int kTextHue = 902;
// The grids of character creation show entries 1001-1057 (skin) and 1101-1148 (hair).
constexpr int kSkinFirst = 1001, kSkinLast = 1057, kHairFirst = 1101, kHairLast = 1148;

// Colours from 55% of the tone at index 0 up to the tone at index 31 (5-bit channels).
void Ramp(HueRecord& e, double r, double g, double b) {
    for (int i = 0; i < 32; ++i) {
        const double f = 0.55 + 0.45 * i / 31.0;
        auto ch = [&](double v) { return std::clamp(int(std::lround(v * f)), 1, 31); };
        e.colors[i] = uint16_t(ch(r) << 10 | ch(g) << 5 | ch(b));
    }
    e.tableStart = e.colors[0];
    e.tableEnd = e.colors[31];
}
constexpr int kTextGreen = 14, kTextBlue = 16; // no red
} // namespace

std::vector<HueRecord> MakeClientHues() {
    std::vector<HueRecord> hues(3000);
    for (int k = 0; k < 3000; ++k) {
        HueRecord& e = hues[size_t(k)];
        const double angle = std::fmod(k * 7.0, 360.0);
        const double saturation = k == 0 ? 0.0 : 0.35 + 0.65 * double((k / 51) % 4) / 3.0;
        const bool panelText = k == kPanelTextHues[0] - 1 || k == kPanelTextHues[1] - 1;
        for (int i = 0; i < 32; ++i) {
            const double v = panelText ? std::min(1.0, (i + 1) / 11.0) : (i + 1) / 32.0;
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
        if (k >= kSkinFirst && k <= kSkinLast) {
            // The skin grid of character creation: from pale to deep brown, each a gentle ramp
            // so that the figure's shading stays a skin tone.
            const double t = double(k - kSkinFirst) / (kSkinLast - kSkinFirst);
            Ramp(e, 31 - 20 * t, 25 - 19 * t, 20 - 17 * t);
        }
        if (k >= kHairFirst && k <= kHairLast) {
            // The hair and facial hair grid: a column (8 entries) per family, a row per shade.
            static const double families[6][3] = {{5, 4, 3}, {12, 7, 3}, {18, 8, 4}, {29, 24, 12}, {24, 10, 4}, {22, 22, 22}};
            const int column = ((k - kHairFirst) / 8) % 6, row = (k - kHairFirst) % 8;
            const double* f = families[column];
            const double shade = 0.65 + 0.05 * row;
            Ramp(e, f[0] * shade + 1, f[1] * shade + 1, f[2] * shade + 1);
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
