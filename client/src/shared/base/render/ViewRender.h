#pragma once

// Marks the whole game view for redrawing at the next frame.
void DirtyWholeView();
// How many times the whole view was marked (tests).
extern int wholeViewDirtyCount;
