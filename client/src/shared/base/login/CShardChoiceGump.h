#pragma once
#include "gump/CGump.h"

class CScrollChoiceGump;

// The shard screen: 640 x 480 with the shard list, preselecting CApp::lastServerID (least
// form: the list is its child; choosing a shard comes with the login screens).
class CShardChoiceGump : public CGump {
public:
    CShardChoiceGump();
    CScrollChoiceGump* GetShardList() const { return list; }
    int preselectedId = 0;
    int sideButtons = 0;  // AddLoginSideButtons calls
    int inputEnabled = 1;

private:
    CScrollChoiceGump* list = nullptr;
};
