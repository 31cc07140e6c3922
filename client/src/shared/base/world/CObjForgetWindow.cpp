// The objects' back-pointers to their windows, cleared by the window's destructor.
#include "world/CMobile.h"
#include "world/CObj.h"

namespace {
// The slot is cleared only if it still holds this window, so a slot that has since been given
// another window keeps it.
void Forget(CGump*& slot, const CGump* window) {
    if (slot == window) slot = nullptr;
}
}  // namespace

void CDynamicObj::ForgetWindow(CGump* window) {
    Forget(windows[0], window);
    Forget(windows[1], window);
    Forget(amountWindow, window);
}

void CContainerObj::ForgetWindow(CGump* window) {
    Forget(containerGump, window);
    CDynamicObj::ForgetWindow(window);
}

void CCourseMapObj::ForgetWindow(CGump* window) {
    Forget(courseGump, window);
    CDynamicObj::ForgetWindow(window);
}

// Each class clears its own slot and passes the window down to its base, so a mobile's check
// covers the trade, container and general slots.
void CMobile::ForgetWindow(CGump* window) {
    Forget(tradeWindow, window);
    CContainerObj::ForgetWindow(window);
}
