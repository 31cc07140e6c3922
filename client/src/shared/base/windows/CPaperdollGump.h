#pragma once
#include <cstdint>
#include <string>

#include "gump/CGump.h"

class CMobile;

// The paperdoll of a mobile (least form: it keeps its title and war-mode flags; the picture
// and buttons come with the game windows). The caller adds it.
class CPaperdollGump : public CGump {
public:
    CPaperdollGump(int x, int y, CGump* parent, CMobile* mobile, int flag, int width, int height, const char* title,
                   uint8_t flags);
    bool IsPaperdollGump() const override { return true; }
    // The art of the war-mode button (normal, pressed, hover), as the player's mode shows it.
    void SetWarModeButtonArt(int normal, int pressed, int over) {
        warButtonArt[0] = normal, warButtonArt[1] = pressed, warButtonArt[2] = over;
    }
    // The picture is rebuilt at the next draw (the worn items changed).
    void Invalidate() { ++invalidations; }
    // Every top-level paperdoll that shows the mobile.
    static void InvalidateFor(const CMobile* mobile);
    std::string title;
    int invalidations = 0;
    uint8_t flags = 0;
    int warButtonArt[3] = {2021, 2022, 2023};
};

// Replaces the combatant health bar with one for the mobile (least form: remembers its serial).
void OpenCombatantGump(CMobile* mobile);
extern uint32_t combatantGumpSerial;
