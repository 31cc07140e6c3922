#include "gump/GenericGump.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "core/CApp.h"
#include "core/Globals.h"
#include "core/NVReport.h"
#include "gump/CGumpManager.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "net/PacketManager.h"
#include "net/PacketBuffer.h"
#include "render/ArtBlit.h"
#include "render/HueManager.h"
#include "render/SpanOps.h"
#include "render/UnicodeFont.h"
#include "render/ViewRender.h"

namespace {

void TextSize(const std::u16string& text, int* w, int* h) {
    std::vector<uint16_t> units(text.begin(), text.end());
    units.push_back(0);
    int base = 0;
    UnicodeCalcInfo(units.data(), w, h, &base);
}

// A redraw draws at most this many times the area it renews (and never less than the floor):
// a layout that piles frame on frame loses its deepest layers, not the player's time.
constexpr long long kOverdraw = 8;
constexpr long long kMinBudget = 1 << 16;
// What drawing one unit of text, and one pixel of text (ink and outline), cost, counted in
// pixels of art.
constexpr long long kUnitCost = 8;
constexpr long long kTextPixelCost = 4;

bool IsText(const GenericGumpElement* e) {
    return e->type == GenericGumpElement::Text || e->type == GenericGumpElement::TextEntry ||
           e->type == GenericGumpElement::CroppedText;
}
bool IsArt(const GenericGumpElement* e) {
    return e->type == GenericGumpElement::GumpPic || e->type == GenericGumpElement::Button ||
           e->type == GenericGumpElement::CheckBox || e->type == GenericGumpElement::Radio;
}

ClipRect Meet(const ClipRect& a, const ClipRect& b) {
    return ClipRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                    std::min(a.bottom, b.bottom)};
}
bool IsEmpty(const ClipRect& r) { return r.right <= r.left || r.bottom <= r.top; }
long long AreaOf(const ClipRect& r) { return IsEmpty(r) ? 0 : (long long)(r.right - r.left) * (r.bottom - r.top); }
ClipRect Join(const ClipRect& a, const ClipRect& b) {
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    return ClipRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                    std::max(a.bottom, b.bottom)};
}
ClipRect Grown(const ClipRect& r, int by) { return ClipRect{r.left - by, r.top - by, r.right + by, r.bottom + by}; }
ClipRect RectOf(const GenericGumpElement* e) { return ClipRect{e->x, e->y, e->x + e->width, e->y + e->height}; }

// The box that the text's glyphs can ink, the pen starting at 0, 0 (generous: bold, italic
// and underline included), and how many leading units hold every glyph that starts left of
// `reach`: the rest fall outside the element.
struct TextReach {
    ClipRect ink{0, 0, 0, 0};
    size_t units = 0;
    int pen = 0;  // after the last unit
};
ClipRect GlyphBox(uint16_t u, int pen, int advance);
TextReach Reach(const std::vector<uint16_t>& units, int reach) {
    TextReach t;
    int pen = 0;
    for (size_t i = 0; i < units.size() && units[i]; ++i) {
        const int advance = UnicodeGetCharWidth(units[i]);
        const ClipRect glyph = GlyphBox(units[i], pen, advance);
        if (glyph.left < reach) {
            t.ink = Join(t.ink, glyph);
            t.units = i + 1;
        }
        pen += advance;
    }
    t.pen = pen;
    return t;
}

uint16_t To565(uint16_t p) { return CApp::use565 ? uint16_t(((p & 0xFFE0) << 1) | (p & 0x1F)) : p; }

// Copies the non-zero pixels of the part `part` (bitmap coordinates) of a scratch image whose
// top-left lies at `origin` to the bitmap.
void CopyOpaque(const uint16_t* src, int srcWidth, int originX, int originY, const ClipRect& part, BMP* bmp,
                bool convert) {
    for (int ty = part.top; ty < part.bottom; ++ty) {
        const uint16_t* from = src + size_t(ty - originY) * srcWidth + (part.left - originX);
        uint16_t* to = bmp->pixels() + size_t(ty) * bmp->width;
        for (int tx = part.left; tx < part.right; ++tx, ++from)
            if (*from) to[tx] = convert ? To565(*from) : *from;
    }
}

