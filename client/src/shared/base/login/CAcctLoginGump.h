#pragma once
#include "gump/CGump.h"

class CButtonGump;
class CLoginField;
class CToggleControlGump;

// The account login panel of the main menu: account name, masked password, the "Save Password"
// check box and the login arrow, with the side buttons. Enter (or the arrow) starts the login,
// Escape builds a fresh main menu, Tab moves between the two fields.
class CAcctLoginGump : public CGump {
public:
    CAcctLoginGump();
    ~CAcctLoginGump() override;

    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnChildChanged(CGump*) override {}
    void OnTab() override;
    void OnEnter() override;
    void OnEscape() override;
    void OnFieldClick(CGump* field) override;
    void OnFieldListRequest(CGump*) override {}
    void Update() override;
    bool HitTest(int x, int y) override;
    bool IsGameAreaRelative() const override { return true; }
    bool IsClosedByCloseAll() const override { return false; }
    bool IsAcctLoginGump() const override { return true; }

    // The arrow's callback.
    void OnLoginArrowButton();
    // Whether saving the password can be chosen here (off in nv.cfg, or no credential store:
    // the box is shown clear and disabled).
    bool SavePasswordOffered() const { return savePasswordOffered; }

    CButtonGump* loginArrow = nullptr;
    CLoginField* accountField = nullptr;
    CLoginField* passwordField = nullptr;
    CToggleControlGump* savePasswordBox = nullptr;
    int inputEnabled = 1;  // cleared while the panel waits for the server (the panel is hidden)

private:
    bool savePasswordOffered = false;
};

// Hides (on 0) or shows a login screen while the login sequence waits; other gumps, null and
// gumps no longer alive are left alone. LoginInputEnabled reads the flag (0 for those).
void SetLoginInputEnabled(CGump* gump, int on);
int LoginInputEnabled(const CGump* gump);
