#pragma once
#include <string>
#include <vector>

namespace datagen {

// keynames.txt: line i is the name of the key with PC set-1 scan code i (89 lines, 0 to 88;
// an empty line for codes no key has). Key names may hold blanks ("Num 7").
std::vector<std::string> KeyNames();
// Writes DIR/keynames.txt. False on failure.
bool WriteKeyNames(const std::string& dir);

}  // namespace datagen
