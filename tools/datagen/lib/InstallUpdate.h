#pragma once
#include <string>

namespace datagen {

// Files of an install that are the player's once they exist: the options (nv.cfg), the saved
// desktops and macros under Desktop/, the filter lists and the character file. A rewrite of the
// install never touches them.
bool IsUserFile(const std::string& relativePath);

struct InstallUpdate {
    int replaced = 0;  // data files that were missing or differed
    int unchanged = 0; // data files already holding the same bytes
    int kept = 0;      // user files left as the player had them
    bool ok = true;
};

// Brings the install in `dir` up to the freshly written one in `staging` (a folder beside it,
// same file system): a data file is replaced only when its bytes differ, by a rename, so a
// client that has the old file mapped keeps reading the old contents; a user file is moved in
// only when the install has none. `staging` is removed afterwards.
InstallUpdate UpdateInstall(const std::string& staging, const std::string& dir);

} // namespace datagen
