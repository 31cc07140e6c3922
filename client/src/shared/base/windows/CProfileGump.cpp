/*
 * Shows a character's profile in a scrolling window, lets the player edit their own text and
 * exchanges it with the server. An incoming packet is decoded into a title and two texts, and a
 * window is made unless one with the same serial is open. Input handlers change the text, cursor
 * or scroll offset and then call Render, which breaks the texts into lines, settles the offset and
 * paints into frame 0. What was drawn is remembered so that the next render can repaint just the
 * rows that differ; a replaced bitmap therefore needs RenderWhole.
 */
#include "windows/CProfileGump.h"

#include <algorithm>
#include <cstring>

#include "core/CApp.h"
#include "core/MemoryManager.h"
#include "core/NVReport.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CThumbGump.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "net/CClientSock.h"
#include "net/ForwardedHandlers.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "platform/Platform.h"
#include "render/SpanOps.h"
#include "render/UnicodeFont.h"
#include "windows/ScrollWindow.h"
#include "windows/Skills.h"

namespace {
using namespace scrollwindow;
constexpr int kMinimizedArt = 2516;
constexpr int kTitleColour = 0x0860;
constexpr int kProfileFont = 1;
constexpr uint8_t kProfilePacket = 0xB8;

// Takes a 5-5-5 colour to the display's format. For 5-6-5 the red and green fields move up one bit
// while blue stays: 0x0860 becomes 0x10C0. Black comes out as 1, because 0 is the transparent
// value in the art drawn here.
uint16_t DisplayColour(int c15) {
    uint16_t c = static_cast<uint16_t>(c15 & 0x7FFF);
    if (CApp::use565) c = static_cast<uint16_t>(((c >> 5) << 6) | (c & 0x1F));
    return c ? c : 1;
}

// Copies at most kTextUnits - 1 units and the terminator.
void CopyUnits(uint16_t* to, const uint16_t* from) {
    int n = 0;
    // A null source stops the loop at once and leaves an empty text.
    for (; from && n < CProfileGump::kTextUnits - 1 && from[n]; ++n) to[n] = from[n];
    to[n] = 0;
}

// The caret drawn after the edited text.
constexpr uint16_t kCaret[] = {'_', 0};
}  // namespace

// Keeps its own copies of the texts, cut to the arrays, so the caller's buffers may go away
// afterwards. The window puts itself on the gump list at the end, after its children are attached
// and a first picture exists.
CProfileGump::CProfileGump(const char* titleText, const uint16_t* staticIn, const uint16_t* profileIn, int own,
                           uint32_t who)
    : CGump(170, 90, nullptr, nullptr, 2, 0, 0), isOwn(own ? 1 : 0), serial(who) {
    name = "profile gump";
    int w = 0, h = 0;
    GetGumpArtSize(kScrollArt, &w, &h);
    width = w;
    height = 300;
    pitch = w;
    int n = 0;
    // Going through unsigned char keeps 8-bit letters positive: 0xE9 becomes 0x00E9 and not 0xFFE9
    // where char is signed.
    for (; titleText && n < kTextUnits - 1 && titleText[n]; ++n) title[n] = static_cast<unsigned char>(titleText[n]);
    title[n] = 0;
    CopyUnits(staticText, staticIn);
    CopyUnits(staticAsReceived, staticIn);
    CopyUnits(profileText, profileIn);
    // The untouched copy against which the destructor decides whether anything was edited.
    CopyUnits(profileAsReceived, profileIn);
    editText = profileText;
    cursor = TextLength(profileText);
    MakeFrames(*this, kMinimizedArt);
    thumb = NewThumb(height);
    CGumpManager::AddGump(thumb, this);
    CGumpManager::AddGump(NewMinimizeButton(), this);
    CGumpManager::AddGump(NewResizeButton(height), this);
    Render();
    CGumpManager::AddGump(this, nullptr);
}

