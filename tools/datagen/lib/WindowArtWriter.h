#pragma once
#include "GumpArtWriter.h"

namespace datagen {

// The art of the gump framework's own boxes: the question box and its yes and no buttons, the
// waiting box's buttons (its frame 2600 comes with the login art), the death menu's frame and
// buttons, and the plain container window 9. Each button's normal, pressed and hover pictures
// differ in shade and the pressed one has its label moved.
void AddWindowArt(GumpArtWriter& g);

}  // namespace datagen
