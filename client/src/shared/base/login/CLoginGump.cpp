#include "login/CLoginGump.h"

#include "core/CApp.h"
#include "core/MemoryManager.h"
#include "login/CAcctLoginGump.h"
#include "login/CShardChoiceGump.h"

CLoginGump::CLoginGump() {
    name = "character selection gump";
    width = 640;
    height = 480;
}

void CLoginGump::AddCharacter(const char* n, const char* pw, int slot) {
    if (Count() >= kSlots) return;
    characters.push_back({n ? n : "", pw ? pw : "", slot});
}

void CLoginGump::RemoveCharacter(int slot) {
    for (auto it = characters.begin(); it != characters.end(); ++it)
        if (it->slot == slot) {
            characters.erase(it);
            break;
        }
    if (selected >= Count()) selected = Count() > 0 ? Count() - 1 : 0;
}

void CLoginGump::Enter() {
    if (selected < 0 || selected >= Count()) return;
    const Character& c = characters[size_t(selected)];
    CApp::EnterWorld(c.name.c_str(), c.password.c_str(), c.slot);
}

void SetLoginInputEnabled(CGump* g, int on) {
    if (!g || !MemoryManager::isLive(g)) return;
    if (auto* a = dynamic_cast<CAcctLoginGump*>(g)) a->inputEnabled = on;
    else if (auto* l = dynamic_cast<CLoginGump*>(g)) l->inputEnabled = on;
    else if (auto* s = dynamic_cast<CShardChoiceGump*>(g)) s->inputEnabled = on;
}

int LoginInputEnabled(const CGump* g) {
    if (!g || !MemoryManager::isLive(g)) return 0;
    if (auto* a = dynamic_cast<const CAcctLoginGump*>(g)) return a->inputEnabled;
    if (auto* l = dynamic_cast<const CLoginGump*>(g)) return l->inputEnabled;
    if (auto* s = dynamic_cast<const CShardChoiceGump*>(g)) return s->inputEnabled;
    return 0;
}
