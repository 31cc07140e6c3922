#include "windows/ColorOption.h"

void OnColorOptionHueChosen(int hue) {
    colorOptionLastHue = hue;
    ++colorOptionCalls;
}
