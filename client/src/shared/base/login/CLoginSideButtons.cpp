/*
 * Lays the shared side buttons over a login screen and carries out their clicks. The layer is as
 * large as its owner, but its HitTest accepts a point only where a child button does, so other
 * clicks fall through to the screen below. Each button calls back into the layer, which opens a
 * web page, plays the movie, runs the credits or ends the program.
 */
#include "login/CLoginSideButtons.h"

#include <string>

#include "core/ExitPath.h"
#include "core/HardwareProfile.h"
#include "core/MainWindow.h"
#include "core/NVReport.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "login/CCreditsScreen.h"
#include "render/ViewRender.h"
#include "login/LoginFlow.h"
#include "media/SoundManager.h"
#include "platform/Settings.h"

namespace {

template <class T>
GumpButtonCallback Callback(void (T::*member)()) {
    return static_cast<GumpButtonCallback>(member);
}

// Full screen is left first so that the browser window can be seen. The local string keeps the
// address alive for the call.
void OpenPage(const char* setting, const char* fallback) {
    LeaveFullScreenMode();
    const std::string address = nvplatform::Settings::getOr(setting, fallback);
    OpenWebPage(address.c_str());  // it shows "Web browser not found!" itself
}

}  // namespace

// The owner is both the parent and the object the callback runs on, so it must be of the class the
// callback came from. The returned button can still be adjusted, as the disabled service button
// is.
CButtonGump* AddLoginButton(CGump* owner, int x, int y, int normalArt, int hoverArt, int pressedArt,
                            GumpButtonCallback callback, int tooltipId) {
    auto* b = new CButtonGump(x, y, owner, 0, 0, callback, normalArt, pressedArt, 0);
    b->hoverArt = hoverArt;
    b->tooltipId = tooltipId;
    CGumpManager::AddGump(b, owner, 0);
    return b;
}

CLoginSideButtons::CLoginSideButtons(int w, int h, bool withMovie) {
    name = "login side buttons";
    width = w;
    height = h;
    using S = CLoginSideButtons;
    // The service page is for account holders on the secure host: shown, but it takes no click.
    AddLoginButton(this, 14, 268, 5516, 5517, 5518, Callback(&S::OnServicePageButton), 100003)->disabled = 1;
    AddLoginButton(this, 14, 146, 5519, 5520, 5521, Callback(&S::OnAccountPageButton), 100000);
    AddLoginButton(this, 555, 4, 5513, 5514, 5515, Callback(&S::OnExitButton), 100011);
    AddLoginButton(this, 14, 205, 5522, 5523, 5524, Callback(&S::OnRegistrationPageButton), 100001);
    AddLoginButton(this, 14, 434, 5525, 5526, 5527, Callback(&S::OnSupportPageButton), 100002);
    if (withMovie) AddLoginButton(this, 14, 386, 5510, 5511, 5512, Callback(&S::OnIntroMovieButton), 100005);
    AddLoginButton(this, 14, 410, 5507, 5508, 5509, Callback(&S::OnCreditsButton), 100006);
}

// Points are shifted into each child's own coordinates: (20, 150) reaches the account button at
// (14, 146) as (6, 4).
bool CLoginSideButtons::HitTest(int px, int py) {
    if (!visible) return false;
    for (CGump* c = firstChild; c; c = c->next)
        if (c->visible && c->HitTest(px - c->x, py - c->y)) return true;
    return false;
}

// Stays empty because the constructor disables its button.
void CLoginSideButtons::OnServicePageButton() {}
void CLoginSideButtons::OnAccountPageButton() { OpenPage("Login/AccountPage", "https://account.norvane.example/"); }
void CLoginSideButtons::OnRegistrationPageButton() {
    OpenPage("Login/RegistrationPage", "https://account.norvane.example/register");
}
void CLoginSideButtons::OnSupportPageButton() { OpenPage("Login/SupportPage", "https://support.norvane.example/"); }

// The program ends the way it does everywhere: the exit handlers run; no desktop save, no notice.
void CLoginSideButtons::OnExitButton() { nvExitProgram(0); }

void CLoginSideButtons::OnIntroMovieButton() { PlayIntroMovieFromMenu(); }

void CLoginSideButtons::OnCreditsButton() {
    RunCredits();
    // The credits have drawn over the screen, so the whole view is marked for repainting once they
    // return.
    DirtyWholeView();
}
