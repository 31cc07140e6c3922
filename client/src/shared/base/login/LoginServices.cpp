#include "login/LoginServices.h"

#include "core/CApp.h"
#include "core/NVReport.h"
#include "net/CGMSSock.h"

void LogoutToMainMenu() {
    NVReport::message("LogoutToMainMenu: back to the main menu.\n");
    CApp::inGame = 0;
    CApp::reconnectOnLoss = 0;
    CApp::loginAction = 0;
    // A new messenger link for the next login; the messenger program itself keeps running.
    delete pGMSSock;
    pGMSSock = new CGMSSock;
    CApp::messengerId = -1;
}
