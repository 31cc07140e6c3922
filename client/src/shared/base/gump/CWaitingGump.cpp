#include "gump/CWaitingGump.h"

#include <algorithm>

#include <cstring>

#include "core/CApp.h"
#include "core/Globals.h"
#include "core/MemoryManager.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/DialogMoving.h"
#include "gump/GumpArt.h"
#include "gump/CInputControlGump.h"
#include "gump/CUnicodeInputControlGump.h"
#include "gump/MouseManager.h"
#include "render/FontManager.h"
#include "render/GraphicManager.h"
#include "render/UnicodeFont.h"

namespace {
constexpr int kFrameArt = 2600;
constexpr size_t kMaxText = 511;
constexpr size_t kMaxUnits = 255;

// The normal cursor, asked for as the world asks for it (the login screens keep theirs).
void NormalCursorRequest() {
    const int saved = CApp::inGame;
    CApp::inGame = 1;
    MouseManager::SetCursor(17);
    CApp::inGame = saved;
}
// The 8-bit text from (44, 44), each line centred. The word wrapping does not break at line ends
// (a control character ends a drawn line there), yet the shard's messages carry them
// ("...exists.\nPlaying..."): every part between line ends is wrapped on its own, below the last;
// an empty part is a blank line.
void DrawBrokenText(const std::string& text, int font, int wrap, BMP* b, const ClipRect& clip) {
    int blank = 0;
    FontManager::CalcInfo(font, "Aq", nullptr, &blank, nullptr);
    int y = 44;
    for (size_t at = 0; at <= text.size();) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        const std::string part = text.substr(at, end - at);
        y += part.empty() ? blank
                          : FontManager::DrawstringBuf(44, y, font, 902, part.c_str(), wrap, b->pixels(), b->width, clip,
                                                       0, 0, 1);
        if (end == text.size()) break;
        // CR LF and LF CR are one line end.
        at = end + 1;
        if (at < text.size() && (text[at] == '\r' || text[at] == '\n') && text[at] != text[end]) ++at;
    }
}
}  // namespace

CWaitingGump::CWaitingGump(int px, int py, const char* t, CGump* o, int isBusy, int isLarge, int logOut, int wide,
                           const uint16_t* unicode)
    : text(t ? t : ""), owner(o), busy(isBusy), large(isLarge), logOutOnOk(logOut), utf16(wide) {
    name = "waiting gump";
    if (text.size() > kMaxText) text.resize(kMaxText);
    for (const uint16_t* u = unicode; u && *u && unicodeText.size() < kMaxUnits; ++u)
        unicodeText.push_back(char16_t(*u));
    numFrames = 2;
    frames = frameTable;
    previousFocus = CGumpManager::focusGump;
    CGumpManager::KillFocus();
    CGumpManager::focusGump = this;
    CApp::RedrawInputLine();
    Build();
    if (px != -1) x = normalX = px;
    if (py != -1) y = normalY = py;
    if (busy && large) {
        busyCursor = 1;
        MouseManager::BeginBusy();
        NormalCursorRequest();
    }
}

CWaitingGump::~CWaitingGump() {
    if (CGumpManager::waitingGump == this) CGumpManager::waitingGump = nullptr;
    if (CGumpManager::modalGump == this) CGumpManager::modalGump = nullptr;
    if (CGumpManager::serverMessageGump == this) CGumpManager::serverMessageGump = nullptr;
    if (busyCursor) {
        busyCursor = 0;
        MouseManager::EndBusy();
        NormalCursorRequest();
    }
    for (GumpFrame& f : frameTable) {
        FreeBMP(f.pBMP);
        f.pBMP = nullptr;
    }
    frames = nullptr;
    // The focus goes back to the former holder, unless another window took it meanwhile or the
    // holder is hidden now (a screen the login steps replaced).
    if (CGumpManager::focusGump != this) return;
    CGumpManager::focusGump = nullptr;
    CGump* back = previousFocus;
    bool shown = back && back != this && MemoryManager::isLive(back) && !suspendDrawing;
    for (CGump* g = back; shown && g; g = g->parent) shown = g->visible != 0;
    if (!shown) return;
    CGumpManager::SetFocus(back);
    // A field that gets the keys back is drawn again, with its cursor.
    if (auto* field = dynamic_cast<CInputControlGump*>(back)) field->Repaint();
    else if (auto* wide = dynamic_cast<CUnicodeInputControlGump*>(back)) wide->Redraw();
}

