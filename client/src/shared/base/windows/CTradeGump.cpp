#include "windows/CTradeGump.h"

#include "gump/CGumpManager.h"
#include "gump/CToggleControlGump.h"
#include "windows/CContainerGump.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"

namespace {
CContainerObj* FindContainer(uint32_t serial) {
    CObj* o = CObjectManager::GetObjectBySerial(serial);
    return o && o->IsContainer() ? static_cast<CContainerObj*>(o) : nullptr;
}
}  // namespace

CTradeGump::CTradeGump(CDrawItem* mobile, uint32_t playerContainer, uint32_t otherContainer, const char* name) {
    object = mobile;
    this->name = "trade gump";
    otherName = name ? std::string(name).substr(0, kMaxNameChars) : std::string();
    containerSerials[0] = playerContainer;
    containerSerials[1] = otherContainer;
    for (int i = 0; i < 2; ++i) {
        acceptBoxes[i] = new CToggleControlGump();
        CGumpManager::AddGump(acceptBoxes[i], this, 1);
        if (CContainerObj* c = FindContainer(containerSerials[i])) {
            containerGumps[i] = new CContainerGump(c, 82);
            containerGumps[i]->tradeGump = this;
            CGumpManager::AddGump(containerGumps[i], this, 1);
            c->containerGump = containerGumps[i];
        }
    }
}

// The container windows are children: the base destructor of each clears its container's pointer.
CTradeGump::~CTradeGump() = default;
