// The login screens' steps that the packet handlers start.
#include "core/NVReport.h"
#include "gump/CGumpManager.h"
#include "gump/CWaitingGump.h"
#include "gump/ShowWaitingGump.h"
#include "login/CLoginGump.h"
#include "login/CLoginSideButtons.h"
#include "login/CShardChoiceGump.h"
#include "login/CAcctLoginGump.h"
#include "login/LoginServices.h"
#include "login/ProfessionGump.h"

int newCharacterSteps = 0;

void AddLoginSideButtons(CGump* gump) {
    if (!gump) return;
    CGumpManager::AddGump(new CLoginSideButtons(640, 480, false), gump, 0);
    // Only a shard screen keeps the count; for other gumps the cast gives null.
    if (auto* s = dynamic_cast<CShardChoiceGump*>(gump)) ++s->sideButtons;
}

void OnNewCharacter() {
    // Null when no character selection is up; the limit is then not checked and the profession
    // choice still opens.
    auto* select = dynamic_cast<CLoginGump*>(CGumpManager::playCharGump);
    if (select && select->Count() >= CLoginGump::kSlots) {
        ShowWaitingGump("You already have 5 characters.", select, 1, 0, 0);
        return;
    }
    ++newCharacterSteps;
    if (select) SetLoginInputEnabled(select, 0);
    // A profession screen left from an earlier New goes: the choice starts again.
    if (CGump* old = CGumpManager::professionGump) {
        // Cleared before the delete, so that the manager does not point at a screen being
        // destroyed; the destructor clears the pointer only while it still names that screen.
        CGumpManager::professionGump = nullptr;
        delete old;
    }
    auto* screen = new ProfessionGump();
    CGumpManager::professionGump = screen;
    CGumpManager::AddGump(screen, nullptr, 0);
}