// The comparison covers the whole arrays, not just the text. That works because both start zeroed
// and each edit in OnChar moves the terminator along with the tail, so typing a letter and
// deleting it again leaves the arrays equal and nothing is sent.
CProfileGump::~CProfileGump() {
    // A changed profile of the player's own goes back when there is a connection to take it.
    if (!pClientSock || !isOwn || std::memcmp(profileText, profileAsReceived, sizeof profileText) == 0) return;
    const int n = TextLength(profileText);
    uint8_t packet[PacketBuffer::kMaxPacket];
    PacketBuffer::Begin(packet, kProfilePacket);
    // 1 marks an update; BuildProfileRequest writes 0 in the same place to ask for a profile.
    PacketBuffer::PutByte(packet, 1);
    PacketBuffer::PutInt32(packet, serial);
    PacketBuffer::PutInt16(packet, 1);
    // The count goes ahead of the text, which is sent without its terminator.
    PacketBuffer::PutInt16(packet, uint16_t(n));
    for (int i = 0; i < n; ++i) PacketBuffer::PutInt16(packet, profileText[i]);
    pClientSock->SendPacket(packet);
}

int CProfileGump::TextLength(const uint16_t* text) const {
    int n = 0;
    while (n < kTextUnits && text[n]) ++n;
    return n;
}

// ---------------------------------------------------------------- painting

void DrawHorizontalBar(int baseArt, const ClipRect& clip, int x, int y, int length, int middleOffset, BMP* bitmap) {
    if (!bitmap) return;
    uint16_t* px = bitmap->pixels();
    const int W = bitmap->width, H = bitmap->height;
    int lw = 0, lh = 0, mw = 0, mh = 0, rw = 0, rh = 0;
    GetGumpArtSize(baseArt, &lw, &lh);
    GetGumpArtSize(baseArt + 1, &mw, &mh);
    GetGumpArtSize(baseArt + 2, &rw, &rh);
    DrawGumpArtClipped(SpanCopyTransparent, baseArt, clip, x, y, px, W, H);
    // A middle piece of width 0 would never advance mx, so the loop is skipped for it.
    if (mw > 0)
        for (int mx = x + lw; mx < x + length - rw; mx += mw)
            DrawGumpArtClipped(SpanCopyTransparent, baseArt + 1, clip, mx, y + middleOffset, px, W, H);
    // Drawn after the middle pieces because the last of them may run past x + length - rw; the
    // right piece then covers the overlap.
    DrawGumpArtClipped(SpanCopyTransparent, baseArt + 2, clip, x + length - rw, y, px, W, H);
}

// Sets the font for measuring as well as drawing and puts the caller's font back at the end, since
// the font is shared state of the text renderer.
void CProfileGump::Render() {
    const int saved = UnicodeGetFont();
    UnicodeSetFont(kProfileFont);
    // A render that moves the scroll offset starts again; twice is enough to settle, the
    // bound keeps a text that never fits from looping.
    for (int pass = 0; pass < 4; ++pass) {
        bool again = false;
        // The fourth pass is told to draw even if it moved the offset again, so running out of
        // passes still leaves a picture.
        RenderOnce(again, pass == 3);
        if (!again) break;
    }
    UnicodeSetFont(saved);
}

void CProfileGump::RenderWhole() {
    // A record that is not valid can't equal the new one in RenderOnce, which forces the full
    // repaint.
    drawn.valid = false;
    Render();
}

// Brings a cached layout up to date with a text. It returns early when text, width and font
// settings are unchanged; otherwise it finds the first differing unit and has the lines rebroken
// from there. Callers must set the font first, because the settings in force are part of the cache
// key.
void CProfileGump::Lay(Layout& layout, const uint16_t* text, int width) {
    int n = 0;
    while (n < kTextUnits && text[n]) ++n;
    const int font = UnicodeGetFont(), style = UnicodeGetStyle(), space = UnicodeGetSpaceWidth();
    const int aa = UnicodeGetAntiAlias();
    const uint32_t generation = UnicodeFontGeneration();
    const bool sameFont = layout.width == width && layout.font == font && layout.style == style &&
                          layout.spaceWidth == space && layout.antiAlias == aa && layout.fontGeneration == generation;
    // The stored text carries its terminator, hence n + 1. A layout never filled fails this test
    // even for an empty text.
    if (sameFont && layout.text.size() == size_t(n) + 1 && std::equal(text, text + n, layout.text.begin())) return;
    // A key changes the text from one place on: the lines before it stay as they were broken.
    int firstChanged = 0;
    if (sameFont) {
        // sameFont means an earlier call filled the layout, so its text holds at least the
        // terminator and size() - 1 is not negative.
        const int common = std::min(int(layout.text.size()) - 1, n);
        while (firstChanged < common && layout.text[size_t(firstChanged)] == text[firstChanged]) ++firstChanged;
    } else {
        // Lines broken at another width or in another font are of no use, so nothing is kept and
        // firstChanged stays 0.
        layout.lines.clear();
    }
    layout.text.assign(text, text + n);
    layout.text.push_back(0);
    layout.width = width;
    layout.font = font;
    layout.style = style;
    layout.spaceWidth = space;
    layout.antiAlias = aa;
    layout.fontGeneration = generation;
    const size_t kept = UnicodeRewrapLines(layout.text.data(), width, layout.lines, firstChanged);
    // Resizing leaves the reach of the kept lines in place; the loop measures the rebroken ones.
    layout.reachTop.resize(layout.lines.size());
    layout.reachBottom.resize(layout.lines.size());
    for (size_t i = kept; i < layout.lines.size(); ++i)
        UnicodeLineReach(text + layout.lines[i].start, layout.lines[i].count, &layout.reachTop[i],
                         &layout.reachBottom[i]);
    // An empty text takes no height, whatever lines the breaking returned.
    layout.height = n ? kUnicodeLineHeight * int(layout.lines.size()) : 0;
    // RenderOnce compares this number to notice a changed title or static text without comparing
    // the texts themselves.
    ++layout.serial;
}

