#pragma once
#include <string>
#include <vector>

#include "gump/CGump.h"

// The character selection screen with five slots (least form: it keeps the characters and
// plays the selected one on Enter; drawing comes with the login screens). The caller adds it.
class CLoginGump : public CGump {
public:
    static constexpr int kSlots = 5;
    struct Character {
        std::string name;
        std::string password;
        int slot = 0;
    };
    CLoginGump();
    // Fills the next free place; a sixth character is dropped.
    void AddCharacter(const char* name, const char* password, int slot);
    // Removes the character of that slot, moving the later ones up.
    void RemoveCharacter(int slot);
    int Count() const { return int(characters.size()); }
    // Plays the selected character.
    void Enter();

    int inputEnabled = 1;
    int selected = 0;
    std::vector<Character> characters;
};
