// The links from GraphicManager to the subsystems that draw the view and the windows; the
// ones for subsystems not built yet stand for their named calls.
#include "comms/CBarkGump.h"
#include "core/BackBuffer.h"
#include "core/BackBufferInternal.h"
#include "core/CApp.h"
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
// Until the gump pass draws the windows, the frame is presented as it is; outside the game
// (where the main menu would be) it is the cleared game area with the title in font 0.
void DrawGumpsAndPresent() {
    if (!CApp::inGame) {
        GraphicManager::DrawTextFrame("Norvane Online", 0, 0);
        return;
    }
    UpdateActionsAndEffects(); // mobile actions step with each presented frame
    PresentFrame();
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