void CProfileGump::PaintLines(const Layout& layout, int x, int y, uint16_t colour, const ClipRect& clip) {
    BMP* bmp = frames[0].pBMP;
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const int top = y + kUnicodeLineHeight * int(i);
        // A line whose glyphs cannot reach the rows drawn leaves no pixel there.
        if (top + layout.reachBottom[i] <= clip.top || top + layout.reachTop[i] >= clip.bottom) continue;
        UnicodeDrawStringN(bmp->pixels(), bmp->width, layout.text.data() + layout.lines[i].start,
                           layout.lines[i].count, x, top, colour, clip);
    }
}

void CProfileGump::Paint(const Placement& at, int top, int bottom) {
    BMP* bmp = frames[0].pBMP;
    // The visible rows run from 60 to height - 70, so a window 300 high shows rows 60 to 229,
    // narrowed further to the band asked for. The title gets narrower columns than the rest,
    // matching the width - 160 it was broken at.
    ClipRect clip{90, std::max(60, top), width - 70, std::min(height - 70, bottom)};
    // A changed line that is scrolled out of view ends here with nothing painted.
    if (clip.top >= clip.bottom) return;
    PaintLines(titleLayout, 90, 56 - scrollOffset, DisplayColour(kTitleColour), clip);
    clip.left = 40;
    clip.right = width;
    DrawHorizontalBar(92, clip, 40, at.barY, width - 85, 0, bmp);
    const uint16_t profileColour = DisplayColour(CApp::profileColor2);
    PaintLines(profileLayout, 40, at.textY, profileColour, clip);
    if (editing) {
        UnicodeDrawString(bmp->pixels(), bmp->width, kCaret, 40 + at.caretX, at.textY + at.caretY, profileColour, clip);
    }
    if (staticText[0]) {
        // The static text follows the profile text, so its place depends on the profile's height
        // and on the room the caret needs.
        const int y = at.textY + at.textHeight;
        DrawHorizontalBar(95, clip, 40, y, width - 85, 9, bmp);
        PaintLines(staticLayout, 40, y + 26, DisplayColour(CApp::profileColor1), clip);
    }
}

