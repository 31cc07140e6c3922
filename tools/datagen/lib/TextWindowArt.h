#pragma once
#include "GumpArtWriter.h"

namespace datagen {

// The art of the text windows: the open book (510) and its page corners (511, 512), the
// parchment scroll of the journal, profile and board message windows (2080-2083) with the
// journal's title (2090) and minimised forms (2096, 2516), the profile's dividers (92-97), the
// bulletin board (2170) with its line icon (5411), thread markers (5401, 55, 56) and the
// message window's title and buttons (2179-2182), and the edit lists' arrows (2435, 2437).
void AddTextWindowArt(GumpArtWriter& g);

}  // namespace datagen
