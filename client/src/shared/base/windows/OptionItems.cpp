/*
 * Turns the strings of the options window into items that measure, draw, edit, save and reset
 * themselves. ParseOptionsSection creates them with their saved values; clicks and RestoreDefault
 * change only the value in memory, and Apply writes it to the configuration. Draw and OnClick
 * derive their rows from Measure, so a layout change must be made in all of them together. Text
 * heights depend on the global Unicode font state, which OptionFontState sets and later puts back.
 */
#include "windows/OptionItems.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/CApp.h"
#include "core/Config.h"
#include "core/NVReport.h"
#include "gump/GumpArt.h"
#include "render/HueManager.h"
#include "render/SpanOps.h"
#include "render/UnicodeFont.h"
#include "windows/OptionsGump.h"

namespace {

constexpr uint16_t kCaptionColour = 0x0842;

// Art and hue colours are 5-5-5; for a 5-6-5 display red and green move up one bit while blue
// stays, so 0x6F7B becomes 0xDEDB.
uint16_t ToDisplay(uint16_t p) { return CApp::use565 ? uint16_t(((p & 0xFFE0) << 1) | (p & 0x1F)) : p; }

// The pointer is into the string's own buffer, so it is valid only while that string lives
// unchanged.
const uint16_t* U(const std::u16string& s) { return reinterpret_cast<const uint16_t*>(s.c_str()); }

void Text(BMP* picture, const uint16_t* text, int x, int y, int wrap, const ClipRect& clip) {
    UnicodeDrawStringWrap(picture->pixels(), wrap, picture->width, text, x, y, OptionTextColour(), clip, 0);
}

void Art(BMP* picture, int art, int x, int y, const ClipRect& clip) {
    DrawGumpArtClipped(SpanCopyTransparent, art, clip, x, y, picture->pixels(), picture->width, picture->height);
}

bool InArt(int art, int ax, int ay, int px, int py) {
    int w = 0, h = 0;
    GetGumpArtSize(art, &w, &h);
    return px >= ax && py >= ay && px < ax + w && py < ay + h;
}

// Each non-ASCII unit becomes one '?', so the length is kept for the comparison in SameNoCase.
std::string Narrow(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) out += c < 0x80 ? char(c) : '?';
    return out;
}

