#pragma once
// How well text reads on what lies under it: the contrast of two 5-5-5 colours as a ratio of
// their relative luminances (1 to 21), and the colour a full-strength glyph pixel takes in a hue.
#include <cstdint>

// The least contrast at which text reads.
constexpr double kReadableContrast = 4.5;
// The light paper put under ink too dark for the ground it would stand on.
constexpr uint16_t kReadingPaper555 = (31 << 10) | (30 << 5) | 27;

double ContrastRatio555(uint16_t a, uint16_t b);
// The ink of hue h (1 to 3000) for 8-bit text: the brightest colour of its entry; 0 for none.
uint16_t HueInk555(int hue);
