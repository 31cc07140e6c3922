// What the waiting box's button does.
#include "gump/CWaitingGump.h"
#include "login/CAcctLoginGump.h"
#include "login/LoginServices.h"

void CWaitingGump::PressOk() {
    SetLoginInputEnabled(owner, 1);
    const int logOut = logOutOnOk;
    delete this;
    if (logOut) LogoutToMainMenu();
}
