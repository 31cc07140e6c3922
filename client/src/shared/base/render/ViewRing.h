#pragma once

// The ring-buffered view: the index of the view's top-left pixel inside the back buffer, and
// that index split into column and row. View pixel (x, y) lives at back-buffer index
// (y * screenWidth + x + viewRingOffset) mod (screenWidth * screenHeight).
extern int viewRingOffset;
extern int viewRingX;
extern int viewRingY;