// Only A to Z are folded, so the result does not depend on the locale.
bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool SameNoCase16(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char16_t(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char16_t(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

void Repaint(OptionsGump* owner) {
    if (owner) owner->Repaint();
}
// Sets a flag instead of painting, so restoring many items at once does not repaint the window for
// each.
void Changed(OptionsGump* owner, bool changed) {
    if (owner && changed) owner->needsRepaint = 1;
}

}  // namespace

// Picks text that contrasts with the art at the point. The three 5-bit channels are summed, 93 at
// most: a pixel of 0x294A has 10 in each, and 30 is below 36, so the text is light. A point
// outside the art gets the dark caption colour.
uint16_t OptionTextColourOver(int art, int x, int y) {
    int w = 0, h = 0;
    GetGumpArtSize(art, &w, &h);
    const bool there = x >= 0 && y >= 0 && x < w && y < h;
    uint16_t p = there ? GetGumpArtPixel(art, x, y) : 0;
    if (CApp::use565) p = uint16_t(((p >> 6) << 5) | (p & 0x1F));  // back to 5-5-5
    const int light = ((p >> 10) & 31) + ((p >> 5) & 31) + (p & 31);
    return ToDisplay(there && light < 36 ? uint16_t(0x6F7B) : kCaptionColour);
}

// Samples the middle of art 2604; if the art has no size, the point lies outside it and the
// caption colour results.
uint16_t OptionTextColour() {
    int w = 0, h = 0;
    GetGumpArtSize(2604, &w, &h);
    return OptionTextColourOver(2604, w / 2, h / 2);
}

// The old settings are read in the initialiser list, before the body changes them, so the object
// must live on the stack around the measuring or drawing it serves. Nested objects unwind in
// reverse order and restore correctly.
OptionFontState::OptionFontState(int font)
    : font_(UnicodeGetFont()), space_(UnicodeGetSpaceWidth()), antiAlias_(UnicodeGetAntiAlias()) {
    UnicodeSetFont(font);
    UnicodeSetSpaceWidth(6);
    UnicodeSetAntiAlias(0);
}
OptionFontState::~OptionFontState() {
    UnicodeSetFont(font_);
    UnicodeSetSpaceWidth(space_);
    UnicodeSetAntiAlias(antiAlias_);
}

// The height is that of the font and spacing in force at the call, so measure in the same state as
// the drawing.
int WrappedTextHeight(const uint16_t* text, int width) {
    int widest = 0, height = 0, base = 0;
    UnicodeCalcInfoWrap(text, width, &widest, &height, &base);
    return height;
}

// ------------------------------------------------------------------ check box

int CheckboxOptionItem::Measure() {
    OptionFontState state;  // measured in the window's font state even outside a repaint
    return WrappedTextHeight(Caption(), 434) + 1;
}
void CheckboxOptionItem::Draw(BMP* picture, int y, const ClipRect& clip) {
    Art(picture, value ? 211 : 210, 70, y, clip);
    Text(picture, Caption(), 96, y, 434, clip);
}
void CheckboxOptionItem::Apply() { SetSavedCheckboxConfigOption(Name(), value); }
int CheckboxOptionItem::OnClick(int x, int y, int top) {
    // The hit area is that of art 210 even when the ticked box, 211, is the one drawn.
    if (InArt(210, 70, top, x, y)) {
        value = !value;
        Repaint(owner);
    }
    return 0;
}
void CheckboxOptionItem::RestoreDefault() {
    // Reduced to 0 or 1 like the stored value, so that any other non-zero default does not count
    // as a change.
    const uint8_t d = uint8_t(GetDefaultCheckboxConfigOption(Name()) != 0);
    Changed(owner, d != value);
    value = d;
}

// ------------------------------------------------------------------ colour and hue

int ColorOptionItem::Measure() { return WrappedTextHeight(Caption(), 434) + 1; }
uint16_t ColorOptionItem::DisplayColour() const {
    uint16_t c;
    if (isHue) {
        // The clamp keeps the table index valid: a value of -1 shows the colour of hue 0.
        const int hue = std::clamp(value, 0, HueManager::kHueCount - 1);
        c = HueManager::hueTable[hue].colors[16];
    } else {
        c = uint16_t(value & 0x7FFF);
    }
    return uint16_t(ToDisplay(c) | 1);  // never the transparent 0
}
void ColorOptionItem::Draw(BMP* picture, int y, const ClipRect& clip) {
    std::vector<uint16_t> swatch;
    int w = 0, h = 0;
    if (DecodeGumpArt(212, swatch, &w, &h)) {
        const uint16_t c = DisplayColour();
        // The holes in art 212 are filled with the colour in a local copy of the pixels. As the
        // colour is never 0, no hole is left.
        for (uint16_t& p : swatch)
            if (!p) p = c;
        BlitBuffer16Clipped(SpanCopy, swatch.data(), clip, w, h, 70, y, picture->pixels(), picture->width,
                            picture->height);
    }
    Text(picture, Caption(), 96, y, 434, clip);
}
void ColorOptionItem::Apply() { SetSavedColorConfigOption(Name(), value); }
int ColorOptionItem::OnClick(int x, int y, int top) {
    // The value does not change yet: the picker reports later through OnColorOptionHueChosen,
    // which passes the hue to the window.
    if (owner && InArt(212, 70, top, x, y)) owner->OpenHuePicker(this);
    return 0;
}
void ColorOptionItem::RestoreDefault() {
    const int d = GetDefaultColorConfigOption(Name());
    Changed(owner, d != value);
    value = d;
}

// ------------------------------------------------------------------ one of several

int RadioOptionItem::Measure() { return WrappedTextHeight(Caption(), 434) + 25 * int(choices.size()) + 1; }
void RadioOptionItem::Draw(BMP* picture, int y, const ClipRect& clip) {
    Text(picture, Caption(), 70, y, 460, clip);
    const int n = int(choices.size());
    // Taking the rows and the spare pixel off Measure leaves the caption height. With a caption of
    // 18 and three choices Measure is 94, so the first row starts 18 below y.
    int row = y + Measure() - 25 * n - 1;
    const int textX = GumpArtWidth(208) + 76;
    for (int i = 0; i < n; ++i, row += 25) {
        Art(picture, i == chosen ? 209 : 208, 70, row, clip);
        Text(picture, U(choices[size_t(i)]), textX, row, 460, clip);
    }
}
void RadioOptionItem::Apply() {
    if (chosen >= 0 && chosen < int(choices.size())) SetSavedRadioConfigOption(Name(), U(choices[size_t(chosen)]));
}
int RadioOptionItem::OnClick(int, int y, int top) {
    const int n = int(choices.size());
    // Leaves before the clamp and the indexing, neither of which works on an empty list.
    if (n == 0) return 1;
    // The inverse of the row placement in Draw: with a caption of 18, a click 50 below the top
    // gives 32 / 25, so row 1. The clamp sends clicks on the caption to the first row and those
    // below the list to the last; x plays no part.
    int row = (25 * n + y - top - Measure() + 1) / 25;
    row = std::clamp(row, 0, n - 1);
    if (!SameNoCase16(choices[size_t(row)], choices[size_t(chosen)])) {
        chosen = row;
        Repaint(owner);
    }
    return 1;
}
// Text that matches no choice selects the first, so chosen is a valid index whenever there are
// choices.
void RadioOptionItem::Choose(const std::string& text) {
    chosen = 0;
    for (size_t i = 0; i < choices.size(); ++i)
        if (SameNoCase(Narrow(choices[i]), text)) {
            chosen = int(i);
            break;
        }
}
void RadioOptionItem::RestoreDefault() {
    const int before = chosen;
    Choose(GetDefaultRadioConfigOption(Name()));
    Changed(owner, before != chosen);
}

// ------------------------------------------------------------------ Unicode font

int UnifontOptionItem::Measure() { return WrappedTextHeight(Caption(), 434) + 76; }
void UnifontOptionItem::Draw(BMP* picture, int y, const ClipRect& clip) {
    Text(picture, Caption(), 70, y, 460, clip);
    static const char16_t kSample[] = u"This Font";
    const int textX = GumpArtWidth(208) + 76;
    int row = y + Measure() - 76;
    // Each sample is drawn in the font it offers, so the current font is saved here and put back
    // after the loop; otherwise the items drawn next would use font 2.
    const int font = UnicodeGetFont();
    for (int i = 0; i < 3; ++i, row += 25) {
        Art(picture, i == value ? 209 : 208, 70, row, clip);
        UnicodeSetFont(i);
        Text(picture, reinterpret_cast<const uint16_t*>(kSample), textX, row, 460, clip);
    }
    UnicodeSetFont(font);
}
void UnifontOptionItem::Apply() { SetSavedUnifontConfigOption(Name(), value); }
int UnifontOptionItem::OnClick(int, int y, int top) {
    // The 76 is three rows of 25 and a spare pixel, as in Measure. With a caption of 18, a click
    // 70 below the top gives 52 / 25, so font 2.
    const int row = std::clamp((y - top - Measure() + 76) / 25, 0, 2);
    if (row != value) {
        value = row;
        Repaint(owner);
    }
    return 1;
}
void UnifontOptionItem::RestoreDefault() {
    const int d = std::clamp(GetDefaultUnifontConfigOption(Name()), 0, 2);
    Changed(owner, d != value);
    value = d;
}

// ------------------------------------------------------------------ slider

int SliderOptionItem::TrackWidth() { return GumpArtWidth(213) + 3 * GumpArtWidth(214) + GumpArtWidth(215); }
int SliderOptionItem::Measure() { return WrappedTextHeight(Caption(), 434) + 21; }
void SliderOptionItem::Draw(BMP* picture, int y, const ClipRect& clip) {
    Text(picture, Caption(), 70, y, 460, clip);
    const int track = y + Measure() - 21;
    int x = 70;
    Art(picture, 213, x, track, clip);
    x += GumpArtWidth(213);
    for (int i = 0; i < 3; ++i, x += GumpArtWidth(214)) Art(picture, 214, x, track, clip);
    Art(picture, 215, x, track, clip);
    x += GumpArtWidth(215);
    char number[16];
    std::snprintf(number, sizeof number, "%d", value);
    std::u16string digits(number, number + std::char_traits<char>::length(number));
    Text(picture, U(digits), x + 6, track, 100, clip);
    const int span = maxValue - minValue;
    // The knob's width is taken off the track so that it ends flush at the maximum. For 0 to 100
    // at value 50, with a track of 200 and a knob of 10, it stands at 50 * 190 / 100 + 70 = 165.
    const int knobX = span > 0 ? (value - minValue) * (TrackWidth() - GumpArtWidth(216)) / span + 70 : 70;
    Art(picture, 216, knobX, track, clip);
}
void SliderOptionItem::Apply() { SetSavedSliderConfigOption(Name(), value); }
// Only x counts, measured over the whole track: for 0 to 100 on a track of 200, x 170 gives 50.
// Points left of the track give the minimum and points past it the maximum.
int SliderOptionItem::OnClick(int x, int, int) {
    const int track = TrackWidth();
    int v;
    if (x <= 70) v = minValue;
    else if (x < 70 + track && track > 0) v = minValue + (maxValue - minValue) * (x - 70) / track;
    else v = maxValue;
    if (v != value) {
        value = v;
        Repaint(owner);
    }
    return 1;
}
void SliderOptionItem::RestoreDefault() {
    const int d = std::clamp(GetDefaultSliderConfigOption(Name()), minValue, maxValue);
    Changed(owner, d != value);
    value = d;
}

// ------------------------------------------------------------------ the grammar

namespace {

// A null pointer yields an empty string.
std::u16string Str(const uint16_t* s) {
    std::u16string out;
    for (; s && *s; ++s) out += char16_t(*s);
    return out;
}

bool StartsWith(const std::u16string& s, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= s.size() || s[i] != char16_t(prefix[i])) return false;
    return true;
}

// The end mark must be the whole string, in either case, so a caption that merely begins with it
// does not end the list.
bool IsEnd(const std::u16string& s) {
    static const char* kEnd = "#end";
    if (s.size() != 4) return false;
    for (size_t i = 0; i < 4; ++i) {
        char16_t c = s[i];
        if (c >= 'A' && c <= 'Z') c = char16_t(c - 'A' + 'a');
        if (c != char16_t(kEnd[i])) return false;
    }
    return true;
}

// The decimal value of the characters from..to (exclusive), each taken as a digit.
int Digits(const std::u16string& s, size_t from, size_t to) {
    long v = 0;
    for (size_t i = from; i < to && i < s.size(); ++i) {
        v = v * 10 + (long(s[i]) - 48);
        if (v > 1000000000L || v < -1000000000L) return 0;  // nonsense digits: no range
    }
    return int(v);
}

}  // namespace

// The first string is the restart notice. After it come tab blocks of four strings (##, #TAB with
// its digit, title, description) and items of two (caption, descriptor). A malformed or missing
// string ends the parse, and what was read before it is still returned.
OptionsSectionContent ParseOptionsSection(const std::vector<const uint16_t*>& strings, OptionsGump* owner) {
    OptionsSectionContent out;
    // Returns null past the end, so a list without an end mark stops the loop instead of being
    // overrun.
    auto get = [&](size_t i) -> const uint16_t* { return i < strings.size() ? strings[i] : nullptr; };
    if (get(0)) out.restartNotice = Str(get(0));
    int tab = -1;
    size_t i = 1;
    for (;;) {
        const uint16_t* raw = get(i);
        if (!raw) break;
        const std::u16string s = Str(raw);
        if (IsEnd(s)) break;
        if (s == u"##") {
            const uint16_t* header = get(i + 1);
            if (!header) break;
            const std::u16string h = Str(header);
            if (!StartsWith(h, "#TAB") || h.size() < 5) break;
            const int c = h[4];
            // The digit 3, code 51, gives tab 3. The letter A, code 65, gives 10, which the next
            // test rejects.
            const int k = c <= 64 ? c - 48 : c - 55;
            if (k < 0 || k > 9) break;
            if (!get(i + 2) || !get(i + 3)) break;
            out.tabTitles[k] = Str(get(i + 2));
            out.tabDescriptions[k] = Str(get(i + 3));
            tab = k;
            i += 4;
            continue;
        }
        if (tab < 0) break;  // a caption before the first tab
        const uint16_t* d = get(i + 1);
        if (!d) break;
        const std::u16string descriptor = Str(d);
        // The option's name is all that follows the first percent sign; without one it is empty.
        const size_t percent = descriptor.find(u'%');
        const std::u16string name = percent == std::u16string::npos ? u"" : descriptor.substr(percent + 1);
        const uint16_t* n = reinterpret_cast<const uint16_t*>(name.c_str());
        std::unique_ptr<OptionItem> item;
        if (StartsWith(descriptor, "#CHECKBOX")) {
            // A name the configuration does not know leaves item null: the pair is skipped, but
            // parsing goes on.
            if (IsCheckboxConfigOption(n)) {
                auto c = std::make_unique<CheckboxOptionItem>();
                c->value = uint8_t(GetSavedCheckboxConfigOption(n) != 0);
                item = std::move(c);
            }
        } else if (StartsWith(descriptor, "#COLOR") || StartsWith(descriptor, "#HUE")) {
            if (IsColorConfigOption(n)) {
                auto c = std::make_unique<ColorOptionItem>();
                c->isHue = StartsWith(descriptor, "#HUE");
                c->value = GetSavedColorConfigOption(n);
                item = std::move(c);
            }
        } else if (StartsWith(descriptor, "#RADIO")) {
            auto r = std::make_unique<RadioOptionItem>();
            const size_t open = descriptor.find(u'[');
            if (open != std::u16string::npos) {
                const size_t close = descriptor.find(u']', open + 1);
                const std::u16string list =
                    descriptor.substr(open + 1, close == std::u16string::npos ? std::u16string::npos : close - open - 1);
                size_t start = 0;
                // Splits at each bar: Small|Large pushes Small, moves start to 6, finds no further
                // bar, pushes Large and stops. Two bars in a row give an empty choice.
                for (;;) {
                    const size_t bar = list.find(u'|', start);
                    r->choices.push_back(list.substr(start, bar == std::u16string::npos ? std::u16string::npos : bar - start));
                    if (bar == std::u16string::npos) break;
                    start = bar + 1;
                }
                if (int(r->choices.size()) > RadioOptionItem::kMaxChoices) {
                    NVReport::warning("OptionsGump: a radio item has %d choices; the first %d are kept.\n",
                                      int(r->choices.size()), RadioOptionItem::kMaxChoices);
                    r->choices.resize(RadioOptionItem::kMaxChoices);
                }
            }
            // Chosen only after the list is cut to its limit, so the index cannot point at a
            // dropped choice.
            r->Choose(GetSavedRadioConfigOption(n));
            item = std::move(r);
        } else if (StartsWith(descriptor, "#UNIFONT")) {
            auto u = std::make_unique<UnifontOptionItem>();
            u->value = std::clamp(GetSavedUnifontConfigOption(n), 0, 2);
            item = std::move(u);
        } else if (StartsWith(descriptor, "#SLIDER")) {
            int lo = 0, hi = 0;
            const size_t open = descriptor.find(u'[');
            if (open != std::u16string::npos) {
                const size_t dash = descriptor.find(u'-', open + 1);
                const size_t close = dash == std::u16string::npos ? dash : descriptor.find(u']', dash + 1);
                // [10-50] gives lo 10 and hi 50. Without a dash hi stays 0, so a plain [10] fails
                // the range test below.
                lo = Digits(descriptor, open + 1, dash == std::u16string::npos ? descriptor.size() : dash);
                if (dash != std::u16string::npos)
                    hi = Digits(descriptor, dash + 1, close == std::u16string::npos ? descriptor.size() : close);
            }
            if (hi > lo) {
                auto sl = std::make_unique<SliderOptionItem>();
                sl->minValue = lo;
                sl->maxValue = hi;
                sl->value = std::clamp(GetSavedSliderConfigOption(n), lo, hi);
                item = std::move(sl);
            } else {
                // A range that is not a range would divide by zero when drawn: left out.
                NVReport::warning("OptionsGump: the slider of '%s' has no range (%d to %d); left out.\n",
                                  Narrow(name).c_str(), lo, hi);
            }
        } else if (StartsWith(descriptor, "#DUMMY")) {
            item = std::make_unique<DummyOptionItem>();
        } else {
            break;  // an unknown descriptor ends the list
        }
        if (item) {
            item->tab = tab;
            item->caption = s;
            item->name = name;
            item->owner = owner;
            out.items.push_back(std::move(item));
        }
        // Both strings are passed over even when no item was made, which keeps captions and
        // descriptors in step.
        i += 2;
    }
    return out;
}
