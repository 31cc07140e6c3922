// Stand-ins for the object manager's work until its own code replaces them (remove each one
// here when its real definition is added).
#include "core/CApp.h"
#include "world/CObjectManager.h"

// The world reset: the player leaves the world and drops what it wears in layers 0-25; every
// other placed object is released.
void CObjectManager::ClearWorld() {
    if (CPlayerMobile* p = pPlayerObject) {
        if (!p->notPlaced) p->RemoveFromWorld();
        for (int layer = 0; layer <= 25; ++layer) {
            CDynamicObj* item = p->layers[layer];
            if (!item) continue;
            if (!item->notPlaced) item->RemoveFromWorld();
            p->layers[layer] = nullptr;
            item->Release();
        }
    }
    for (int guard = 0; worldObjects.head && guard < 1000000; ++guard) {
        CObj* o = worldObjects.head;
        o->Release();
        if (worldObjects.head == o) worldObjects.Unlink(o); // never loop on one that stays
    }
}
