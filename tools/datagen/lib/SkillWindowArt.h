#pragma once
#include "GumpArtWriter.h"

namespace datagen {

// The skills window's art: the stretched scroll 8000 (top, two middles, bottom), its title,
// rules, arrows, thumb, minimise tab and minimised form, the New Group button, the group arrows,
// the use button and the three lock-state pictures; and the EditGroup dialog's field and
// buttons. The scroll, minimise tab, resize handle and scroll arrows (2084 to 2095) are the
// shared pieces of every scroll-shaped window.
void AddSkillWindowArt(GumpArtWriter& g);

}  // namespace datagen