// Every zero pixel next to (8 neighbours) a non-zero one becomes 1, in one pass of row and
// column maxima.
void OutlineInPlace(uint16_t* pixels, int w, int h) {
    std::vector<uint8_t> across(size_t(w) * h);
    for (int r = 0; r < h; ++r) {
        const uint16_t* row = pixels + size_t(r) * w;
        uint8_t* out = across.data() + size_t(r) * w;
        for (int c = 0; c < w; ++c)
            out[c] = (row[c] != 0) | (c > 0 && row[c - 1] != 0) | (c + 1 < w && row[c + 1] != 0);
    }
    for (int r = 0; r < h; ++r) {
        uint16_t* row = pixels + size_t(r) * w;
        const uint8_t* mid = across.data() + size_t(r) * w;
        const uint8_t* up = r > 0 ? mid - w : nullptr;
        const uint8_t* down = r + 1 < h ? mid + w : nullptr;
        for (int c = 0; c < w; ++c)
            if (!row[c] && (mid[c] | (up && up[c]) | (down && down[c]))) row[c] = 1;
    }
}

}  // namespace

GenericGumpLayout::Measures GenericGump::RealMeasures(int shownWidth, int shownHeight) {
    GenericGumpLayout::Measures m;
    m.gumpArtSize = [](int art, int* w, int* h) { GetGumpArtSize(art, w, h); };
    m.tileArtSize = [](int tile, int* w, int* h) {
        *w = *h = 0;
        if (const ArtEntry* a = GetArt(tile + 0x4000)) {
            *w = a->width;
            *h = a->height;
        }
    };
    m.textSize = TextSize;
    m.screenWidth = shownWidth;
    m.screenHeight = shownHeight;
    return m;
}

GenericGump::GenericGump(int px, int py, const char* text, const uint16_t* const* in, int count, uint32_t s,
                         uint32_t type)
    : CGump(0, 0, nullptr, nullptr, 1, 1, 1), serial(s), gumpTypeId(type), layout(text ? text : "") {
    name = "generic gump";
    // Nothing is larger than the screen, nor placed more than a screen away from it.
    maxWidth = std::clamp(screenWidth, 1, GenericGumpLayout::kMaxSize);
    maxHeight = std::clamp(screenHeight, 1, GenericGumpLayout::kMaxSize);
    x = std::clamp(px, -maxWidth, maxWidth);
    y = std::clamp(py, -maxHeight, maxHeight);
    normalX = minimizedX = x;
    normalY = minimizedY = y;
    for (int i = 0; in && i < count; ++i) {
        std::u16string line;
        for (const uint16_t* u = in[i]; u && *u; ++u) line.push_back(char16_t(*u));
        lines.push_back(std::move(line));
    }
    parsed.Parse(layout.c_str(), lines, RealMeasures(maxWidth, maxHeight));
    movable = parsed.movable;
    disposable = parsed.disposable;
    closable = parsed.closable;
    Redraw();
    CGumpManager::AddGump(this, nullptr, 0);
}

GenericGump::~GenericGump() {
    if (CGumpManager::focusGump == this) CGumpManager::focusGump = nullptr;
}

bool GenericGump::Visible(const GenericGumpElement* e) const {
    const int page = e->parent ? e->parent->childPage : currentPage;
    return e->page == 0 || e->page == page;
}

// A text line's measures, made once however many elements show it: the pen before each unit,
// the box all its glyphs can ink, and suffix minima of the pens and of the glyphs' left edges,
// which answer "the last prefix narrower than w" and "the last glyph starting left of x" by
// binary search.
struct GenericGump::LineMetrics {
    std::vector<int> pen;        // n + 1 entries
    std::vector<int> minPenFrom;  // min of pen[k..n]
    std::vector<int> minLeftFrom; // min of the glyph boxes' left edges from unit k on
    ClipRect ink{0, 0, 0, 0};
};

namespace {
ClipRect GlyphBox(uint16_t u, int pen, int advance) {
    int xo = 0, yo = 0, w = 0, h = 0;
    ClipRect glyph{pen, 0, pen + std::max(advance, 0), kUnicodeLineHeight};
    if (UnicodeGetGlyph(u, &xo, &yo, &w, &h)) glyph = Join(glyph, ClipRect{pen + xo, yo, pen + xo + w + 2 + h / 2, yo + h});
    return Grown(glyph, 1);
}
// The last k in [from, n) whose value is below the limit, given suffix minima; -1 when none.
long LastBelow(const std::vector<int>& minFrom, size_t from, size_t n, long long limit) {
    if (from >= n || minFrom[from] >= limit) return -1;
    size_t lo = from, hi = n - 1;  // minFrom[lo] < limit
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (minFrom[mid] < limit) lo = mid;
        else hi = mid - 1;
    }
    return long(lo);
}
}  // namespace