// Lays out the texts, works out where they stand at the current scroll offset and corrects that
// offset if needed. If it moved, the pass ends without drawing and sets again, unless it is the
// last. Otherwise it repaints either the changed rows or the whole window.
void CProfileGump::RenderOnce(bool& again, bool last) {
    ++renders;
    BMP* bmp = frames ? frames[0].pBMP : nullptr;
    if (!bmp) return;
    Lay(titleLayout, title, width - 160);
    Lay(profileLayout, profileText, width - 90);
    Lay(staticLayout, staticText, width - 90);
    Placement at;
    at.barY = titleLayout.height - scrollOffset + 30;
    at.textY = at.barY + 44;
    at.textHeight = profileLayout.height;
    if (editing) {
        UnicodeWrapEndXY(cursor, profileText, profileLayout.lines, &at.caretX, &at.caretY);
        // The caret can stand below the last line or in an empty text of height 0, and its row
        // still has to count as text.
        at.textHeight = std::max(at.textHeight, at.caretY + kUnicodeLineHeight);
        // While editing, the end of the profile text is kept above the bottom margin. In a window
        // 300 high the text may end at row 230; if it ends at 250 the offset grows by 20 and the
        // next pass finds it at 230.
        const int overflow = at.textY + at.textHeight - (height - 70);
        if (overflow > 0) {
            scrollOffset += overflow;
            again = true;
        }
    }
    if (!again) {
        int bottom = at.textY + at.textHeight;
        if (staticText[0]) bottom += staticLayout.height + 26;
        // bottom already has the offset taken off, so adding it back makes the limit independent
        // of the current scroll. With height 300, a title 20 high, a profile 200 high and no
        // static text, bottom is 294 at offset 0 and maxScroll is 74. The overflow rule above
        // stops at 64 there, so the two corrections don't pull against each other.
        maxScroll = std::max(0, bottom + scrollOffset - height + 80);
        if (scrollOffset > maxScroll) {
            scrollOffset = maxScroll;
            again = true;
        }
    }
    // A pass that moved the view is drawn again by the next one.
    if (again && !last) return;

    // Records everything that decides the picture apart from the profile's own text, which is
    // compared line by line below. Anything new that affects the painting must be added here, or a
    // partial render would leave stale rows.
    Drawn now;
    now.valid = true;
    now.width = bmp->width;
    now.height = bmp->height;
    now.topY = TopUnderMinimize();
    now.use565 = CApp::use565 ? 1 : 0;
    now.scrollOffset = scrollOffset;
    now.editing = editing;
    now.titleSerial = titleLayout.serial;
    now.staticSerial = staticLayout.serial;
    now.fontGeneration = UnicodeFontGeneration();
    now.font = UnicodeGetFont();
    now.style = UnicodeGetStyle();
    now.spaceWidth = UnicodeGetSpaceWidth();
    now.antiAlias = UnicodeGetAntiAlias();
    now.titleColour = DisplayColour(kTitleColour);
    now.profileColour = DisplayColour(CApp::profileColor2);
    now.staticColour = DisplayColour(CApp::profileColor1);
    now.at = at;

    // The old record with the new caret place put in: if it equals now, nothing but the caret and
    // the profile's lines can have changed. A key that changes textHeight fails this test, since
    // the static text below then moves.
    Drawn sameButCaret = drawn;
    sameButCaret.at.caretX = at.caretX;
    sameButCaret.at.caretY = at.caretY;
    std::vector<std::pair<int, int>> bands;
    if (sameButCaret == now) {
        auto add = [&](int top, int from, int to) {
            if (from < to) bands.emplace_back(top + from, top + to);
        };
        // The line counts can differ although textHeight is equal, because the caret's row may
        // already have held the room.
        const size_t n = std::max(drawnProfile.lines.size(), profileLayout.lines.size());
        for (size_t i = 0; i < n; ++i) {
            const int top = at.textY + kUnicodeLineHeight * int(i);
            const bool inOld = i < drawnProfile.lines.size(), inNew = i < profileLayout.lines.size();
            if (inOld && inNew) {
                const UnicodeWrapLine &a = drawnProfile.lines[i], &b = profileLayout.lines[i];
                const auto from = drawnProfile.text.begin() + a.start, to = profileLayout.text.begin() + b.start;
                if (a.count == b.count && std::equal(from, from + a.count, to)) continue;
            }
            // The old reach has to be wiped and the new one drawn, and they may differ, so both go
            // in.
            if (inOld) add(top, drawnProfile.reachTop[i], drawnProfile.reachBottom[i]);
            if (inNew) add(top, profileLayout.reachTop[i], profileLayout.reachBottom[i]);
        }
        // Both caret places are needed: one to remove it, one to show it. The editing flag is
        // equal in both records, so the old place did hold a caret.
        if (editing && (drawn.at.caretX != at.caretX || drawn.at.caretY != at.caretY)) {
            int from = 0, to = 0;
            UnicodeLineReach(kCaret, 1, &from, &to);
            add(at.textY + drawn.at.caretY, from, to);
            add(at.textY + at.caretY, from, to);
        }
        // Sorting by top lets the loop below join bands that touch or overlap: 100 to 118 and 112
        // to 130 become 100 to 130, restored and painted once.
        std::sort(bands.begin(), bands.end());
    }
    // With no bands the result is true and nothing is painted, as when a render finds the picture
    // unchanged.
    const bool partial = sameButCaret == now && [&] {
        for (size_t i = 0; i < bands.size(); ++i) {
            int top = bands[i].first, bottom = bands[i].second;
            while (i + 1 < bands.size() && bands[i + 1].first <= bottom) bottom = std::max(bottom, bands[++i].second);
            // If the background can't be restored, the partial attempt is given up and the full
            // paint below covers whatever bands were already done.
            if (!RestoreScrollRows(bmp, now.topY, scroll, top, bottom)) return false;
            Paint(at, top, bottom);
        }
        return true;
    }();
    if (partial) {
        ++partialRenders;
    } else {
        PaintScroll(bmp, now.topY, scroll);
        Paint(at, 0, height);
    }
    // Both records describe the bitmap as it now stands and must be updated together, since the
    // next render compares against the pair.
    drawn = now;
    drawnProfile = profileLayout;
}

