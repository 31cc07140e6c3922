#pragma once
#include "gump/CGump.h"

// The first screen: a 640 x 480 backdrop that carries the account login panel as its child and
// stays under every later login screen until the world is entered.
class CMainMenuGump : public CGump {
public:
    CMainMenuGump();
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnEnter() override;
    void Update() override;
    bool IsClosedByCloseAll() const override { return false; }
    bool IsGameAreaRelative() const override { return true; }
};

// Deletes the main menu when there is one, builds a new one, stores and adds it.
CGump* ReplaceMainMenu();