const GenericGump::LineMetrics& GenericGump::Metrics(const GenericGumpElement* e) {
    auto found = metrics.find(e->line);
    if (found != metrics.end()) return *found->second;
    auto m = std::make_unique<LineMetrics>();
    const size_t n = e->text.size();
    m->pen.resize(n + 1);
    std::vector<int> left(n);
    for (size_t i = 0; i < n; ++i) {
        const uint16_t u = uint16_t(e->text[i]);
        const int advance = UnicodeGetCharWidth(u);
        const ClipRect box = GlyphBox(u, m->pen[i], advance);
        left[i] = box.left;
        m->ink = Join(m->ink, box);
        m->pen[i + 1] = m->pen[i] + advance;
    }
    m->minPenFrom = m->pen;
    for (size_t k = n; k-- > 0;) m->minPenFrom[k] = std::min(m->minPenFrom[k], m->minPenFrom[k + 1]);
    m->minLeftFrom = left;
    for (size_t k = n; k-- > 1;) m->minLeftFrom[k - 1] = std::min(m->minLeftFrom[k - 1], m->minLeftFrom[k]);
    return *metrics.emplace(e->line, std::move(m)).first->second;
}

// What a text shows and where it can ink. A cropped text wider than its element is cut to the
// longest prefix whose width with that of "..." is less than the element's width. Of a plain
// text only the units up to the last glyph that starts inside the element are drawn.
void GenericGump::Prepare(GenericGumpElement* e) {
    if (e->prepared) return;
    e->prepared = true;
    if (e->type == GenericGumpElement::TextEntry) {  // the "_" while editing is added when drawn
        Measure(e, std::vector<uint16_t>(e->text.begin(), e->text.end()));
        return;
    }
    const LineMetrics& m = Metrics(e);
    const size_t n = e->text.size();
    e->shown = e->text;
    ClipRect ink = m.ink;
    e->shownUnits = int32_t(LastBelow(m.minLeftFrom, 0, n, e->width - 1) + 1);
    if (e->type == GenericGumpElement::CroppedText && m.pen[n] > e->width) {
        static const uint16_t dots[] = {'.', '.', '.', 0};
        const int dotsWidth = UnicodeGetStringWidth(dots);
        const long keep = std::max(0L, LastBelow(m.minPenFrom, 1, n + 1, (long long)e->width - dotsWidth));
        e->shown = e->text.substr(0, size_t(keep)) + u"...";
        for (int i = 0, pen = m.pen[size_t(keep)]; i < 3; pen += UnicodeGetCharWidth(dots[i]), ++i)
            ink = Join(ink, GlyphBox(dots[i], pen, UnicodeGetCharWidth(dots[i])));
        e->shownUnits = int32_t(e->shown.size());
    }
    e->inkLeft = ink.left;
    e->inkTop = ink.top;
    e->inkRight = ink.right;
    e->inkBottom = ink.bottom;
}

// An entry's ink box and the units that can reach into it (the pen starts at x + 1).
void GenericGump::Measure(GenericGumpElement* e, const std::vector<uint16_t>& units) {
    const TextReach t = Reach(units, e->width - 1);
    e->inkLeft = t.ink.left;
    e->inkTop = t.ink.top;
    e->inkRight = t.ink.right;
    e->inkBottom = t.ink.bottom;
    e->shownUnits = int32_t(t.units);
    e->penEnd = t.pen;
}

// What the element can cover in the bitmap: its art's size at (x, y) for pictures (the pressed
// art may differ), else its own rectangle.
ClipRect GenericGump::Extent(const GenericGumpElement* e) const {
    if (!IsArt(e)) return RectOf(e);
    int w = 0, h = 0;
    GetGumpArtSize(e->state ? e->secondArt : e->art, &w, &h);
    return Join(RectOf(e), ClipRect{e->x, e->y, e->x + w, e->y + h});
}

// The visible elements that reach into `area`, in drawing order, with the part of each.
void GenericGump::Collect(GenericGumpElement* e, const ClipRect& area, std::vector<Piece>& out) {
    for (; e; e = e->next) {
        if (!Visible(e)) continue;
        if (e->type != GenericGumpElement::Group) {
            const ClipRect part = Meet(Extent(e), area);
            if (!IsEmpty(part)) out.push_back(Piece{e, part, part, 0, false});
        }
        Collect(e->firstChild, area, out);
    }
}

