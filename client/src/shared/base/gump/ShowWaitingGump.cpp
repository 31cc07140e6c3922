#include "gump/ShowWaitingGump.h"

#include "gump/CGumpManager.h"
#include "gump/CWaitingGump.h"

CGump* ShowWaitingGump(const char* text, CGump* owner, int large, int logoutOnOk, int unicodeText) {
    // A message box: OK gives the owner its input back, then logs out or closes.
    auto* box = new CWaitingGump(-1, -1, text, owner, 0, large, logoutOnOk, unicodeText);
    CGumpManager::AddGump(box, nullptr, 0);
    CGumpManager::modalGump = box;
    CGumpManager::focusGump = box;
    return box;
}
