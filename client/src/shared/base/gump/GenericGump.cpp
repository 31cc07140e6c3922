#include "gump/GenericGump.h"

#include <algorithm>
#include <cstring>

#include "core/CApp.h"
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

// A bitmap at least w x h, keeping the pixels it had.
BMP* Grow(BMP* old, int w, int h) {
    const int nw = std::max<int>(old ? old->width : 1, w), nh = std::max<int>(old ? old->height : 1, h);
    if (old && nw == old->width && nh == old->height) return old;
    BMP* grown = CreateBMP(nw, nh);
    if (!grown) return old;
    if (old) {
        for (int row = 0; row < old->height; ++row)
            std::memcpy(grown->pixels() + size_t(row) * nw, old->pixels() + size_t(row) * old->width,
                        size_t(old->width) * 2);
        FreeBMP(old);
    }
    return grown;
}

uint16_t To565(uint16_t p) { return CApp::use565 ? uint16_t(((p & 0xFFE0) << 1) | (p & 0x1F)) : p; }

// Copies the non-zero pixels of a w x h scratch image to (x, y) of the bitmap.
void CopyOpaque(const uint16_t* src, int w, int h, int x, int y, BMP* bmp, bool convert) {
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            const uint16_t p = src[size_t(r) * w + c];
            const int tx = x + c, ty = y + r;
            if (p && tx >= 0 && ty >= 0 && tx < bmp->width && ty < bmp->height)
                bmp->pixels()[size_t(ty) * bmp->width + tx] = convert ? To565(p) : p;
        }
}

}  // namespace

GenericGumpLayout::Measures GenericGump::RealMeasures() {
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
    return m;
}

GenericGump::GenericGump(int px, int py, const char* text, const uint16_t* const* in, int count, uint32_t s,
                         uint32_t type)
    : CGump(px, py, nullptr, nullptr, 1, 1, 1), serial(s), gumpTypeId(type), layout(text ? text : "") {
    name = "generic gump";
    normalX = minimizedX = x;
    normalY = minimizedY = y;
    for (int i = 0; in && i < count; ++i) {
        std::u16string line;
        for (const uint16_t* u = in[i]; u && *u; ++u) line.push_back(char16_t(*u));
        lines.push_back(std::move(line));
    }
    parsed.Parse(layout.c_str(), lines, RealMeasures());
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

void GenericGump::DrawElement(GenericGumpElement* e, BMP*& bmp) {
    if (!Visible(e)) return;
    if (e->type != GenericGumpElement::Group) {
        bmp = Grow(bmp, e->x + e->width, e->y + e->height);
        if (!bmp) return;
        switch (e->type) {
        case GenericGumpElement::GumpPic:
        case GenericGumpElement::Button:
        case GenericGumpElement::CheckBox:
        case GenericGumpElement::Radio:
            DrawGumpArt(SpanCopyTransparent, e->state ? e->secondArt : e->art, e->x, e->y, bmp->pixels(), bmp->width,
                        bmp->height);
            break;
        case GenericGumpElement::TilePic:
            if (e->width > 0 && e->height > 0)
                if (BMP* scratch = CreateBMP(e->width, e->height)) {
                    if (const ArtEntry* art = GetArt(e->art + 0x4000)) {
                        SetBlitTarget(scratch->pixels(), e->width);
                        BlitArtClipped(SpanCopy, art, ClipRect{0, 0, e->width, e->height}, 0, 0);
                    }
                    CopyOpaque(scratch->pixels(), e->width, e->height, e->x, e->y, bmp, true);
                    FreeBMP(scratch);
                }
            break;
        case GenericGumpElement::ResizePic:
            if (e->width > 0 && e->height > 0)
                if (BMP* scratch = CreateBMP(e->width, e->height)) {
                    DrawResizePic(e->art, scratch, 1);
                    CopyOpaque(scratch->pixels(), e->width, e->height, e->x, e->y, bmp, false);
                    FreeBMP(scratch);
                }
            break;
        default: {  // the three kinds of text
            if (e->width <= 0 || e->height <= 0) break;
            BMP* scratch = CreateBMP(e->width, e->height);
            if (!scratch) break;
            std::vector<uint16_t> units(e->text.begin(), e->text.end());
            if (e->type == GenericGumpElement::TextEntry && e->state) units.push_back(u'_');
            units.push_back(0);
            if (e->type == GenericGumpElement::CroppedText && UnicodeGetStringWidth(units.data()) > e->width) {
                static const uint16_t dots[] = {'.', '.', '.', 0};
                const int dotsWidth = UnicodeGetStringWidth(dots);
                size_t n = units.size() - 1;
                while (n > 0 && UnicodeGetStringWidthN(int(n), units.data()) + dotsWidth >= e->width) --n;
                units.resize(n);
                units.insert(units.end(), dots, dots + 4);
            }
            const int hue = e->art > 0 && e->art <= HueManager::kHueCount ? e->art - 1 : -1;
            const uint16_t colour = hue >= 0 ? HueManager::hueTable[hue].colors[30] : 0x7FFF;
            UnicodeDrawString(scratch->pixels(), e->width, units.data(), 1, 1, colour ? colour : 0x7FFF,
                              ClipRect{0, 0, e->width, e->height});
            // a dark outline around the glyphs
            std::vector<uint16_t> src(scratch->pixels(), scratch->pixels() + scratch->pixelCount());
            for (int r = 0; r < e->height; ++r)
                for (int c = 0; c < e->width; ++c) {
                    if (src[size_t(r) * e->width + c]) continue;
                    bool near = false;
                    for (int dy = -1; dy <= 1 && !near; ++dy)
                        for (int dx = -1; dx <= 1 && !near; ++dx) {
                            const int rr = r + dy, cc = c + dx;
                            near = rr >= 0 && cc >= 0 && rr < e->height && cc < e->width &&
                                   src[size_t(rr) * e->width + cc];
                        }
                    if (near) scratch->pixels()[size_t(r) * e->width + c] = 1;
                }
            CopyOpaque(scratch->pixels(), e->width, e->height, e->x, e->y, bmp, true);
            FreeBMP(scratch);
        }
        }
    }
    for (GenericGumpElement* c = e->firstChild; c; c = c->next) DrawElement(c, bmp);
}

void GenericGump::Redraw() {
    if (!frames) return;
    BMP* bmp = CreateBMP(1, 1);
    for (GenericGumpElement* e = parsed.first; e && bmp; e = e->next) DrawElement(e, bmp);
    if (!bmp) return;
    if (frames[0].pBMP) FreeBMP(frames[0].pBMP);
    frames[0].pBMP = bmp;
    ClipRect before = ScreenRect();
    width = pitch = bmp->width;
    height = bmp->height;
    DirtyRect(before);
    DirtyRect(ScreenRect());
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

void GenericGump::OnLButtonDown(int px, int py) {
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
            Redraw();
        } else if (e->type == GenericGumpElement::CheckBox || e->type == GenericGumpElement::Radio) {
            pressedElement = e;
        } else if (e->type == GenericGumpElement::TextEntry) {
            CGumpManager::KillFocus();
            CGumpManager::SetFocus(this);
            e->state = 1;
            focusedEntry = e;
            Redraw();
        }
    }
}

