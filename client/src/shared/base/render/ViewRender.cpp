#include "render/ViewRender.h"

int wholeViewDirtyCount = 0;

void DirtyWholeView() { ++wholeViewDirtyCount; }
