#include "render/MobileActions.h"

#include "core/CApp.h"
#include "world/CObj.h"

#include <vector>

namespace {
std::vector<CMobile*>& List() {
    static std::vector<CMobile*> list;
    return list;
}
} // namespace

void AddToActionList(CMobile* mobile) {
    if (!mobile || mobile->actionListIndex != -1) return;
    mobile->actionListIndex = int(List().size());
    List().push_back(mobile);
}

void RemoveFromActionList(CMobile* mobile) {
    if (!mobile || mobile->actionListIndex < 0) return;
    auto& l = List();
    const size_t i = size_t(mobile->actionListIndex);
    if (i < l.size() && l[i] == mobile) {
        l[i] = l.back();
        l[i]->actionListIndex = int(i);
        l.pop_back();
    }
    mobile->actionListIndex = -1;
}

int ActionListCount() { return int(List().size()); }

bool StopMobileAction(CMobile* mobile, int flag) {
    if (!mobile) return false;
    const bool death = (mobile->action & 0x80) != 0;
    mobile->actionRunning = 0;
    RemoveFromActionList(mobile);
    if (death && flag == 0) {
        // The corpse takes the facing; the dying mobile goes.
        if (mobile == static_cast<CMobile*>(pPlayerObject)) return false;
        if (HasDeathRecord(0, mobile->serial)) RemoveDeathRecord(0, mobile->serial, 0);
        else mobile->Release();
        return true;
    }
    return false;
}
