#pragma once

// The colour option item of the options window that waits for the hue gump: takes the hue
// (or -1 when the picker was cancelled). Least form: remembers what it was given.
void OnColorOptionHueChosen(int hue);

inline int colorOptionLastHue = 0;
inline int colorOptionCalls = 0;
