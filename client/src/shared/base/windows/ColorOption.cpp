/*
 * Records the chosen hue, then passes it on only if the options window is still a live object.
 */
#include "windows/ColorOption.h"

#include "core/MemoryManager.h"
#include "gump/CGumpManager.h"
#include "windows/OptionsGump.h"

void OnColorOptionHueChosen(int hue) {
    colorOptionLastHue = hue;
    ++colorOptionCalls;
    CGump* g = CGumpManager::optionsGump;
    if (g && MemoryManager::isLive(g) && g->IsOptionsGump()) static_cast<OptionsGump*>(g)->HueChosen(hue);
}
