#include "login/LoginServices.h"

#include "core/CApp.h"
#include "core/NVReport.h"

void LogoutToMainMenu() {
    NVReport::message("LogoutToMainMenu: back to the main menu.\n");
    CApp::inGame = 0;
    CApp::reconnectOnLoss = 0;
    CApp::loginAction = 0;
}
