#pragma once
#include <cstdint>
#include <string>

#include "GumpArtWriter.h"

namespace datagen {

// The art of the gump framework's own boxes: the question box and its yes and no buttons, the
// waiting box's buttons (its frame 2600 comes with the login art), the death menu's frame and
// buttons, and the plain container window 9. Each button's normal, pressed and hover pictures
// differ in shade and the pressed one has its label moved.
void AddWindowArt(GumpArtWriter& g);

// Pictures of one button: ids[0] normal, ids[1] pressed (darker, label one pixel down-right),
// ids[2] hover (lighter); a negative id is skipped.
void ButtonArt(GumpArtWriter& g, const int ids[3], int w, int h, uint16_t face, const std::string& label);

}  // namespace datagen
