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

uint16_t DisplayColour(int c15) {
    uint16_t c = static_cast<uint16_t>(c15 & 0x7FFF);
    if (CApp::use565) c = static_cast<uint16_t>(((c >> 5) << 6) | (c & 0x1F));
    return c ? c : 1;
}

// Copies at most kTextUnits - 1 units and the terminator.
void CopyUnits(uint16_t* to, const uint16_t* from) {
    int n = 0;
    for (; from && n < CProfileGump::kTextUnits - 1 && from[n]; ++n) to[n] = from[n];
    to[n] = 0;
}

int WrappedHeight(const uint16_t* text, int width) {
    if (!text[0]) return 0;
    int widest = 0, h = 0, base = 0;
    UnicodeCalcInfoWrap(text, width, &widest, &h, &base);
    return h;
}
}  // namespace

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
    for (; titleText && n < kTextUnits - 1 && titleText[n]; ++n) title[n] = static_cast<unsigned char>(titleText[n]);
    title[n] = 0;
    CopyUnits(staticText, staticIn);
    CopyUnits(staticAsReceived, staticIn);
    CopyUnits(profileText, profileIn);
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

CProfileGump::~CProfileGump() {
    // A changed profile of the player's own goes back when there is a connection to take it.
    if (!pClientSock || !isOwn || std::memcmp(profileText, profileAsReceived, sizeof profileText) == 0) return;
    const int n = TextLength(profileText);
    uint8_t packet[PacketBuffer::kMaxPacket];
    PacketBuffer::Begin(packet, kProfilePacket);
    PacketBuffer::PutByte(packet, 1);
    PacketBuffer::PutInt32(packet, serial);
    PacketBuffer::PutInt16(packet, 1);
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
    if (mw > 0)
        for (int mx = x + lw; mx < x + length - rw; mx += mw)
            DrawGumpArtClipped(SpanCopyTransparent, baseArt + 1, clip, mx, y + middleOffset, px, W, H);
    DrawGumpArtClipped(SpanCopyTransparent, baseArt + 2, clip, x + length - rw, y, px, W, H);
}

void CProfileGump::Render() {
    const int saved = UnicodeGetFont();
    UnicodeSetFont(kProfileFont);
    // A render that moves the scroll offset starts again; twice is enough to settle, the
    // bound keeps a text that never fits from looping.
    for (int pass = 0; pass < 4; ++pass) {
        bool again = false;
        RenderOnce(again);
        if (!again) break;
    }
    UnicodeSetFont(saved);
}

void CProfileGump::RenderOnce(bool& again) {
    ++renders;
    BMP* bmp = frames ? frames[0].pBMP : nullptr;
    if (!bmp) return;
    uint16_t* px = bmp->pixels();
    const int W = bmp->width;
    PaintScroll(bmp, TopUnderMinimize(), scroll);
    ClipRect clip{90, 60, width - 70, height - 70};
    UnicodeDrawStringWrap(px, width - 160, W, title, 90, 56 - scrollOffset, DisplayColour(kTitleColour), clip, 0);
    clip.left = 40;
    clip.right = width;
    int y = WrappedHeight(title, width - 160) - scrollOffset + 30;
    DrawHorizontalBar(92, clip, 40, y, width - 85, 0, bmp);
    const uint16_t profileColour = DisplayColour(CApp::profileColor2);
    UnicodeDrawStringWrap(px, width - 90, W, profileText, 40, y + 44, profileColour, clip, 0);
    int textHeight = WrappedHeight(profileText, width - 90);
    if (editing) {
        int cx = 0, cy = 0;
        UnicodeGetStringWrapEndXY(cursor, profileText, width - 90, &cx, &cy);
        static const uint16_t caret[] = {'_', 0};
        UnicodeDrawString(px, W, caret, 40 + cx, y + 44 + cy, profileColour, clip);
        textHeight = std::max(textHeight, cy + kUnicodeLineHeight);
        const int overflow = y + 44 + textHeight - clip.bottom;
        if (overflow > 0) {
            scrollOffset += overflow;
            again = true;
            return;
        }
    }
    y += textHeight + 44;
    if (staticText[0]) {
        DrawHorizontalBar(95, clip, 40, y, width - 85, 9, bmp);
        UnicodeDrawStringWrap(px, width - 90, W, staticText, 40, y + 26, DisplayColour(CApp::profileColor1), clip, 0);
        y += WrappedHeight(staticText, width - 90) + 26;
    }
    maxScroll = std::max(0, y + scrollOffset - height + 80);
    if (scrollOffset > maxScroll) {
        scrollOffset = maxScroll;
        again = true;
    }
}

void CProfileGump::Draw(const ClipRect& dirty) {
    ShowForm(*this);
    CGump::Draw(dirty);
}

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
        CGumpManager::KillFocus();
        CGumpManager::SetFocus(this);
        editing = 1;
        cursor = TextLength(profileText);
        Render();
    }
    MouseManager::SetCapture(nullptr);
}

void CProfileGump::OnDrag(int px, int py) {
    if (buttonDown && (px != pressX || py != pressY)) MoveBy(px - pressX, py - pressY, 1);
}

void CProfileGump::OnThumbMove(int position, int range, CGump*) {
    if (range <= 0) return;
    const int offset = int((long long)position * maxScroll / range);
    if (offset == scrollOffset) return;
    scrollOffset = offset;
    Render();
}

void CProfileGump::StopEditing() {
    if (!editing) return;
    editing = 0;
    Render();
}

void CProfileGump::OnChar(int code) {
    if (!editing) return;
    const int n = TextLength(editText);
    switch (code) {
    case 8:
        if (cursor < 1) return;
        --cursor;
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
        if (code != 13 && (code <= 0 || code >= 0xE000 || (code != ' ' && !UnicodeCharExists(uint16_t(code))))) return;
        // The limit holds however the text comes in, typed or pasted one character at a time.
        if (n >= kMaxProfileChars) return;
        cursor = std::clamp(cursor, 0, n);
        std::memmove(editText + cursor + 1, editText + cursor, size_t(n - cursor + 1) * sizeof(uint16_t));
        editText[cursor++] = uint16_t(code);
        break;
    }
    }
    Render();
}

void CProfileGump::Resize(int newWidth, int newHeight, int) {
    FollowResize(*this, thumb, nullptr, newWidth, newHeight);
    height = newHeight;
    if (frames) {
        FreeBMP(frames[0].pBMP);
        frames[0].pBMP = CreateBMP(width, newHeight);
    }
    Render();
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
    for (; at < length && packet[at]; ++at)
        if (n < CProfileGump::kTextUnits - 1) title[n++] = char(packet[at]);
        else clipped = true;
    if (at >= length) clipped = true;
    ++at;
    uint16_t texts[2][CProfileGump::kTextUnits] = {};
    for (auto& text : texts) {
        int k = 0;
        for (; at + 1 < length; at += 2) {
            const uint16_t unit = uint16_t(packet[at] << 8 | packet[at + 1]);
            if (unit == 0) break;
            if (k < CProfileGump::kTextUnits - 1) text[k++] = unit;
            else clipped = true;
        }
        if (at + 1 >= length) clipped = true;
        at += 2;
    }
    if (clipped)
        NVReport::warning("HandleProfilePacket: the profile of %08X has a text past its end or its field; it is "
                          "cut.\n", serial);
    for (CGump* g = CGumpManager::firstGump; g; g = g->next)
        if (MemoryManager::isLive(g) && g->IsProfileGump() && static_cast<CProfileGump*>(g)->serial == serial) return;
    new CProfileGump(title, texts[0], texts[1], serial == CApp::playerSerial, serial);
}
