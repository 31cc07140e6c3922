/*
 * The press point is kept in the gump and the moving flag by the caller; a drag at exactly the
 * press point moves nothing.
 */
#include "gump/DialogMoving.h"

#include "gump/CGump.h"
#include "gump/MouseManager.h"

void DialogPress(CGump* g, int32_t& moving, int px, int py, bool raise) {
    if (raise) g->BringToFront(0);
    moving = 1;
    g->pressX = px;
    g->pressY = py;
}

void DialogDrag(CGump* g, int32_t moving, int px, int py) {
    if (moving && (px != g->pressX || py != g->pressY)) g->MoveBy(px - g->pressX, py - g->pressY, 1);
}

void DialogRelease(int32_t& moving) {
    moving = 0;
    MouseManager::SetCapture(nullptr);
}
