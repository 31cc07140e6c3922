#pragma once
#include "gump/CSimpleButtonGump.h"

// The lock button of one skill row: its art is the skill's lock state (up, down, locked), read
// again at every drawing; a click steps the state and tells the server.
class SkillStateButton : public CSimpleButtonGump {
public:
    static constexpr int kUpArt = 2436, kDownArt = 2438, kLockedArt = 2092;
    SkillStateButton(int x, int y, int skill);

    // The art of a lock state (0 up, 1 down, 2 locked; any other value shows locked).
    static int ArtOf(int state);
    void Redraw();

    void Draw(const ClipRect& dirty) override;
    void OnLButtonUp(int x, int y) override;
    bool IsSkillStateButton() const override { return true; }

    int skill = 0;
};
