#include "gump/ShowWaitingGump.h"

#include "gump/CGumpManager.h"
#include "gump/CWaitingGump.h"

CGump* ShowWaitingGump(const char* text, CGump* owner, int okButton, int logoutOnOk, int unicodeText) {
    // The box keeps its buttons' flags: OK gives the owner its input back, then logs out or closes.
    auto* box = new CWaitingGump(-1, -1, text, owner, 1, okButton, logoutOnOk, unicodeText);
    CGumpManager::AddGump(box, nullptr, 0);
    CGumpManager::modalGump = box;
    CGumpManager::focusGump = box;
    return box;
}
