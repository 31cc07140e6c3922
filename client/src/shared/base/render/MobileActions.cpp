#include "render/MobileActions.h"

#include "core/CApp.h"
#include "world/CMobile.h"
#include "world/CObj.h"
#include "world/CSequence.h"

namespace {
struct ActionNode {
    ActionNode* next;
    ActionNode* prev;
    CMobile* mobile;
};

struct ActionList {
    ActionNode sentinel{&sentinel, &sentinel, nullptr};
    int count = 0;
    // While the list is walked, removed nodes stay linked (mobile null) and are freed after.
    int walking = 0;
    ~ActionList() {
        for (ActionNode* n = sentinel.next; n != &sentinel;) {
            ActionNode* next = n->next;
            delete n;
            n = next;
        }
    }
};

ActionList& List() {
    static ActionList list;
    return list;
}

ActionNode* Find(const CMobile* mobile) {
    ActionList& l = List();
    for (ActionNode* n = l.sentinel.next; n != &l.sentinel; n = n->next)
        if (n->mobile && n->mobile == mobile) return n;
    return nullptr;
}

void Free(ActionNode* n) {
    n->prev->next = n->next;
    n->next->prev = n->prev;
    delete n;
}

void Unlink(ActionNode* n) {
    --List().count;
    if (List().walking) n->mobile = nullptr;
    else Free(n);
}

// Changes that move the figure's picture are made with it out of its draw list.
template <class Change>
void Relisted(CMobile* m, Change change) {
    const bool listed = m->inDrawList != 0;
    if (listed) m->RemoveFromDrawList();
    change();
    if (listed) m->AddToDrawList();
}
} // namespace

void AddToActionList(CMobile* mobile) {
    if (!mobile || mobile->actionListIndex != -1) return;
    ActionList& l = List();
    auto* n = new ActionNode{&l.sentinel, l.sentinel.prev, mobile};
    l.sentinel.prev->next = n;
    l.sentinel.prev = n;
    ++l.count;
    mobile->actionListIndex = 1;
}

void RemoveFromActionList(CMobile* mobile) {
    if (!mobile || mobile->actionListIndex == -1) return;
    if (ActionNode* n = Find(mobile)) Unlink(n);
    mobile->actionListIndex = -1;
}

int ActionListCount() { return List().count; }

void StepMobileAction(CMobile* m) {
    if (!m) return;
    const int frame = m->actionFrame, frames = m->groupFrameCount;
    const int rep = m->actionRepetition, reps = m->actionRepeatCount;
    bool changed = true;
    Relisted(m, [&] {
        if (m->actionBackward) {
            if (frame != 0 && frame <= frames) m->actionFrame = uint16_t(frame - 1);
            else if (rep != 0) {
                m->actionRepetition = uint16_t(rep - 1);
                m->actionFrame = uint16_t(frames > 0 ? frames - 1 : 0);
            } else if (m->actionBounce) {
                m->actionBackward = 0;
                m->actionBounce = 0;
                m->actionFrame = uint16_t(frame + 1);
            } else changed = false;
        } else {
            if (frame < frames - 1) m->actionFrame = uint16_t(frame + 1);
            else if (rep != reps - 1) {
                m->actionRepetition = uint16_t(rep + 1);
                m->actionFrame = 0;
            } else if (m->actionBounce) {
                m->actionBackward = 1;
                m->actionBounce = 0;
                m->actionFrame = uint16_t(frame > 0 ? frame - 1 : 0);
            } else changed = false;
        }
        if (changed) m->actionTicks = 0;
    });
    if (!changed) StopMobileAction(m, 0);
}

bool StopMobileAction(CMobile* mobile, int keep) {
    if (!mobile) return false;
    const bool death = (mobile->action & 0x80) != 0;
    CSequence* next = nullptr;
    if (mobile->actionListIndex != -1) {
        if (mobile->actionRunning) Relisted(mobile, [&] { mobile->actionRunning = 0; });
        next = mobile->pendingSequence;
        mobile->pendingSequence = nullptr;
        if (ActionNode* n = Find(mobile)) Unlink(n);
        mobile->actionListIndex = -1;
    }
    mobile->actionRunning = 0;
    // Out of the list before the sequence goes on: its next entry may start another action on
    // this same mobile, which must be listed (and keep running) to play.
    if (next && CSequence::IsLive(next)) next->PlayNext();
    if (!death || mobile->IsPlayer() || mobile == static_cast<CMobile*>(pPlayerObject)) return false;
    if (keep) {
        RemoveDeathRecord(0, mobile->serial, 1);
        return true;
    }
    // The corpse takes the facing and the dying mobile goes; one that left no corpse goes too.
    if (HasDeathRecord(0, mobile->serial)) RemoveDeathRecord(0, mobile->serial, 0);
    else mobile->Release();
    return true;
}

void UpdateActionsAndEffects() {
    ActionList& l = List();
    ++l.walking;
    for (ActionNode* n = l.sentinel.next; n != &l.sentinel;) {
        // A step may end this or another action (and release mobiles); their nodes wait.
        ActionNode* next = n->next;
        if (CMobile* m = n->mobile) {
            const uint16_t before = m->actionTicks++;
            if (before > m->actionDelay) StepMobileAction(m);
        }
        n = next;
    }
    if (--l.walking == 0)
        for (ActionNode* n = l.sentinel.next; n != &l.sentinel;) {
            ActionNode* next = n->next;
            if (!n->mobile) Free(n);
            n = next;
        }
}