// What drawing the piece costs, in pixels; a text's work is the part of it that can ink, with
// one pixel around for the outline.
long long GenericGump::Cost(Piece& p) {
    GenericGumpElement* e = p.element;
    long long units = 0;
    if (IsText(e)) {
        Prepare(e);
        ClipRect ink{e->inkLeft, e->inkTop, e->inkRight, e->inkBottom};
        p.units = e->shownUnits;
        if (e->type == GenericGumpElement::TextEntry && e->state) {  // the "_" after the text
            const ClipRect bar = GlyphBox(u'_', e->penEnd, UnicodeGetCharWidth(u'_'));
            if (bar.left < e->width - 1) {
                ink = Join(ink, bar);
                p.units = int32_t(e->text.size()) + 1;
            }
        }
        units = p.units + 1;
        ink = ClipRect{e->x + 1 + ink.left, e->y + 1 + ink.top, e->x + 1 + ink.right, e->y + 1 + ink.bottom};
        p.work = Meet(Meet(Grown(p.part, 1), RectOf(e)), ink);
    }
    return (units ? kTextPixelCost : 1) * AreaOf(p.work) + kUnitCost * units;
}

// Draws what of the element lies in the piece's part (inside the bitmap).
void GenericGump::Paint(const Piece& p, BMP* bmp) {
    GenericGumpElement* e = p.element;
    const ClipRect& part = p.part;
    switch (e->type) {
    case GenericGumpElement::GumpPic:
    case GenericGumpElement::Button:
    case GenericGumpElement::CheckBox:
    case GenericGumpElement::Radio:
        DrawGumpArtClipped(SpanCopyTransparent, e->state ? e->secondArt : e->art, part, e->x, e->y, bmp->pixels(),
                           bmp->width, bmp->height);
        break;
    case GenericGumpElement::TilePic: {
        const ArtEntry* art = GetArt(e->art + 0x4000);
        if (!art) break;
        const int w = part.right - part.left, h = part.bottom - part.top;
        std::vector<uint16_t> scratch(size_t(w) * h);
        SetBlitTarget(scratch.data(), w);
        BlitArtClipped(SpanCopy, art, ClipRect{0, 0, w, h}, e->x - part.left, e->y - part.top);
        CopyOpaque(scratch.data(), w, part.left, part.top, part, bmp, true);
        break;
    }
    case GenericGumpElement::ResizePic:
        DrawResizePicClipped(e->x, e->y, e->width, e->height, e->art, bmp, part);
        break;
    default: {  // the three kinds of text, drawn into a scratch image of the part that can ink
        const ClipRect& work = p.work;
        if (IsEmpty(work)) break;
        std::vector<uint16_t> units;
        if (e->type == GenericGumpElement::TextEntry) {
            units.assign(e->text.begin(), e->text.end());
            if (e->state) units.push_back(u'_');
        } else {
            units.assign(e->shown.begin(), e->shown.end());
        }
        units.resize(std::min(units.size(), size_t(p.units)));  // the rest fall outside
        units.push_back(0);
        const int w = work.right - work.left, h = work.bottom - work.top;
        std::vector<uint16_t> scratch(size_t(w) * h);
        const int hue = e->art > 0 && e->art <= HueManager::kHueCount ? e->art - 1 : -1;
        const uint16_t colour = hue >= 0 ? HueManager::hueTable[hue].colors[30] : 0x7FFF;
        const ClipRect element = Meet(ClipRect{e->x - work.left, e->y - work.top, e->x + e->width - work.left,
                                               e->y + e->height - work.top},
                                      ClipRect{0, 0, w, h});
        UnicodeDrawString(scratch.data(), w, units.data(), e->x + 1 - work.left, e->y + 1 - work.top,
                          colour ? colour : 0x7FFF, element);
        OutlineInPlace(scratch.data(), w, h);  // a dark outline around the glyphs
        CopyOpaque(scratch.data(), w, work.left, work.top, Meet(part, work), bmp, true);
    }
    }
}

void GenericGump::VisibleSize(const GenericGumpElement* e, int& w, int& h) const {
    for (; e; e = e->next) {
        if (!Visible(e)) continue;
        if (e->type != GenericGumpElement::Group) {
            w = std::max(w, e->x + e->width);
            h = std::max(h, e->y + e->height);
        }
        VisibleSize(e->firstChild, w, h);
    }
}

