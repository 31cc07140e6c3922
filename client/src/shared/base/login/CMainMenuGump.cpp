/*
 * Sets the program back to its 640 x 480 login state and puts up the backdrop with the account
 * login panel. The constructor does both, so building this gump changes global sizes, the window
 * and the back buffer. ReplaceMainMenu is the way to build it, since it removes the old menu first
 * and stores the new one. Enter is passed on to the panel.
 */
#include "login/CMainMenuGump.h"

#include "core/CApp.h"
#include "core/Globals.h"
#include "core/MainWindow.h"
#include "gump/CGumpManager.h"
#include "gump/MouseManager.h"
#include "login/AccountCredentials.h"
#include "login/CAcctLoginGump.h"
#include "login/CLoginField.h"
#include "login/CLoginSideButtons.h"
#include "login/LoginFlow.h"
#include "login/LoginPaint.h"
#include "render/GraphicManager.h"
#include "render/ViewRender.h"

CMainMenuGump::CMainMenuGump() : CGump(0, 0, nullptr, nullptr, 1, 640, 480) {
    name = "main menu gump";
    CApp::inGame = 0;
    // The global sizes are set before full screen is entered again and the back buffer is
    // recreated, so that both find the new size.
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
    CApp::ClearGameArea();
    BMP* bmp = loginpaint::MakeFrame(*this);
    loginpaint::Tile(bmp, 3604);
    loginpaint::Art(bmp, 5500, 0, 0);
    loginpaint::Art(bmp, 5536, 0, 4);

    auto* panel = new CAcctLoginGump();
    CGumpManager::acctLoginGump = panel;
    if (CApp::acctID[0]) panel->accountField->SetText(CApp::acctID);
    if (CApp::rememberAcctPW) panel->passwordField->SetText(SavedPassword(CApp::acctID).c_str());
    // The menu's own side buttons lie under the panel's identical ones.
    CGumpManager::AddGump(new CLoginSideButtons(640, 480, false), this, 0);
    CGumpManager::AddGump(panel, this, 0);
}

bool CMainMenuGump::HitTest(int px, int py) { return visible && px >= 0 && py >= 0 && px < width && py < height; }
void CMainMenuGump::OnLButtonDown(int, int) { BringToFront(0); }
void CMainMenuGump::OnLButtonUp(int, int) { MouseManager::SetCapture(nullptr); }
void CMainMenuGump::OnRButtonUp(int, int) { MouseManager::SetCapture(nullptr); }
// The stored pointer is checked by type, so Enter does nothing when no account login panel is
// there.
void CMainMenuGump::OnEnter() {
    if (auto* panel = dynamic_cast<CAcctLoginGump*>(CGumpManager::acctLoginGump)) OnLoginArrow(panel);
}
void CMainMenuGump::Update() {
    for (CGump* c = firstChild; c; c = c->next) c->Update();
}

// The global pointer is cleared before the delete, so code run by the destructor does not find a
// menu that is half gone. It stays null until the new menu is fully built.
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
