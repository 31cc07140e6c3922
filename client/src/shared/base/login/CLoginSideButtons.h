#pragma once
#include "gump/CGump.h"

class CButtonGump;

// Makes a click-mode art button with its hover art and tooltip, as a child of the owner.
CButtonGump* AddLoginButton(CGump* owner, int x, int y, int normalArt, int hoverArt, int pressedArt,
                            GumpButtonCallback callback, int tooltipId);

// The column of side buttons every login screen carries (web pages, introduction movie, credits,
// quit). They live in a transparent layer over the owner's whole area that takes only the clicks
// that land on a button, so that their callbacks are this layer's own.
class CLoginSideButtons : public CGump {
public:
    // withMovie: the introduction-movie button (the account login panel only).
    CLoginSideButtons(int width, int height, bool withMovie);
    bool HitTest(int x, int y) override;
    bool IsGameAreaRelative() const override { return true; }
    bool IsClosedByCloseAll() const override { return false; }

    void OnServicePageButton();
    void OnAccountPageButton();
    void OnExitButton();
    void OnRegistrationPageButton();
    void OnSupportPageButton();
    void OnIntroMovieButton();
    void OnCreditsButton();
};
