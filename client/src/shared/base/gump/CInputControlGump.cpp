#include "gump/CInputControlGump.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "comms/TextManager.h"
#include "core/CApp.h"
#include "core/MainWindow.h"
#include "core/MemoryManager.h"
#include "gump/CGumpManager.h"
#include "gump/CToggleControlGump.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "net/CClientSock.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "platform/Platform.h"
#include "render/CDrawItem.h"
#include "render/FontManager.h"
#include "render/SpanOps.h"
#include "world/CObj.h"

namespace {
constexpr int kCursorHue = 902;

bool alive(const CGump* g) { return g && MemoryManager::isLive(g); }

uint32_t doubleClickTime() { return nvplatform::HasCurrent() ? nvplatform::Current().clock->doubleClickTime() : 500; }

bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isAlnum(int c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
} // namespace

CInputControlGump::CInputControlGump() : CGump(0, 0, nullptr, nullptr, 1, 100, 20) {
    init(100, 20, kInputText, kMaxText, 1, 0, 1, 0);
    noArt = 1;
    artId = 0;
    Redraw();
}

CInputControlGump::CInputControlGump(SizedByArt, int x, int y, CGump*, int art, int disArt, int m, int maxLen, int f, int h,
                                     int edit, int centre, int w)
    : CGump(x, y, nullptr, nullptr, 1, 0, 0) {
    int aw = 0, ah = 0;
    GetGumpArtSize(art, &aw, &ah);
    ah += 1;
    if (w != 0) {
        aw = w;
        stretchArt = 1;
    }
    width = aw;
    height = ah;
    pitch = (aw + 7) & ~7;
    artId = art;
    init(aw, ah, m, maxLen, f, h, edit, centre);
    disabledArt = disArt;
    Redraw();
}

CInputControlGump::CInputControlGump(int x, int y, CGump*, int w, int h, int m, int maxLen, int f, int hu, int edit,
                                     int centre, int stretch)
    : CGump(x, y, nullptr, nullptr, 1, w, h) {
    init(w, h, m, maxLen, f, hu, edit, centre);
    stretchArt = stretch;
    noArt = 1;
    artId = 0;
    Redraw();
}

void CInputControlGump::init(int w, int h, int m, int maxLen, int f, int hu, int edit, int centre) {
    name = "InputControl gump";
    if (frames && numFrames > 0 && !frames[0].pBMP && w > 0 && h > 0) frames[0].pBMP = CreateBMP(w, h);
    mode = static_cast<uint8_t>(m);
    maxLength = mode == kInputNumber ? maxLen : std::clamp(maxLen, 0, kMaxText);
    font = static_cast<uint16_t>(f);
    hue = static_cast<uint16_t>(hu);
    editable = edit;
    centred = centre;
    cursor = mode == kInputNumber ? 1 : 0;
}

CInputControlGump::~CInputControlGump() {
    if (targetRequester == this) targetRequester = nullptr;
    if (CGumpManager::focusGump == this) CGumpManager::focusGump = nullptr;
}

int CInputControlGump::TextLength() const { return static_cast<int>(std::strlen(text)); }

void CInputControlGump::SetText(const char* t) {
    const int limit = std::min(maxLength, kMaxText);
    std::snprintf(text, sizeof text, "%.*s", std::max(limit, 0), t ? t : "");
    cursor = std::min(cursor, TextLength());
    firstShown = std::min(firstShown, cursor);
}

const char* CInputControlGump::shownText() {
    if (mode == kInputNumber) {
        std::snprintf(shown_, sizeof shown_, "%d", value);
    } else if (masked) {
        const int n = TextLength();
        std::memset(shown_, '*', size_t(n));
        shown_[n] = 0;
    } else {
        std::memcpy(shown_, text, sizeof text);
    }
    return shown_;
}

// ---------------------------------------------------------------- drawing

void CInputControlGump::Redraw() { paint(hue, false); }

void CInputControlGump::paint(int textHue, bool frame) {
    ++repaints;
    BMP* bmp = frames && numFrames > 0 ? frames[0].pBMP : nullptr;
    if (!bmp) return;
    uint16_t* px = bmp->pixels();
    const int w = bmp->width, h = bmp->height;
    int art = artId;
    if (selected && selectedArt) art = selectedArt;
    else if (hovered && hoverArt) art = hoverArt;
    else if (!text[0] && emptyArt) art = emptyArt;
    else if (disabled) art = disabledArt;

    int tw = 0, th = 0, base = 0;
    FontManager::CalcInfo(font, "Aq", &tw, &th, &base);
    std::fill_n(px, size_t(w) * h, uint16_t(0));
    if (frame) DrawResizePic(3000, bmp, 0);
    else if (noArt) {
    } else if (stretchArt) DrawThreePieceBar(art, bmp);
    else DrawGumpArt(SpanCopyTransparent, art, 0, 0, px, w, h);

    const ClipRect clip{marginX, marginY, w - marginX, h - marginY};
    const int lineY = marginY + base;
    const bool focused = CGumpManager::focusGump == this;
    const char* shown = shownText();
    const int length = static_cast<int>(std::strlen(shown));
    firstShown = std::clamp(firstShown, 0, length);
    const char* from = shown + firstShown;
    auto line = [&](int x, const char* s) { FontManager::DrawStringBufLine(x, lineY, font, textHue, s, px, w, clip); };
    auto wrapped = [&]() {
        FontManager::DrawstringBuf(marginX, marginY, font, textHue, from, w - 2 * marginX, px, w, clip, 0, th, 0);
    };
    const int fullWidth = FontManager::GetStringWidthN(font, length, shown);

    if (focused) {
        if (wrap && mode != kInputNumber) wrapped();
        else line(marginX, from);
        int cx = 0, cy = 0;
        const int n = std::clamp(cursor - firstShown, 0, length - firstShown);
        if (wrap && mode != kInputNumber) FontManager::GetStringWrapEndXY(font, n, from, w - 2 * marginX, &cx, &cy);
        else cx = FontManager::GetStringWidthN(font, n, from);
        FontManager::DrawStringBufLine(marginX + cx, lineY + cy + 2, font, kCursorHue, "_", px, w, clip);
    } else if (mode == kInputNumber) {
        if (centred) line((w - fullWidth) / 2, shown);
        else line(marginX, from);
    } else if (centred && !disabled) {
        if (fullWidth + 2 * marginX < w) line((w - fullWidth) / 2, shown);
        else FontManager::DrawStringBufEllips(marginX, lineY, font, textHue, shown, px, w, clip);
        if (artId == 2445) DrawGumpArt(SpanCopyTransparent, 2437, w - marginX - 11, marginY + 2, px, w, h);
        else if (artId == 2446) DrawGumpArt(SpanCopyTransparent, 2437, w - marginX - 15, marginY + 2, px, w, h);
        else DrawGumpArt(SpanCopyTransparent, 5009, w - marginX - 9, 1, px, w, h);
    } else if (centred) {
        if (fullWidth < w - 2 * marginX) line((w - fullWidth) / 2, shown);
        else FontManager::DrawStringBufEllips(marginX, lineY, font, textHue, shown, px, w, clip);
    } else if (wrap) {
        wrapped();
    } else {
        line(marginX, from);
    }
}

void CInputControlGump::Draw(const ClipRect& dirty) { CToggleControlGump::DrawBitmap(*this, dirty); }
bool CInputControlGump::HitTest(int x, int y) { return CToggleControlGump::HitTestBounds(*this, x, y); }

// ---------------------------------------------------------------- keys

void CInputControlGump::keepCursorVisible() {
    if (fitToBox) return;
    const char* shown = shownText();
    const int length = static_cast<int>(std::strlen(shown));
    const int n = FontManager::GetCharsThatFit(font, shown + firstShown, width - 12);
    if (cursor < firstShown + n) return;
    int overflow = FontManager::GetStringWidthN(font, cursor - (firstShown + n), shown + firstShown + n);
    while (overflow > 0 && firstShown < length - 1) {
        overflow -= FontManager::GetCharWidth(font, static_cast<unsigned char>(shown[firstShown]));
        ++firstShown;
    }
}

void CInputControlGump::scrollLeftIfNeeded() {
    if (cursor < firstShown) firstShown = std::max(0, firstShown - 8);
}

void CInputControlGump::removeBeforeCursor(bool forward) {
    if (mode == kInputNumber) {
        if (value != 0) {
            value /= 10;
            if (cursor > 1) --cursor;
        }
        return;
    }
    const int length = TextLength();
    if (length == 0) return;
    if (forward) {
        if (cursor >= length) return;
        ++cursor;
    }
    if (cursor <= 0) return;
    std::memmove(text + cursor - 1, text + cursor, size_t(length - cursor + 1));
    --cursor;
}

bool CInputControlGump::overflows() {
    const std::string withCursor = std::string(text) + "_";
    if (wrap) {
        int widest = 0, total = 0, first = 0;
        FontManager::CalcInfoWrap(font, withCursor.c_str(), width - 6, &widest, &total, &first, 0);
        return total >= height;
    }
    if (fitToBox) {
        int w = 0, h = 0, b = 0;
        FontManager::CalcInfo(font, withCursor.c_str(), &w, &h, &b);
        return w >= width - 6;
    }
    return false;
}

void CInputControlGump::insert(int code) {
    CGump* owner = parent;
    if (mode == kInputNumber) {
        if (!isDigit(code)) return;
        const long long next = static_cast<long long>(value) * 10 + (code - '0');
        if (next > maxLength) return;
        value = static_cast<int32_t>(next);
        ++cursor;
        Redraw();
        if (owner) owner->OnChildChanged(this);
        return;
    }
    if (code < 32 || code > 255 || !FontManager::CharExists(font, code)) return;
    if (nameCharsOnly && CApp::IsIllegalNameChar(code) && !isDigit(code)) return;
    if (alphanumericOnly && !isAlnum(code)) return;
    const int length = TextLength();
    if (length >= std::min(maxLength, kMaxText)) return;
    cursor = std::clamp(cursor, 0, length);
    std::memmove(text + cursor + 1, text + cursor, size_t(length - cursor + 1));
    text[cursor++] = static_cast<char>(code);
    keepCursorVisible();
    if (overflows()) {
        OnChar(8); // the character just typed goes again
        return;
    }
    Redraw();
    if (owner) owner->OnChildChanged(this);
}

void CInputControlGump::OnChar(int code) {
    if (disabled) return;
    CGump* owner = parent;
    const int length = mode == kInputNumber ? static_cast<int>(std::strlen(shownText())) : TextLength();
    switch (code) {
    case 9:
        if (owner) owner->OnTab();
        return;
    case 13:
        if (owner) owner->OnEnter();
        return;
    case 27:
        if (owner) owner->OnEscape();
        return;
    case 0xE024: // Home
        if (mode == kInputText && cursor > 0) {
            cursor = firstShown = 0;
            Redraw();
        }
        return;
    case 0xE023: // End
        if (length > cursor) {
            cursor = length;
            keepCursorVisible();
            Redraw();
        }
        return;
    case 0xE025: // Left
        if (mode == kInputText && cursor > 0) {
            --cursor;
            scrollLeftIfNeeded();
            Redraw();
        }
        return;
    case 0xE027: // Right
        if (mode == kInputText && cursor < length) {
            ++cursor;
            keepCursorVisible();
            Redraw();
        }
        return;
    case 0xE026:
    case 0xE028: return;
    case 8:
    case 0xE02E:
        removeBeforeCursor(code == 0xE02E);
        scrollLeftIfNeeded();
        Redraw();
        if (owner && alive(owner)) owner->OnChildChanged(this);
        return;
    default: insert(code); return;
    }
}

// ---------------------------------------------------------------- mouse

void CInputControlGump::OnLButtonDown(int x, int y) {
    CGump* owner = parent;
    if (owner) {
        owner->BringToFront(0);
        owner->OnFieldClick(this);
        if (!alive(this)) return;
    }
    if (editable && !disabled) {
        CGumpManager::KillFocus();
        CGumpManager::SetFocus(this);
        const char* shown = shownText();
        const int length = static_cast<int>(std::strlen(shown));
        if (mode == kInputNumber) cursor = length;
        else if (wrap) cursor = FontManager::FitStringToBox(font, shown, width - 6, x - 1, y);
        else cursor = firstShown + FontManager::GetCharsThatFit(font, shown + firstShown, x - 1);
        cursor = std::clamp(cursor, 0, length);
        Redraw();
    } else if (mode == kInputChoice && !disabled && owner) {
        owner->OnFieldListRequest(this);
        if (!alive(this)) return;
    }
    click.Press(x, y, CApp::TickCount());
    pressX = x;
    pressY = y;
}

void CInputControlGump::OnMouseTick() { click.Tick(CApp::TickCount(), doubleClickTime()); }

void CInputControlGump::OnLButtonUp(int, int) {
    if (click.Release() == ClickSequence::Result::DoubleClick) {
        if (pickMobile && !CApp::targeting) startMobilePick();
        if (parent) parent->OnFieldDoubleClick(this);
    }
    MouseManager::SetCapture(nullptr);
}

void CInputControlGump::OnRButtonUp(int x, int y) {
    MouseManager::SetCapture(nullptr);
    if (parent) parent->OnRButtonUp(x, y);
}

void CInputControlGump::OnMouseOver(int, int) {
    RestoreDefaultCursor(0);
    if (hovered) return;
    hovered = 1;
    if (hoverRedraws()) Redraw();
}

void CInputControlGump::OnMouseLeave() {
    if (!hovered) return;
    hovered = 0;
    if (hoverRedraws()) Redraw();
}

// ---------------------------------------------------------------- picking a mobile

void CInputControlGump::startMobilePick() {
    AddSystemMessage("Select a player.", 0, 3);
    targetRequester = this;
    CApp::StartTargeting();
    CApp::targetType = 2;
    CApp::targetCallback = OnMobilePicked;
}

void CInputControlGump::OnMobilePicked(CDrawItem* object) {
    auto* requester = dynamic_cast<CInputControlGump*>(alive(targetRequester) ? targetRequester : nullptr);
    if (object && MemoryManager::isLive(object) && object->IsMobile() && requester) {
        const uint32_t serial = static_cast<CObj*>(object)->serial;
        requester->value = static_cast<int32_t>(serial);
        requester->SetText("(mobile)");
        requester->Redraw();
        if (requester->parent) requester->parent->OnChildChanged(requester);
        uint8_t packet[PacketBuffer::kMaxPacket];
        PacketManager::BuildNameQuery(packet, serial);
        if (pClientSock) pClientSock->SendPacket(packet);
    } else {
        AddSystemMessage("Not a mobile.", 0, 3);
    }
    CApp::EndTargeting();
    CApp::targetFlag = 0;
}

// ---------------------------------------------------------------- framed

CFramedInputControlGump::CFramedInputControlGump(int x, int y, CGump* owner, int w, int h, int m, int maxLen, int f,
                                                 int hu, int edit, int centre, int stretch)
    : CInputControlGump(x, y, owner, w, h, m, maxLen, f, hu, edit, centre, stretch) {
    Redraw();
}

void CFramedInputControlGump::Redraw() {
    int textHue = hue;
    if (selected && selectedHue) textHue = selectedHue;
    else if (hovered && hoverHue) textHue = hoverHue;
    paint(textHue, true);
    if (iconArt < 0) return;
    BMP* bmp = frames && numFrames > 0 ? frames[0].pBMP : nullptr;
    if (!bmp) return;
    int iw = 0, ih = 0;
    GetGumpArtSize(iconArt, &iw, &ih);
    DrawGumpArt(SpanCopyTransparent, iconArt, bmp->width - iw - 3, 2, bmp->pixels(), bmp->width, bmp->height);
}
