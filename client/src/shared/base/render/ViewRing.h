#pragma once

// The ring-buffered view: the index of the view's top-left pixel inside the back buffer, and
// that index split into column and row.
extern int viewRingOffset;
extern int viewRingX;
extern int viewRingY;
