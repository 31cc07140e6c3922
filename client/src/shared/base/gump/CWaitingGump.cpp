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
#include "render/FontManager.h"
#include "render/GraphicManager.h"

namespace {
constexpr int kFrameArt = 2600;
constexpr int kButtonArt = 1153;  // pressed 1155, hover 1154
constexpr size_t kMaxText = 511;
}  // namespace

CWaitingGump::CWaitingGump(const char* t, CGump* o) : text(t ? t : ""), owner(o) {
    name = "waiting gump";
    if (text.size() > kMaxText) text.resize(kMaxText);
    numFrames = 2;
    frames = frameTable;
    previousFocus = CGumpManager::focusGump;
    CGumpManager::KillFocus();
    CGumpManager::focusGump = this;
    CApp::RedrawInputLine();
    Build();
}

CWaitingGump::~CWaitingGump() {
    if (CGumpManager::waitingGump == this) CGumpManager::waitingGump = nullptr;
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
    if (shown) CGumpManager::SetFocus(back);
}

void CWaitingGump::Build() {
    int w = 0, h = 0;
    GetGumpArtSize(kFrameArt, &w, &h);
    width = 2 * w + 115;
    height = 2 * h + 33;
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
        std::string shown = text;
        if (utf16) {  // the 8-bit fonts show the text's ASCII part
            shown.clear();
            for (char16_t c : unicodeText) shown.push_back(c < 0x80 ? char(c) : '?');
        }
        // Cut to the bitmap too: a frame art smaller than the usual one makes a smaller box.
        const ClipRect clip{44, 44, std::min(159, int(b->width)), std::min(77, int(b->height))};
        FontManager::DrawstringBuf(44, 44, 1, 902, shown.c_str(), 115, b->pixels(), b->width, clip, 0, 0, 1);
    }
    int bw = 0, bh = 0;
    GetGumpArtSize(kButtonArt, &bw, &bh);
    if (!button) {
        button = new CButtonGump(0, 0, nullptr, 0, 0, static_cast<GumpButtonCallback>(&CWaitingGump::PressOk),
                                 kButtonArt, 1155, 0);
        button->hoverArt = 1154;
        CGumpManager::AddGump(button, this);
    }
    button->x = button->normalX = (width - bw) / 2;
    button->y = button->normalY = height - 2 * bh;
    button->visible = okButton ? 1 : 0;
}

bool CWaitingGump::HitTest(int px, int py) {
    const BMP* b = frameTable[0].pBMP;
    if (!b || px < 0 || py < 0 || px >= b->width || py >= b->height) return false;
    return b->pixels()[size_t(py) * b->width + px] != 0;
}

void CWaitingGump::OnLButtonDown(int px, int py) { DialogPress(this, moving, px, py, CGumpManager::modalGump != this); }
void CWaitingGump::OnLButtonUp(int, int) { DialogRelease(moving); }
void CWaitingGump::OnDrag(int px, int py) { DialogDrag(this, moving, px, py); }

void CWaitingGump::OnChar(int code) {
    if (code == 13) PressOk();
}