void CProfileGump::Draw(const ClipRect& dirty) {
    ShowForm(*this);
    CGump::Draw(dirty);
}

// The whole rectangle of the current frame counts as a hit, see-through pixels included.
bool CProfileGump::HitTest(int px, int py) {
    const BMP* bmp = frames && frames[curFrame].pBMP ? frames[curFrame].pBMP : nullptr;
    return bmp && px >= 0 && py >= 0 && px < bmp->width && py < bmp->height;
}

// ---------------------------------------------------------------- input

void CProfileGump::OnLButtonDown(int px, int py) {
    pressX = px;
    pressY = py;
    buttonDown = 1;
    BringToFront(1);
    // 1 means one press is remembered, 2 that a second followed. The time is judged at release,
    // from the first press on; a second click that comes too late resets the state to 0, so the
    // next press starts a new pair.
    if (clickState == 1) {
        clickState = 2;
    } else {
        clickState = 1;
        firstClickTick = CApp::TickCount();
    }
}

void CProfileGump::OnLButtonUp(int, int) {
    buttonDown = 0;
    const bool doubleClick = clickState == 2 && CApp::TickCount() - firstClickTick <= nvplatform::DoubleClickTime();
    if (clickState == 2) clickState = 0;
    if (doubleClick && minimized) {
        Restore();
    } else if (!minimized && isOwn && !editing) {
        // The focus is moved before editing is set, because losing the focus ends an edit.
        CGumpManager::KillFocus();
        CGumpManager::SetFocus(this);
        editing = 1;
        // Editing starts at the end of the text, wherever the click landed.
        cursor = TextLength(profileText);
        Render();
    }
    MouseManager::SetCapture(nullptr);
}

void CProfileGump::OnDrag(int px, int py) {
    // The coordinates are relative to the window, so the distance from the press point is the move
    // still to be made and pressX and pressY stay as they are.
    if (buttonDown && (px != pressX || py != pressY)) MoveBy(px - pressX, py - pressY, 1);
}

void CProfileGump::OnThumbMove(int position, int range, CGump*) {
    if (range <= 0) return;
    // Scales the thumb's place to the scroll range: position 50 of 200 with maxScroll 74 gives 18.
    // The product is taken in 64 bits so that it can't overflow.
    const int offset = int((long long)position * maxScroll / range);
    if (offset == scrollOffset) return;
    scrollOffset = offset;
    Render();
}

void CProfileGump::StopEditing() {
    if (!editing) return;
    editing = 0;
    // Removes the caret; the changed editing flag makes this a full repaint.
    Render();
}