void GenericGump::DrawArea(BMP* bmp, const ClipRect& area) {
    std::vector<Piece> pieces;
    Collect(parsed.first, area, pieces);
    // The budget goes to the topmost pieces first: what a pile of layers loses is its bottom.
    long long budget = std::max(kMinBudget, kOverdraw * AreaOf(area));
    bool cut = false;
    for (size_t i = pieces.size(); i-- > 0;) {
        const long long cost = Cost(pieces[i]);
        pieces[i].drawn = cost <= budget;
        if (pieces[i].drawn) budget -= cost;
        else cut = true;
    }
    if (cut && !overdrawReported) {
        NVReport::warning("GenericGump: the layout draws more than %lld times its area; its lowest layers are left "
                          "out.\n",
                          kOverdraw);
        overdrawReported = true;
    }
    for (const Piece& p : pieces)
        if (p.drawn) Paint(p, bmp);
}

void GenericGump::Redraw() {
    if (batching) {
        pendingWhole = true;
        return;
    }
    if (!frames) return;
    // The gump is as large as the bounding box of the shown elements from (0, 0), cut to the
    // screen.
    int w = 1, h = 1;
    VisibleSize(parsed.first, w, h);
    w = std::min(w, maxWidth);
    h = std::min(h, maxHeight);
    BMP* bmp = CreateBMP(w, h);
    if (!bmp) return;
    DrawArea(bmp, ClipRect{0, 0, w, h});
    if (frames[0].pBMP) FreeBMP(frames[0].pBMP);
    frames[0].pBMP = bmp;
    ClipRect before = ScreenRect();
    width = pitch = bmp->width;
    height = bmp->height;
    DirtyRect(before);
    DirtyRect(ScreenRect());
}

void GenericGump::Redraw(const ClipRect& changed) {
    if (batching) {
        pending = Join(pending, changed);
        return;
    }
    BMP* bmp = frames ? frames[0].pBMP : nullptr;
    int w = 1, h = 1;
    VisibleSize(parsed.first, w, h);
    if (!bmp || bmp->width != std::min(w, maxWidth) || bmp->height != std::min(h, maxHeight)) {
        Redraw();
        return;
    }
    const ClipRect area = Meet(changed, ClipRect{0, 0, bmp->width, bmp->height});
    if (IsEmpty(area)) return;
    for (int r = area.top; r < area.bottom; ++r)
        std::fill_n(bmp->pixels() + size_t(r) * bmp->width + area.left, area.right - area.left, uint16_t(0));
    DrawArea(bmp, area);
    const ClipRect screen = ScreenRect();
    DirtyRect(ClipRect{screen.left + area.left, screen.top + area.top, screen.left + area.right,
                       screen.top + area.bottom});
}

GenericGumpElement* GenericGump::Hit(GenericGumpElement* e, int px, int py) {
    if (!Visible(e)) return nullptr;
    GenericGumpElement* found = nullptr;
    for (GenericGumpElement* c = e->firstChild; c; c = c->next)
        if (GenericGumpElement* h = Hit(c, px, py)) found = h;
    if (found) return found;
    if (e->type != GenericGumpElement::Group && px >= e->x && px < e->x + e->width && py >= e->y &&
        py < e->y + e->height)
        return e;
    return nullptr;
}

bool GenericGump::HitTest(int px, int py) {
    for (GenericGumpElement* e = parsed.first; e; e = e->next)
        if (Hit(e, px, py)) return true;
    return false;
}

// An event may change many elements (every one under the pointer); the redraws it asks for are
// joined and made once when it is done.
bool GenericGump::BeginEvent() {
    if (batching) return false;
    batching = true;
    pendingWhole = false;
    pending = ClipRect{0, 0, 0, 0};
    return true;
}

void GenericGump::EndEvent(bool outer) {
    if (!outer) return;
    batching = false;
    if (pendingWhole) Redraw();
    else if (!IsEmpty(pending)) Redraw(pending);
}

// Where a change of the element's state shows: its rectangle, and for pictures both arts.
ClipRect GenericGump::StateArea(const GenericGumpElement* e) const {
    ClipRect r = RectOf(e);
    if (IsArt(e))
        for (int art : {e->art, e->secondArt}) {
            int w = 0, h = 0;
            GetGumpArtSize(art, &w, &h);
            r = Join(r, ClipRect{e->x, e->y, e->x + w, e->y + h});
        }
    return r;
}

