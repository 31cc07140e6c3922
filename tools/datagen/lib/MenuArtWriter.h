#pragma once
#include "GumpArtWriter.h"

namespace datagen {

// The art of the server's menus: the item menu's window 2320 (its strip, arrows and name line
// where the window expects them), the text menu's check box 5002 / 5003 and its Cancel
// (5200, 5201) and Accept (5042, 5043) buttons. The text query uses the character password
// box of the login art (1140 to 1149).
void AddMenuArt(GumpArtWriter& g);

}  // namespace datagen
