// The least links from GraphicManager to the subsystems that draw the view and the windows.
// Each stands for the named call of a later subsystem until that one exists.
#include "core/BackBuffer.h"
#include "core/BackBufferInternal.h"
#include "render/GraphicManagerInternal.h"
#include "render/ViewRender.h"

int ViewMapWidth() { return 6144; }
int ViewScreenOffsetX() { return 0; }
int ViewScreenOffsetY() { return 0; }
int ViewRingOffset() { return BackBufferViewRingOffset(); }
void ViewDirtyWhole() { DirtyWholeView(); }
void ViewRender() {}
// Until the gump pass draws the windows, the frame is presented as it is.
void DrawGumpsAndPresent() { PresentFrame(); }
CGump* CreateMainMenuGump() { return nullptr; }
void ShowDeathText(const char*) {}
void OpenDeathMenu() {}
