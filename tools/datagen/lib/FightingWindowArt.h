#pragma once
#include "GumpArtWriter.h"

namespace datagen {

// The fighting-style window: its panel 2110 and minimised form 2131, the two radio buttons and
// the four labelled buttons (close, Apply, default, OK) in three states each (the slider thumb
// is the amount chooser's).
void AddFightingWindowArt(GumpArtWriter& g);

}  // namespace datagen
