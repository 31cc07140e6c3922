#pragma once

// The colour option item of the options window that waits for the hue gump: takes the hue
// (or -1 when the picker was cancelled), handed to the open options window; the last one is
// remembered for tests.
void OnColorOptionHueChosen(int hue);

inline int colorOptionLastHue = 0;
inline int colorOptionCalls = 0;
