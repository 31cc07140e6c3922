#pragma once
#include "GumpArtWriter.h"

namespace datagen {

// The art of the list and input controls: the choice field's drop arrow (5009), the list boxes'
// highlight bar (5109) and the two paper scrolls of the pop-up list boxes (2480-2484,
// 2485-2489: head, three middle pieces, foot). The nine-piece frame of drop-down lists and
// framed fields (3000-3008) is the tooltip's, drawn with the options window's art.
void AddControlArt(GumpArtWriter& g);

}  // namespace datagen
