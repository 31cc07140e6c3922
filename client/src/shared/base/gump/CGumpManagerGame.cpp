// The hand-over from the login screens to the game view.
#include "gump/CGump.h"
#include "gump/CGumpManager.h"

namespace {
void Close(CGump*& gump) {
    CGump* g = gump;
    gump = nullptr;
    delete g;
}
}  // namespace

void CGumpManager::CloseGameGumps() {
    Close(waitingGump);
    Close(tutorialGump);
    Close(professionGump);
    Close(cityChoiceGump);
    Close(charCreationGump);
    Close(playCharGump);
    Close(caldMapGump);
    Close(acctLoginGump);
    Close(mainMenuGump);
}
