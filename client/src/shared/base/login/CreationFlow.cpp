/*
 * Leads the player through the profession, character creation and city screens, then fills
 * CApp::newCharacter and starts the tutorial or the create request. The screens are held in
 * CGumpManager's pointers, and the handlers use Live to decide whether to show an existing one
 * again or build a new one. OnCharCreationNext has to run before OnCityChosen, which saves the
 * name it left in CApp::name.
 */
#include "login/CreationFlow.h"

#include <cstdio>
#include <cstring>

#include "core/CApp.h"
#include "core/Config.h"
#include "core/FileManager.h"
#include "core/MemoryManager.h"
#include "gump/CGumpManager.h"
#include "gump/ShowWaitingGump.h"
#include "login/CCaldMapGump.h"
#include "login/CAcctLoginGump.h"
#include "login/CCharCreationGump.h"
#include "login/CLoginGump.h"
#include "login/CTutorialGump.h"
#include "login/LoginFlow.h"
#include "login/LoginServices.h"
#include "login/ProfessionGump.h"
#include "render/ViewRender.h"

namespace {

template <class T>
T* Live(CGump* g) {
    // The order matters: the magic number and the type may only be read once the memory is known
    // to be live.
    if (!g || !MemoryManager::isLive(g) || g->magic != MemoryManager::VALID_OBJECT_BIT_PATTERN) return nullptr;
    return dynamic_cast<T*>(g);
}

void Show(CGump* g, int on) {
    if (!g) return;
    g->visible = on;
    // Needed for hiding too, so that what lay under the gump is painted again.
    DirtyRect(g->ScreenRect());
    if (on) CGumpManager::SetFocus(g);
}

void Refuse(CGump* screen, const char* text) {
    Show(screen, 0);
    ShowWaitingGump(text, screen, 1, 0, 0);
}

}  // namespace

bool SetCreationScreenShown(CGump* g, int on) {
    // SetLoginInputEnabled asks here first and handles the gump itself only on false.
    if (!Live<ProfessionGump>(g) && !Live<CCharCreationGump>(g) && !Live<CCaldMapGump>(g)) return false;
    Show(g, on);
    // Comes after Show, which gives the focus to the screen as a whole.
    if (auto* c = Live<CCharCreationGump>(g); c && on) c->FocusName();
    return true;
}

void OnProfessionNext(ProfessionGump* screen) {
    if (!screen) return;
    // All three pairs are compared: 3, 7, 3 fails only on the first and last.
    const int a = screen->chosenSkill[0], b = screen->chosenSkill[1], c = screen->chosenSkill[2];
    // A skill the file names with an unknown keyword (-1) is no skill to start with either.
    if (a == b || b == c || a == c || a < 0 || b < 0 || c < 0) {
        Refuse(screen, "You must have three unique skills chosen!");
        return;
    }
    // A screen left by Back is reused with its entries; a new one starts afresh.
    if (auto* creation = Live<CCharCreationGump>(CGumpManager::charCreationGump)) {
        SetCreationScreenShown(creation, 1);
    } else {
        auto* made = new CCharCreationGump();
        CGumpManager::charCreationGump = made;
        CGumpManager::AddGump(made, nullptr, 0);
        made->FocusName();
    }
    Show(screen, 0);
    // Reached only with valid skills, so a refused choice is not stored.
    screen->StoreChoices();
}

void OnProfessionBack() {
    auto* select = Live<CLoginGump>(CGumpManager::playCharGump);
    const bool toSelection = select && select->Count() > 0;
    CGump* screen = CGumpManager::professionGump;
    // Cleared before the delete, so that the manager does not point to a deleted screen.
    CGumpManager::professionGump = nullptr;
    delete screen;
    if (toSelection) {
        SetLoginInputEnabled(select, 1);
    } else {
        // A failed connect shows the account login panel again: the asking screen is gone.
        ReconnectAndVerify(CGumpManager::acctLoginGump);
    }
}

void OnCharCreationBack() {
    if (auto* p = Live<ProfessionGump>(CGumpManager::professionGump)) {
        Show(p, 1);
    } else {
        auto* made = new ProfessionGump();
        CGumpManager::professionGump = made;
        CGumpManager::AddGump(made, nullptr, 0);
    }
    Show(CGumpManager::charCreationGump, 0);
}

