/*
 * Frames the game area with four draggable strips, each painted once into its own bitmap when
 * constructed. Strip positions are relative to the game area, so a drag changes only the shared
 * gumpOffsetX and gumpOffsetY and the strips follow. Sizes and bitmaps are fixed at construction,
 * so a game area of another size needs RecreateGameAreaEdgeGumps.
 */
#include "windows/GameAreaEdgeGumps.h"

#include "core/Globals.h"
#include "gump/CGumpManager.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "render/GraphicManager.h"
#include "render/SpanOps.h"
#include "render/ViewRender.h"

CGump* gameAreaEdgeGumps[4] = {};
long gameAreaEdgeRecreations = 0;

namespace {
struct Strip {
    int x, y, w, h;
};

// The strip's place relative to the game area and its size.
Strip StripOf(int which) {
    // Top and bottom run w2 past each side to cover the corners: with an 800 by 600 area and arts
    // 4 thick, the top strip sits at -4, -4 and is 808 by 4.
    const int W = GraphicManager::getGameplayWindowPixelWidth(), H = GraphicManager::getGameplayWindowPixelHeight();
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    GetGumpArtSize(GameAreaEdgeGump::kHorizontalArt, &w1, &h1);
    GetGumpArtSize(GameAreaEdgeGump::kVerticalArt, &w2, &h2);
    switch (which) {
    case 0: return {-w2, -h1, W + 2 * w2, h1};
    case 1: return {-w2, H, W + 2 * w2, h1};
    case 2: return {-w2, 0, w2, H};
    default: return {W, 0, w2, H};
    }
}

// Copies of the art along the strip, each opaque, the last one cut to the strip.
void Paint(BMP* bmp, bool horizontal) {
    const int art = horizontal ? GameAreaEdgeGump::kHorizontalArt : GameAreaEdgeGump::kVerticalArt;
    int aw = 0, ah = 0;
    GetGumpArtSize(art, &aw, &ah);
    const int step = horizontal ? aw : ah;
    // Art without a size gives step 0, with which the loop below would never end.
    if (step <= 0) return;
    const ClipRect clip{0, 0, bmp->width, bmp->height};
    const int length = horizontal ? bmp->width : bmp->height;
    for (int at = 0; at < length; at += step) {
        const int x = horizontal ? at : 0, y = horizontal ? 0 : at;
        DrawGumpArtClipped(SpanCopy, art, clip, x, y, bmp->pixels(), bmp->width, bmp->height);
    }
}
} // namespace

// The mask keeps which a valid index into gameAreaEdgeGumps.
GameAreaEdgeGump::GameAreaEdgeGump(int w) : CGump(0, 0, nullptr, nullptr, 1, 0, 0), which(w & 3) {
    name = "GameAreaEdgeGump";
    const Strip s = StripOf(which);
    x = s.x;
    y = s.y;
    width = s.w;
    height = s.h;
    pitch = width;
    if (frames && width > 0 && height > 0) {
        frames[0].pBMP = CreateBMP(width, height);
        if (frames[0].pBMP) Paint(frames[0].pBMP, which < 2);
    }
}

GameAreaEdgeGump::~GameAreaEdgeGump() {
    // The slot is cleared only while it still names this strip, so deleting an old one cannot wipe
    // its successor's entry.
    if (gameAreaEdgeGumps[which] == this) gameAreaEdgeGumps[which] = nullptr;
}

void GameAreaEdgeGump::OnLButtonDown(int px, int py) {
    dragging = 1;
    anchorX = px - gumpOffsetX;
    anchorY = py - gumpOffsetY;
}

void GameAreaEdgeGump::OnLButtonUp(int, int) {
    dragging = 0;
    MouseManager::SetCapture(nullptr);
}

void GameAreaEdgeGump::OnRButtonUp(int, int) { MouseManager::SetCapture(nullptr); }

void GameAreaEdgeGump::OnDrag(int px, int py) {
    if (!dragging) return;
    const int W = GraphicManager::getGameplayWindowPixelWidth(), H = GraphicManager::getGameplayWindowPixelHeight();
    // The point is in the strip's own coordinates, which move with the game area.
    int dx = px - anchorX < 0 ? -gumpOffsetX : px - gumpOffsetX - anchorX;
    int dy = py - anchorY < 0 ? -gumpOffsetY : py - gumpOffsetY - anchorY;
    if (gumpOffsetX + W + dx > screenWidth) dx = screenWidth - gumpOffsetX - W;
    if (gumpOffsetY + H + dy > screenHeight) dy = screenHeight - gumpOffsetY - H;
    if (dx == 0 && dy == 0) return;
    // The anchor drops by what the offset gains, because the strip's own coordinates shift too.
    // Offset 10 and a press at 2 give anchor -8; a drag to 5 gives dx 3, offset 13 and anchor -11.
    // The unmoved pointer then reads 2 again, and dx is 0.
    anchorX -= dx;
    anchorY -= dy;
    gumpOffsetX += dx;
    gumpOffsetY += dy;
    DirtyWholeView();
}

void CreateGameAreaEdgeGumps() {
    for (int which = 0; which < 4; ++which) {
        auto* edge = new GameAreaEdgeGump(which);
        gameAreaEdgeGumps[which] = edge;
        CGumpManager::AddGump(edge, nullptr, 0);
    }
}

void RecreateGameAreaEdgeGumps() {
    ++gameAreaEdgeRecreations;
    for (CGump*& edge : gameAreaEdgeGumps) {
        CGump* gone = edge;
        edge = nullptr;
        delete gone;
    }
    DirtyWholeView();
    CreateGameAreaEdgeGumps();
    DirtyWholeView();
}
