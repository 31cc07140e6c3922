#pragma once
#include <string>
#include <vector>

#include "GumpArtWriter.h"

namespace datagen {

// The art of the screens from New to the world and of the two text screens: the profession
// screen (buttons, pictures, the up button), the creation screen (the figure's layers, hair and
// beard styles, garments, the sex buttons, the field and preview frames), the city map with
// its markers, the tutorial's skip button, the credits backdrop and the tip window's parts.
void AddCharacterCreationArt(GumpArtWriter& g);

// The install's prof.txt: two categories, a profession at the top and four in the categories.
std::string InstallProfessionText();
// The skill numbers the professions of prof.txt start with.
std::vector<int> InstallProfessionSkills();
// The install's credits.dat: directives, colours, fonts, songs and empty lines.
std::string InstallCreditsText();
// One tutorial page picture (640 x 480, a 16-bit TGA) with its title painted in.
std::vector<uint8_t> TutorialPagePicture(const std::string& title, int shade);

// Writes prof.txt, credits.dat, the tutorial pages (1gen.tga ... 6gen.tga, skillNN.tga) and the
// language sections "professn", "citytext", the pages' own sections and the tips' texts.
bool WriteCharacterCreationFiles(const std::string& dir);

}  // namespace datagen
