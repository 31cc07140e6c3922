// The per-frame entry (the world view or the death fade, then the windows), the initial gumps
// and the projection of map cells to the view.
#include <cstring>
#include <vector>

#include "core/BackBuffer.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "core/NVReport.h"
#include "gump/CGumpManager.h"
#include "net/CClientSock.h"
#include "net/PacketManager.h"
#include "render/FontManager.h"
#include "render/GraphicManager.h"
#include "render/GraphicManagerInternal.h"
#include "windows/CMapGump.h"

namespace GraphicManager {

void worldToScreen(int x, int y, int* viewX, int* viewY) {
    const int vx = (ViewMapWidth() + x - y) * 22 - ViewScreenOffsetX();
    const int vy = (x + y) * 22 - ViewScreenOffsetY() + 20;
    if (viewX) *viewX = vx;
    if (viewY) *viewY = vy;
}

void createInitialGumps() {
    CMapGump* map = new CMapGump;  // links itself in at the top level
    pMapGump = map;
    map->visible = 0;            // shown when the player enters the world
    CGumpManager::RecreateBackBuffer();
    CGump* menu = CreateMainMenuGump();
    if (menu) {
        CGumpManager::mainMenuGump = menu;
        CGumpManager::AddGump(menu, nullptr, 0);
    }
}

void FadeViewOneStep() {
    if (!backBufferBits || !backBufferBitmap) return;
    const int w = backBufferBitmap->width, h = backBufferBitmap->height;
    const int vw = getGameplayWindowPixelWidth() < w ? getGameplayWindowPixelWidth() : w;
    const int vh = getGameplayWindowPixelHeight() < h ? getGameplayWindowPixelHeight() : h;
    const int total = w * h;
    const bool use565 = CApp::use565 != 0;
    int p = ComputeRingOffset(ViewRingOffset(), 0, 0, w, h);
    for (int row = 0; row < vh; ++row) {
        // A row that passes the ring's end is cut in two.
        const int first = total - p < vw ? total - p : vw;
        DeathFadeSpan(backBufferBits + p, first, use565);
        if (first < vw) DeathFadeSpan(backBufferBits, vw - first, use565);
        p += w;
        if (p >= total) p -= total;
    }
}

void renderFrame() {
    if (!pClientSock) return;
    BeginFrameChanges(CApp::inGame ? 1 : 0);
    if (deathFadeStep != 0) {
        NoteWholeFrameChanged();
        FadeViewOneStep();
        ++deathFadeStep;
        if (deathFadeStep == 16) ShowDeathText("You are dead.");
        if (deathFadeStep >= 32) {
            deathFadeStep = 0;
            ViewDirtyWhole();
            if (CApp::assumePlayAsGhost) {
                uint8_t packet[8] = {};
                PacketManager::BuildResurrectionChoice(packet, 2);
                pClientSock->SendPacket(packet);
            } else {
                OpenDeathMenu();
            }
        }
    } else {
        ViewRender();
    }
    DrawGumpsAndPresent();
    EndFrameChanges();
    CApp::RedrawInputLine();
}

void DrawTextFrame(const char* text, int font, int hue) {
    if (!backBufferBits || !backBufferBitmap) CGumpManager::RecreateBackBuffer();
    if (!backBufferBits || !backBufferBitmap) return;
    const int w = backBufferBitmap->width, h = backBufferBitmap->height;
    // The cleared game area.
    std::memset(backBufferBits, 0, size_t(w) * h * 2);
    if (text && *text) {
        // The line is drawn on screen coordinates and laid into the ring, so it shows where it
        // is meant to whatever the ring offset.
        int tw = 0, th = 0, base = 0;
        FontManager::CalcInfo(font, text, &tw, &th, &base);
        const int lineH = th > 0 ? th : 1;
        std::vector<uint16_t> strip(size_t(w) * lineH, 0);
        const ClipRect clip{0, 0, w, lineH};
        FontManager::DrawStringBufLine(kTextFrameX, base, font, hue, text, strip.data(), w, clip);
        if (CApp::use565) Convert555To565(strip.data(), strip.data(), (int)strip.size());
        WriteScreenRectToRing(strip.data(), w, 0, kTextFrameY, w, lineH);
    }
    PresentFrame();
}

}  // namespace GraphicManager