void CWaitingGump::Build() {
    int w = 0, h = 0;
    GetGumpArtSize(kFrameArt, &w, &h);
    width = large ? 2 * w + 268 : 2 * w + 115;
    height = large ? 2 * h + 124 : 2 * h + 33;
    pitch = width;
    const int cx = CApp::inGame ? GraphicManager::getGameplayWindowCenterX() : 320;
    const int cy = CApp::inGame ? GraphicManager::getGameplayWindowCenterY() : 240;
    x = normalX = minimizedX = cx - width / 2;
    y = normalY = minimizedY = cy - height / 2;
    for (GumpFrame& f : frameTable) {
        FreeBMP(f.pBMP);
        f.pBMP = CreateBMP(width, height);
    }
    if (frameTable[1].pBMP) DrawResizePic(kFrameArt, frameTable[1].pBMP, 0);
    if (BMP* b = frameTable[0].pBMP) {
        if (frameTable[1].pBMP) std::memcpy(b->pixels(), frameTable[1].pBMP->pixels(), b->pixelCount() * 2);
        const int right = large ? 312 : 159, bottom = large ? 168 : 77, wrap = large ? 268 : 115;
        // Cut to the bitmap too: a frame art smaller than the usual one makes a smaller box.
        const ClipRect clip{44, 44, std::min(right, int(b->width)), std::min(bottom, int(b->height))};
        if (utf16 && !unicodeText.empty()) {
            std::u16string shown = unicodeText;
            const int font = UnicodeGetFont(), space = UnicodeGetSpaceWidth(), smooth = UnicodeGetAntiAlias();
            UnicodeSetFont(0);
            UnicodeSetSpaceWidth(6);
            UnicodeSetAntiAlias(0);
            UnicodeDrawStringWrap(b->pixels(), wrap, b->width, reinterpret_cast<const uint16_t*>(shown.c_str()), 44, 44,
                                  1, clip, 1);
            UnicodeSetFont(font);
            UnicodeSetSpaceWidth(space);
            UnicodeSetAntiAlias(smooth);
        } else {
            DrawBrokenText(text, large ? 2 : 1, wrap, b, clip);
        }
    }
    // A busy box cancels, a message box confirms.
    const int art = busy ? 1150 : 1153;
    int bw = 0, bh = 0;
    GetGumpArtSize(art, &bw, &bh);
    if (!button) {
        button = new CButtonGump(0, 0, nullptr, 0, 0, static_cast<GumpButtonCallback>(&CWaitingGump::PressOk), art,
                                 busy ? 1152 : 1155, 0);
        button->hoverArt = busy ? 1151 : 1154;
        CGumpManager::AddGump(button, this);
    }
    button->x = button->normalX = (width - bw) / 2;
    button->y = button->normalY = height - 2 * bh;
}

bool CWaitingGump::HoldsBackTheWorld() {
    return !CApp::inGame && dynamic_cast<const CWaitingGump*>(CGumpManager::modalGump) != nullptr;
}

bool CWaitingGump::HitTest(int px, int py) {
    const BMP* b = frameTable[0].pBMP;
    if (!b || px < 0 || py < 0 || px >= b->width || py >= b->height) return false;
    return large || b->pixels()[size_t(py) * b->width + px] != 0;
}

void CWaitingGump::OnLButtonDown(int px, int py) { DialogPress(this, moving, px, py, CGumpManager::modalGump != this); }
void CWaitingGump::OnLButtonUp(int, int) { DialogRelease(moving); }
// A large box stays where it is.
void CWaitingGump::OnDrag(int px, int py) {
    if (!large) DialogDrag(this, moving, px, py);
}

void CWaitingGump::OnChar(int code) {
    if (code == 13) PressOk();
}
