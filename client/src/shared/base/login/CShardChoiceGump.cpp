#include "login/CShardChoiceGump.h"

#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "gump/CScrollChoiceGump.h"

CShardChoiceGump::CShardChoiceGump() {
    name = "shard choice gump";
    width = 640;
    height = 480;
    preselectedId = CApp::lastServerID;
    list = new CScrollChoiceGump(this, 3500, 100, 100, 440, 280, 0, 0, 0);
    CGumpManager::AddGump(list, this, 0);
}
