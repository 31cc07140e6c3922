#pragma once
#include "gump/CGump.h"

// The choice after death: "Play As Ghost" or "Resurrect With Penalties", 280 x 100 on the
// nine-piece frame of art 5100, centred in the gameplay window. The caller makes it the modal
// gump and links it in.
class CDeathMenuGump : public CGump {
public:
    CDeathMenuGump();
    ~CDeathMenuGump() override;
    // Sends the ghost choice (0x2C with 2) and closes the menu.
    void PlayAsGhost();
    // Sends 0x2C with 1; the menu stays until the server's answer removes it.
    void ResurrectWithPenalties();

    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override { BringToFront(0); }
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    bool IsClosedByCloseAll() const override { return false; }
};