void OnCharCreationNext(CCharCreationGump* screen) {
    if (!screen) return;
    const std::string n = screen->Name();
    // Counts bytes: "A" is refused, "Al" goes on to the next check.
    if (n.size() < 2) {
        Refuse(screen, "Your character name is too short.");
        return;
    }
    if (CApp::IsInvalidCharacterName(n.c_str())) {
        Refuse(screen, "Unacceptable name.");
        return;
    }
    Show(screen, 0);
    std::snprintf(CApp::name, sizeof CApp::name, "%s", n.c_str());
    // A map that is still live is shown again and already has its side buttons.
    if (auto* map = Live<CCaldMapGump>(CGumpManager::cityChoiceGump)) {
        Show(map, 1);
        return;
    }
    auto* map = new CCaldMapGump(screen, 5528);
    CGumpManager::cityChoiceGump = map;
    CGumpManager::AddGump(map, nullptr, 0);
    AddLoginSideButtons(map);
}

void OnCityMapBack() {
    SetCreationScreenShown(CGumpManager::charCreationGump, 1);
    CGump* map = CGumpManager::cityChoiceGump;
    CGumpManager::cityChoiceGump = nullptr;
    // Since the map is deleted, the next way forward builds a new one and the city picked on this
    // one is lost.
    delete map;
}

void OnCityChosen(CCaldMapGump* map) {
    auto* s = Live<CCharCreationGump>(CGumpManager::charCreationGump);
    // Both screens are needed, and nothing is written to the record before this check.
    if (!map || !s) return;
    CharacterCreation& c = CApp::newCharacter;
    c.female = uint8_t(s->female);
    // Hues are stored one higher than the screen holds them: 5 becomes 6.
    c.skinHue = uint16_t(s->skinHue + 1);
    c.hairStyle = uint16_t(s->hairItem);
    c.hairHue = uint16_t(s->hairHue + 1);
    // A female character gets style 0, whatever was picked on the screen before.
    c.facialHairStyle = uint16_t(s->female ? 0 : s->facialHairItem);
    c.facialHairHue = uint16_t(s->facialHairHue + 1);
    c.garmentHues[0] = uint16_t(s->shirtHue + 1);
    c.garmentHues[1] = uint16_t(s->pantsHue + 1);

    const int chosen = map->chosen < 0 ? 0 : map->chosen;
    int city = 0;
    // Turns the place in the list into the city's own index: with indices[2] at 7, choice 2 gives
    // 7. Without an entry it stays 0.
    if (chosen < CApp::numCities && CApp::cityInfo.indices) city = CApp::cityInfo.indices[chosen];
    c.cityIndex = uint8_t(city);

    // Finds the lowest free slot: with 0, 1 and 3 taken it is 2. Without a selection screen it
    // stays 0.
    int slot = 0;
    if (auto* select = Live<CLoginGump>(CGumpManager::playCharGump)) {
        for (; slot < CApp::kCharSlots; ++slot) {
            bool used = false;
            for (const auto& ch : select->characters) used = used || ch.slot == slot;
            if (!used) break;
        }
    }
    // With all slots taken the loop ends one past the last, which would index outside charNames.
    if (slot >= CApp::kCharSlots) slot = CApp::kCharSlots - 1;
    CApp::defaultChar = slot;
    CApp::speechHue = 90;
    CApp::emoteHue = 549;
    // Keeps at most 29 characters of the name.
    std::snprintf(CApp::charNames[slot], sizeof CApp::charNames[slot], "%.29s", CApp::name);
    char position[8];
    std::snprintf(position, sizeof position, "%d", slot);
    saveConfigDirective(CFG_PlayerName, CApp::name);
    saveConfigDirective(CFG_DefaultChar, position);

    // Opened only to learn whether the first page's picture exists; the tutorial loads it itself.
    if (std::FILE* f = FileManager::open("1gen.tga", "rb")) {
        FileManager::close(f);
        auto* tutorial = new CTutorialGump();
        // TutorialNext, TutorialPrevious and TutorialSkip find the gump through this pointer.
        CGumpManager::tutorialGump = tutorial;
        CGumpManager::AddGump(tutorial, nullptr, 0);
    } else {
        CApp::CreateCharacter();
    }
}