void GenericGump::OnLButtonUp(int px, int py) {
    buttonDown = false;
    for (GenericGumpElement* top = parsed.first; top; top = top->next) {
        GenericGumpElement* e = Hit(top, downX, downY);
        if (!e) continue;
        pressedElement = nullptr;
        const bool inside = px >= e->x && px < e->x + e->width && py >= e->y && py < e->y + e->height;
        if (e->type == GenericGumpElement::Button) {
            if (inside && (e->buttonFlags & 1)) {
                ReplyAndClose(uint32_t(e->replyId));
                return;
            }
            if (inside && (e->buttonFlags & 2)) (e->parent ? e->parent->childPage : currentPage) = e->param;
            e->state = 0;
            Redraw();
        } else if (e->type == GenericGumpElement::CheckBox && inside) {
            e->state = !e->state;
            Redraw();
        } else if (e->type == GenericGumpElement::Radio && inside && !e->state) {
            for (GenericGumpElement* s = e->parent ? e->parent->firstChild : parsed.first; s; s = s->next)
                if (s->type == GenericGumpElement::Radio) s->state = 0;
            e->state = 1;
            Redraw();
        }
    }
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
    GenericGumpElement* e = focusedEntry;
    if (!e) return;
    if (code == 8 || code == 0xE02E) {
        if (!e->text.empty()) {
            e->text.pop_back();
            Redraw();
        }
    } else if (code == 9 || (code >= 0xE023 && code <= 0xE028)) {
    } else if (code == 13 || code == 27) {
        CGumpManager::KillFocus();
    } else if (code > 0 && code < 0xE000 && (code == ' ' || UnicodeCharExists(uint16_t(code)))) {
        if (e->text.size() < GenericGumpLayout::kMaxEntryUnits) {
            e->text.push_back(char16_t(code));
            Redraw();
        }
    }
}

void GenericGump::OnKillFocus() {
    if (!focusedEntry) return;
    focusedEntry->state = 0;
    focusedEntry = nullptr;
    Redraw();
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