// Applies one key or character to the text at the cursor and renders. Codes from 0xE000 up act as
// keys and are refused as text; keys that can do nothing, such as deleting at the end, return
// without a render.
void CProfileGump::OnChar(int code) {
    if (!editing) return;
    const int n = TextLength(editText);
    switch (code) {
    case 8:
        if (cursor < 1) return;
        --cursor;
        // With the cursor already moved back, n - cursor units are the tail and its terminator:
        // deleting the last of 5 characters moves just the terminator.
        std::memmove(editText + cursor, editText + cursor + 1, size_t(n - cursor) * sizeof(uint16_t));
        break;
    case 9: return;
    case 27:
        CGumpManager::KillFocus();  // stops editing
        return;
    case 0xE023:
    case 0xE028: cursor = n; break;
    case 0xE024:
    case 0xE026: cursor = 0; break;
    case 0xE025: cursor = std::max(cursor - 1, 0); break;
    case 0xE027: cursor = std::min(cursor + 1, n); break;
    case 0xE02E:
        if (cursor >= n) return;
        std::memmove(editText + cursor, editText + cursor + 1, size_t(n - cursor) * sizeof(uint16_t));
        break;
    default: {
        // A line break (13) and a space are taken without asking whether the font has a glyph for
        // them.
        if (code != 13 && (code <= 0 || code >= 0xE000 || (code != ' ' && !UnicodeCharExists(uint16_t(code))))) return;
        // The limit holds however the text comes in, typed or pasted one character at a time.
        if (n >= kMaxProfileChars) return;
        cursor = std::clamp(cursor, 0, n);
        // The + 1 takes the terminator along. n is below 511 here, so the longer text fits easily
        // in the 1024 units.
        std::memmove(editText + cursor + 1, editText + cursor, size_t(n - cursor + 1) * sizeof(uint16_t));
        editText[cursor++] = uint16_t(code);
        break;
    }
    }
    Render();
}

// The new bitmap holds no picture yet. An ordinary Render could find the same sizes in its record
// and repaint nothing, hence RenderWhole.
void CProfileGump::Resize(int newWidth, int newHeight, int) {
    FollowResize(*this, thumb, nullptr, newWidth, newHeight);
    height = newHeight;
    if (frames) {
        FreeBMP(frames[0].pBMP);
        frames[0].pBMP = CreateBMP(width, newHeight);
    }
    RenderWhole();
}

// ---------------------------------------------------------------- packets

void BuildProfileRequest(uint8_t* packet, uint32_t serial) {
    PacketBuffer::Begin(packet, kProfilePacket);
    PacketBuffer::PutByte(packet, 0);
    PacketBuffer::PutInt32(packet, serial);
}

void HandleProfilePacket(uint8_t* packet, int length) {
    // id, length, serial, title (8-bit, zero-ended), static text and profile text (UTF-16
    // big-endian, zero-ended). A text cut by the packet's end or longer than its window's
    // field is taken as far as it goes, with a report.
    if (!packet || length < 7) {
        NVReport::warning("HandleProfilePacket: a profile of %d bytes is too short; dropped.\n", length);
        return;
    }
    const uint32_t serial = uint32_t(packet[3]) << 24 | uint32_t(packet[4]) << 16 | uint32_t(packet[5]) << 8 | packet[6];
    int at = 7;
    bool clipped = false;
    char title[CProfileGump::kTextUnits] = {};
    int n = 0;
    // The scan goes on to the title's terminator even when the field is full, so that the next
    // text is read from its right place.
    for (; at < length && packet[at]; ++at)
        if (n < CProfileGump::kTextUnits - 1) title[n++] = char(packet[at]);
        else clipped = true;
    if (at >= length) clipped = true;
    ++at;
    uint16_t texts[2][CProfileGump::kTextUnits] = {};
    for (auto& text : texts) {
        int k = 0;
        // Both bytes of a unit must lie inside the packet; an odd last byte is left out.
        for (; at + 1 < length; at += 2) {
            const uint16_t unit = uint16_t(packet[at] << 8 | packet[at + 1]);
            if (unit == 0) break;
            if (k < CProfileGump::kTextUnits - 1) text[k++] = unit;
            else clipped = true;
        }
        if (at + 1 >= length) clipped = true;
        // Steps over the terminator. After a text that ran off the end it moves further out, so
        // the following text comes out empty.
        at += 2;
    }
    if (clipped)
        NVReport::warning("HandleProfilePacket: the profile of %08X has a text past its end or its field; it is "
                          "cut.\n", serial);
    // A window already open for this serial stays as it is and the packet is dropped, which keeps
    // an edit in progress from being replaced.
    for (CGump* g = CGumpManager::firstGump; g; g = g->next)
        if (MemoryManager::isLive(g) && g->IsProfileGump() && static_cast<CProfileGump*>(g)->serial == serial) return;
    // The pointer is not kept: the constructor puts the window on the gump list.
    new CProfileGump(title, texts[0], texts[1], serial == CApp::playerSerial, serial);
}
