// The full waiting box: its flags and what its OK button does.
#include "gump/CWaitingGump.h"
#include "login/CAcctLoginGump.h"
#include "login/LoginServices.h"

CWaitingGump::CWaitingGump(int px, int py, const char* t, CGump* o, int flag, int ok, int logOut, int wide,
                           const uint16_t* unicode)
    : CWaitingGump(t, o) {
    ownerFlag = flag;
    okButton = ok;
    logOutOnOk = logOut;
    utf16 = wide;
    for (const uint16_t* u = unicode; u && *u; ++u) unicodeText.push_back(char16_t(*u));
    if (utf16 || okButton) Build();  // the text or the button changed
    if (px != -1) x = normalX = px;
    if (py != -1) y = normalY = py;
}

void CWaitingGump::PressOk() {
    if (!okButton) return;
    SetLoginInputEnabled(owner, 1);
    const int logOut = logOutOnOk;
    delete this;
    if (logOut) LogoutToMainMenu();
}
