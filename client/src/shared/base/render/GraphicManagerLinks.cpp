// The links from GraphicManager to the subsystems that draw the view and the windows; the
// ones for subsystems not built yet stand for their named calls.
#include <cstring>

#include "comms/CBarkGump.h"
#include "core/BackBuffer.h"
#include "core/BackBufferInternal.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "gump/CDeathMenuGump.h"
#include "gump/CGumpManager.h"
#include "login/CMainMenuGump.h"
#include "render/GraphicManager.h"
#include "render/GraphicManagerInternal.h"
#include "render/MobileActions.h"
#include "render/ViewRender.h"
#include "world/MapManager.h"

int ViewMapWidth() { return MapManager::mapWidth; }
int ViewScreenOffsetX() { return viewScreenOffsetX; }
int ViewScreenOffsetY() { return viewScreenOffsetY; }
int ViewRingOffset() { return BackBufferViewRingOffset(); }
void ViewDirtyWhole() { DirtyWholeView(); }
void ViewRender() { RenderView(); }
// The windows over the world view (outside the game over a cleared screen), then the frame is
// presented and the pixels under the windows are put back.
void DrawGumpsAndPresent() {
    if (!backBufferBits || !backBufferBitmap) CGumpManager::RecreateBackBuffer();
    if (!backBufferBits || !backBufferBitmap) return;
    if (!CApp::inGame)
        std::memset(backBufferBits, 0, size_t(backBufferBitmap->width) * size_t(backBufferBitmap->height) * 2);
    CGumpManager::DrawAllGumps(ClipRect{0, 0, screenWidth, screenHeight}, 1);
}
CGump* CreateMainMenuGump() { return new CMainMenuGump(); }
// A system-message line (no speaker) in font 3, centred in the view.
void ShowDeathText(const char* text) {
    auto* bark = new CBarkGump(nullptr, text, 0, 3, nullptr, 0);
    bark->x = GraphicManager::getGameplayWindowPixelWidth() / 2 - bark->width / 2;
    bark->y = GraphicManager::getGameplayWindowPixelHeight() / 2 - bark->height / 2;
    CGumpManager::AddGump(bark, nullptr, 0);  // a bark that links itself is only moved to the top
}
void OpenDeathMenu() {
    auto* menu = new CDeathMenuGump;
    CGumpManager::modalGump = menu;
    CGumpManager::AddGump(menu, nullptr, 0);
}
