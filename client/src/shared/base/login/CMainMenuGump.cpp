#include "login/CMainMenuGump.h"

#include "core/CApp.h"
#include "core/Globals.h"
#include "core/MainWindow.h"
#include "gump/CGumpManager.h"
#include "login/CAcctLoginGump.h"
#include "render/GraphicManager.h"
#include "render/ViewRender.h"

CMainMenuGump::CMainMenuGump() {
    name = "main menu gump";
    CApp::inGame = 0;
    gumpOffsetX = gumpOffsetY = 0;
    screenWidth = 640;
    screenHeight = 480;
    GraphicManager::setGameplayWindowPixelWidthAndHeight(640, 480);
    DirtyWholeView();
    if (CApp::fullScreen) {
        // Full screen is entered again at 640 x 480.
        LeaveFullScreen();
        EnterFullScreen();
    }
    CGumpManager::RecreateBackBuffer();
    SetMainWindowPos(0, 0, 640, 480);
    DirtyWholeView();
    CApp::allowWindowResize = 0;
    width = 640;
    height = 480;
    CApp::ClearGameArea();

    auto* panel = new CAcctLoginGump();
    CGumpManager::acctLoginGump = panel;
    CGumpManager::AddGump(panel, this, 0);
}

CGump* ReplaceMainMenu() {
    if (CGump* old = CGumpManager::mainMenuGump) {
        CGumpManager::mainMenuGump = nullptr;
        delete old;
    }
    auto* menu = new CMainMenuGump();
    CGumpManager::mainMenuGump = menu;
    CGumpManager::AddGump(menu, nullptr, 0);
    return menu;
}
