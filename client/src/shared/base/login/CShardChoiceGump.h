#pragma once
#include "gump/CGump.h"

class CButtonGump;
class CScrollChoiceGump;

// The shard screen: the shard list with its sort buttons, the preselected shard's name, the OK
// arrow, Next and Back, over the main menu's backdrop. A click on a list entry, the OK arrow,
// Next and Enter choose a shard (0xA0 with the shard's id); Back returns to a fresh main menu.
class CShardChoiceGump : public CGump {
public:
    CShardChoiceGump();
    ~CShardChoiceGump() override;
    CScrollChoiceGump* GetShardList() const { return list; }
    // Sends the choice and closes the screen (the list puts up "Connecting... ").
    void SelectShard(int id, const char* text);

    void OnChar(int code) override;
    void OnEnter() override;
    void OnLButtonUp(int x, int y) override;
    bool HitTest(int x, int y) override;
    bool IsGameAreaRelative() const override { return true; }
    bool IsClosedByCloseAll() const override { return false; }

    void OnOkArrow();
    void OnNextButton();
    void OnBackButton();

    int preselectedId = 0;
    char shardName[64] = {};
    int focusId = 0;
    int sideButtons = 0;  // AddLoginSideButtons calls
    int inputEnabled = 1;

private:
    CScrollChoiceGump* list = nullptr;
    bool closedByPlayer = false;
};
