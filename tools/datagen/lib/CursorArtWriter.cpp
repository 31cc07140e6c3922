#include "CursorArtWriter.h"

#include <cmath>
#include <utility>
#include <vector>

namespace datagen {
namespace {
using Poly = std::vector<std::pair<double, double>>;

bool inside(const Poly& p, double x, double y) {
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        const auto [xi, yi] = p[i];
        const auto [xj, yj] = p[j];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

// Fills the shape (inside(x, y) for pixel centres) in fill with a one-pixel outline.
template <class Inside>
void paint(Picture& p, Inside in, uint16_t fill, uint16_t outline) {
    std::vector<uint8_t> mask(size_t(p.width) * p.height, 0);
    for (int y = 1; y < p.height - 1; ++y)
        for (int x = 1; x < p.width - 1; ++x) mask[size_t(y) * p.width + x] = in(x + 0.5, y + 0.5) ? 1 : 0;
    auto at = [&](int x, int y) { return x >= 1 && y >= 1 && x < p.width - 1 && y < p.height - 1 && mask[size_t(y) * p.width + x]; };
    for (int y = 1; y < p.height - 1; ++y)
        for (int x = 1; x < p.width - 1; ++x) {
            if (!at(x, y)) continue;
            const bool edge = !at(x - 1, y) || !at(x + 1, y) || !at(x, y - 1) || !at(x, y + 1);
            p.at(x, y) = edge ? outline : fill;
        }
}

// An arrow pointing toward direction d (0 up, then clockwise in eighths), its tip at the hot point.
Poly arrow(int d, int* hx, int* hy) {
    const Poly up = {{0, -11}, {7, -3}, {3, -3}, {3, 10}, {-3, 10}, {-3, -3}, {-7, -3}};
    const double a = d * M_PI / 4, c = std::cos(a), s = std::sin(a);
    Poly out;
    for (auto [x, y] : up) out.push_back({13 + x * c - y * s, 13 + x * s + y * c});
    *hx = int(std::floor(out[0].first));
    *hy = int(std::floor(out[0].second));
    if (*hx < 1) *hx = 1;
    if (*hy < 1) *hy = 1;
    if (*hx > cursors::kSide - 2) *hx = cursors::kSide - 2;
    if (*hy > cursors::kSide - 2) *hy = cursors::kSide - 2;
    return out;
}
} // namespace

Picture DrawCursorArt(int index, int* hotX, int* hotY) {
    Picture p(cursors::kSide, cursors::kSide);
    const bool war = index < 23;
    const int i = war ? index : index - 23;  // 0-7 arrows, 8 unused, 9-10 pointer, 11 unused, 12 target, 13 busy
    const uint16_t fill = war ? Rgb5(28, 5, 4) : Rgb5(30, 30, 28);
    const uint16_t outline = Rgb5(0, 0, 1);
    int hx = 13, hy = 13;
    if (i < 8) {
        const Poly a = arrow(i, &hx, &hy);
        paint(p, [&](double x, double y) { return inside(a, x, y); }, fill, outline);
    } else if (i == 9 || i == 10) {
        // The normal pointer: the classic slanted arrow with its tip at (1, 1).
        const Poly a = {{1, 1}, {1, 19}, {6, 14}, {10, 22}, {13, 21}, {9, 13}, {16, 13}};
        paint(p, [&](double x, double y) { return inside(a, x, y); }, fill, outline);
        hx = hy = 1;
    } else if (i == 12) {
        // The target: a ring and a cross around the hot point.
        paint(p, [](double x, double y) {
            const double r = std::hypot(x - 13.5, y - 13.5);
            return (r > 7 && r < 10) || (std::fabs(x - 13.5) < 1.5 && std::fabs(y - 13.5) < 11) ||
                   (std::fabs(y - 13.5) < 1.5 && std::fabs(x - 13.5) < 11);
        }, fill, outline);
    } else if (i == 13) {
        // The busy cursor: an hourglass.
        const Poly a = {{5, 2}, {22, 2}, {14.5, 13}, {22, 24}, {5, 24}, {12.5, 13}};
        paint(p, [&](double x, double y) { return inside(a, x, y); }, war ? fill : Rgb5(28, 24, 8), outline);
    } else {
        // Cursors no part of the client asks for: a plain square.
        paint(p, [](double x, double y) { return x > 6 && x < 20 && y > 6 && y < 20; }, fill, outline);
    }
    p.at(hx, hy) = cursors::kCursorHotColour;
    p.at(hx, 0) = cursors::kMarker;
    p.at(0, hy) = cursors::kMarker;
    if (hotX) *hotX = hx;
    if (hotY) *hotY = hy;
    return p;
}

void AddCursorArt(IndexedFileWriter& art) {
    for (int i = 0; i < cursors::kArtCount; ++i)
        art.setItem(cursors::kFirstArt + i, EncodeRunLengthArt(DrawCursorArt(i, nullptr, nullptr)));
}

} // namespace datagen
