#pragma once
#include "GumpArtWriter.h"

namespace datagen {

// The target health bar: 4200 its frame, 4201 its fill, both drawn through a hue by their red
// channel (the frame in the mobile's notoriety colour, the fill in the health colour).
void AddTargetBarArt(GumpArtWriter& g);

}  // namespace datagen