void GenericGump::OnLButtonDown(int px, int py) {
    const bool outer = BeginEvent();
    // a press anywhere on the gump ends the editing; a press on an entry starts it again below
    if (CGumpManager::focusGump == this) CGumpManager::KillFocus();
    BringToFront(0);
    buttonDown = true;
    downX = px;
    downY = py;
    for (GenericGumpElement* top = parsed.first; top; top = top->next) {
        GenericGumpElement* e = Hit(top, px, py);
        if (!e) continue;
        if (e->type == GenericGumpElement::Button) {
            e->state = 1;
            pressedElement = e;
            Redraw(StateArea(e));
        } else if (e->type == GenericGumpElement::CheckBox || e->type == GenericGumpElement::Radio) {
            pressedElement = e;
        } else if (e->type == GenericGumpElement::TextEntry) {
            CGumpManager::KillFocus();
            CGumpManager::SetFocus(this);
            e->state = 1;
            focusedEntry = e;
            Redraw(StateArea(e));
        }
    }
    EndEvent(outer);
}

void GenericGump::OnLButtonUp(int px, int py) {
    const bool outer = BeginEvent();
    buttonDown = false;
    for (GenericGumpElement* top = parsed.first; top; top = top->next) {
        GenericGumpElement* e = Hit(top, downX, downY);
        if (!e) continue;
        pressedElement = nullptr;
        const bool inside = px >= e->x && px < e->x + e->width && py >= e->y && py < e->y + e->height;
        if (e->type == GenericGumpElement::Button) {
            if (inside && (e->buttonFlags & 1)) {
                ReplyAndClose(uint32_t(e->replyId));
                return;  // the gump is gone: nothing left to draw
            }
            const bool turns = inside && (e->buttonFlags & 2);
            if (turns) (e->parent ? e->parent->childPage : currentPage) = e->param;
            e->state = 0;
            if (turns) Redraw();
            else Redraw(StateArea(e));
        } else if (e->type == GenericGumpElement::CheckBox && inside) {
            e->state = !e->state;
            Redraw(StateArea(e));
        } else if (e->type == GenericGumpElement::Radio && inside && !e->state) {
            ClipRect changed = StateArea(e);
            for (GenericGumpElement* s = e->parent ? e->parent->firstChild : parsed.first; s; s = s->next)
                if (s->type == GenericGumpElement::Radio && s->state) {
                    s->state = 0;
                    changed = Join(changed, StateArea(s));
                }
            e->state = 1;
            Redraw(changed);
        }
    }
    EndEvent(outer);
    MouseManager::SetCapture(nullptr);
}

void GenericGump::OnRButtonUp(int, int) {
    MouseManager::SetCapture(nullptr);
    if (closable) ReplyAndClose(0);
}

void GenericGump::OnDrag(int px, int py) {
    if (movable && buttonDown && !pressedElement) MoveBy(px - downX, py - downY, 1);
}

void GenericGump::OnChar(int code) {
    const bool outer = BeginEvent();
    ApplyKey(code);
    EndEvent(outer);
}

void GenericGump::ApplyKey(int code) {
    GenericGumpElement* e = focusedEntry;
    if (!e) return;
    if (code == 8 || code == 0xE02E) {
        if (!e->text.empty()) {
            e->text.pop_back();
            e->prepared = false;
            Redraw(RectOf(e));
        }
    } else if (code == 9 || (code >= 0xE023 && code <= 0xE028)) {
    } else if (code == 13 || code == 27) {
        CGumpManager::KillFocus();
    } else if (code > 0 && code < 0xE000 && (code == ' ' || UnicodeCharExists(uint16_t(code)))) {
        if (e->text.size() < GenericGumpLayout::kMaxEntryUnits) {
            e->text.push_back(char16_t(code));
            e->prepared = false;
            Redraw(RectOf(e));
        }
    }
}

void GenericGump::OnKillFocus() {
    if (!focusedEntry) return;
    const bool outer = BeginEvent();
    GenericGumpElement* e = focusedEntry;
    e->state = 0;
    focusedEntry = nullptr;
    Redraw(RectOf(e));
    EndEvent(outer);
}

void GenericGump::SendReply(uint32_t buttonId) {
    if (serial == 0) return;
    const std::vector<uint8_t> reply = BuildGenericGumpResponse(serial, gumpTypeId, buttonId, parsed.first);
    uint8_t packet[PacketBuffer::kMaxPacket];
    PacketBuffer::Begin(packet, reply[0]);
    PacketBuffer::PutBytes(packet, reply.data() + 3, reply.size() - 3);
    PacketManager::Send(packet);  // sends nothing without a connection
}

void GenericGump::ReplyAndClose(uint32_t buttonId) {
    SendReply(buttonId);
    delete this;
}
