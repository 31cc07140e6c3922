#pragma once
#include <string>
#include <vector>

#include "gump/CGump.h"

class CButtonGump;
class CLoginField;

// Character selection: five name slots filled from the character list in server order (names
// always fill positions 0 .. count-1), New, Delete, the play arrow and the back button, and the
// side buttons. Enter plays the selected character, Escape logs out to a new main menu, a double
// click plays a filled slot or starts a new character on an empty one.
class CLoginGump : public CGump {
public:
    static constexpr int kSlots = 5;
    struct Character {
        std::string name;
        std::string password;
        int slot = 0;  // the server's slot index
    };
    CLoginGump();
    // Adds a name at position count (an empty name does nothing; a sixth is refused).
    void AddCharacter(const char* name, const char* password, int serverIndex);
    // Removes the first position showing the server index; later names move up.
    void RemoveCharacter(int serverIndex);
    int Count() const { return int(characters.size()); }
    // Enter: plays the selected character.
    void Enter();
    // The server index at the selected position, -1 when it is empty.
    int SelectedServerIndex() const;
    const char* SelectedName() const;

    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    // Enter plays, Escape logs out (the screen holds the focus while it is up).
    void OnChar(int code) override;
    void OnEnter() override { Enter(); }
    void OnEscape() override;
    void OnFieldClick(CGump* field) override;
    void OnFieldDoubleClick(CGump* field) override;
    bool HitTest(int x, int y) override;
    bool IsGameAreaRelative() const override { return true; }
    bool IsClosedByCloseAll() const override { return false; }

    void OnPlayButton();
    void OnBackButton();
    void OnNewButton();
    void OnDeleteButton();

    int inputEnabled = 1;
    int selected = 0;  // the selected position on the screen (0-4)
    std::vector<Character> characters;
    CLoginField* slotField[kSlots] = {};
    CButtonGump* playButton = nullptr;
    CButtonGump* backButton = nullptr;

private:
    void ShowNames();
};

// The delete question "Permanently delete %s?" with yes and cancel; it takes every click while
// open and shows character selection again when it goes.
class CDeleteCharGump : public CGump {
public:
    explicit CDeleteCharGump(const char* name);
    ~CDeleteCharGump() override;
    bool HitTest(int, int) override { return visible; }
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnDrag(int x, int y) override;
    void OnEnter() override;
    void OnEscape() override { OnRButtonUp(0, 0); }
    // The question holds the focus: Enter answers yes, Escape closes it.
    void OnChar(int code) override;
    bool IsClosedByCloseAll() const override { return false; }
    void OnYes();
    void OnCancel() { delete this; }

private:
    bool dragging = false;
    int dragX = 0, dragY = 0;
};

// The character password box "Play as %s?": a masked field, OK and cancel; the typed password is
// held in memory for the login only.
class CPlayCharGump : public CGump {
public:
    explicit CPlayCharGump(const char* name);
    ~CPlayCharGump() override;
    bool HitTest(int x, int y) override { return visible && x >= 0 && y >= 0 && x < width && y < height; }
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnDrag(int x, int y) override;
    void OnEnter() override;
    void OnEscape() override { OnRButtonUp(0, 0); }
    bool IsClosedByCloseAll() const override { return false; }
    void OnOk() { OnEnter(); }
    void OnCancel() { delete this; }

    CLoginField* passwordField = nullptr;

private:
    bool dragging = false;
    int dragX = 0, dragY = 0;
};
