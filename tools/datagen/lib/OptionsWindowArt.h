#pragma once
#include "GumpArtWriter.h"

namespace datagen {

// The art of the options window: the ClientCfg pictures (5000, 5001), its side strips (202,
// 203), the ten tabs (217-237), the bottom buttons (238-249), the radio marks (208, 209), the
// colour swatch (212), the filter page (2431, 2433, 2440, 2450-2455, 2472-2474), the macro page
// (2443-2446, 2460-2471; its choice lists are the drop-downs of the control art); the tooltip frame (3000-3008, exact
// sizes); and the hue picker (2310) with its close button (2311, 2312).
void AddOptionsWindowArt(GumpArtWriter& g);

}  // namespace datagen
