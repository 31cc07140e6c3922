#pragma once
#include "GumpArtWriter.h"

namespace datagen {

// The chat family's own art: the question dialog's buttons (cancel 2708 with 2709 pressed, OK
// 2714 with 2715 pressed). Its border strips are the game area's (2700, 2701) and its scroll
// bar's arrows, thumb and track (250-257) the login art's.
void AddChatWindowArt(GumpArtWriter& g);

}  // namespace datagen
