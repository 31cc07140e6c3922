// What the waiting box's button does.
#include "gump/CWaitingGump.h"

#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "login/CAcctLoginGump.h"
#include "login/LoginServices.h"

void CWaitingGump::PressOk() {
    // A cancel gives the connection up: a loss of it is no longer repaired by reconnecting,
    // which would put the step's box up again, and the next list is read as the login server's.
    if (busy) CApp::reconnectOnLoss = CApp::loginAction = 0;
    // Answered, the box no longer holds the screen behind it: that takes the keys now.
    if (CGumpManager::modalGump == this) CGumpManager::modalGump = nullptr;
    SetLoginInputEnabled(owner, 1);
    const int logOut = logOutOnOk;
    void (*then)() = onOk;
    delete this;
    if (logOut) LogoutToMainMenu();
    else if (then) then();
}
