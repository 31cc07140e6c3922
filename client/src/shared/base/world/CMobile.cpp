/*
 * Carries a mobile from creation to removal, along with its notoriety, actions, death records and
 * footsteps. Construction enters it in the global mobile list, and the destructor undoes that step
 * by step, clearing pointers that other objects hold to it. StartAction sets up the frame state
 * that the movement choice and the footsteps read later. A death links mobile and corpse through
 * one shared record table, and removing the record turns the corpse and may release the mobile.
 * That release comes back into the destructor, so the order of steps matters in both places.
 */
#include "world/CMobile.h"

#include "core/CApp.h"
#include "core/Globals.h"
#include "core/MemoryManager.h"
#include "core/NVReport.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "media/SoundManager.h"
#include "net/PacketManager.h"
#include "render/CBigMobComponent.h"
#include "render/CircleTrans.h"
#include "render/GraphicManager.h"
#include "render/LightPass.h"
#include "render/ViewRender.h"
#include "render/MobileActions.h"
#include "windows/CMapGump.h"
#include "windows/StatusInfo.h"
#include "world/CMissileGump.h"
#include "world/CObjectManager.h"
#include "world/PlayerWalk.h"
#include "world/CSequence.h"

#include <vector>

// Ten entries let direction + 1 or + 2 be used as an index without masking: 7 + 2 = 9 gives (1,
// -1), the same step as direction 1.
const int directionOffsetX[10] = {0, 1, 1, 1, 0, -1, -1, -1, 0, 1};
const int directionOffsetY[10] = {-1, -1, 0, 1, 1, 1, 0, -1, -1, -1};

uint8_t showCriminalWarning = 1;

namespace {
const char kCtorMessage[] =
    "CObj::CObj: either pointer 'this' is not valid, or the data it points to is not valid. the program may crash!\n";

std::vector<DeathRecord>& Records() {
    static std::vector<DeathRecord> records;
    return records;
}

// The short circuit keeps null and the freed-memory pattern from reaching the object check.
bool ValidPtr(const void* p) {
    return p && reinterpret_cast<uintptr_t>(p) != MemoryManager::FREED_MEMORY_PATTERN && NV_VALIDATE_OBJECT(p);
}
} // namespace

// ------------------------------------------------------------------ construction

void CMobile::Init(int body) {
    graphic = uint16_t(body & 0x3FFF);
    // -1 stands for no entry in the action list; the destructor relies on it to know whether there
    // is one to remove.
    actionListIndex = -1;
    activityTime = CApp::tickTime;
    CObjectManager::mobiles.PushHead(this);
    ++CObjectManager::mobileCount;
    if (!NV_VALIDATE_OBJECT(this)) NVReport::error(kCtorMessage);
}

CMobile::CMobile() { Init(graphic); }

CMobile::CMobile(uint32_t s, int body, int inc) : CContainerObj(s, body, inc) { Init(body); }

CMobile::~CMobile() {
    // Out of the mobile list first: a sequence that goes on while the mobile is taken apart
    // (its action stops, its effects end) must find it gone.
    CObjectManager::mobiles.Unlink(this);
    // PlayDeath files no record under corpse 0, so the match is made by this serial. The last
    // argument keeps the mobile from being released again while it is already being destroyed.
    RemoveDeathRecord(0, serial, 1);
    if (inDrawList) RemoveFromDrawList();
    // With drawing suspended the list entry is just dropped, without going through
    // StopMobileAction.
    if (actionListIndex != -1) {
        if (!suspendDrawing) StopMobileAction(this, 1);
        else RemoveFromActionList(this);
    }
    // Effects that fly to the mobile or play on it go with it.
    DeleteMissileGumpsOf(this);
    attachedEffects = nullptr;
    // A trade still open is ended with a trade action packet naming the first container found
    // among the window's children, or 0 if there is none.
    if (ValidPtr(tradeWindow)) {
        uint32_t container = 0;
        for (CGump* c = tradeWindow->firstChild; c; c = c->next)
            if (c->IsContainerGump() && c->object && c->object->IsObject()) {
                container = static_cast<CObj*>(c->object)->serial;
                break;
            }
        uint8_t packet[64];
        PacketManager::BuildTradeAction(packet, 1, container, 0);
        PacketManager::Send(packet);
        // Both directions of the link are cut before the delete, so the window's destructor finds
        // no way back to a half-destroyed mobile.
        tradeWindow->object = nullptr;
        CGump* w = tradeWindow;
        tradeWindow = nullptr;
        delete w;
    }
    tradeWindow = nullptr;
    // Following is remembered by serial and the combatant by pointer, so each needs its own test.
    if (pPlayerObject && pPlayerObject != this && pPlayerObject->following && pPlayerObject->followSerial == serial)
        pPlayerObject->following = 0;
    // Holders of a plain pointer to the mobile forget it.
    if (pPlayerObject && pPlayerObject->combatant == this) pPlayerObject->combatant = nullptr;
    if (statusInfo.requestedMobile == this) statusInfo.requestedMobile = nullptr;
    if (!notPlaced && !suspendDrawing) CDynamicObj::RemoveFromWorld();
    for (CDynamicObj*& item : layers) {
        // Kept in a local because RemoveFromWorld clears the slot that the loop variable refers
        // to, while Release still needs the pointer. A slot that fails ValidPtr is only emptied.
        CDynamicObj* it = item;
        if (ValidPtr(it)) {
            if (!it->notPlaced) it->RemoveFromWorld(); // clears the slot and the light list
            item = nullptr;
            it->Release();
        }
        item = nullptr;
    }
    CObjectManager::mobiles.Unlink(this);
    if (auto* map = static_cast<CMapGump*>(GraphicManager::pMapGump); map && map->onMobile == this)
        map->onMobile = nullptr;
    --CObjectManager::mobileCount;
}

// Deletes at once: the mobile must come from new, and the caller must not touch it afterwards.
void CMobile::Release() { delete this; }

void CMobile::AddToDrawList() { MobileAddToDrawList(this); }
void CMobile::RemoveFromDrawList() { MobileRemoveFromDrawList(this); }
// The player is listed by the frame of its current step (0 at rest).
void CPlayerMobile::AddToDrawList() { PlayerAddToDrawList(this, walkAnimState.stepFrame); }
void CPlayerMobile::RemoveFromDrawList() { PlayerRemoveFromDrawList(this, walkAnimState.stepFrame); }

CPlayerMobile::CPlayerMobile() { warMode = 0; }

CPlayerMobile::CPlayerMobile(uint32_t s, int body, int inc) : CMobile(s, body, inc) { warMode = 0; }

CPlayerMobile::~CPlayerMobile() {
    // Cleared before the base destructor runs, which then finds no player and skips its follow and
    // combatant steps.
    if (pPlayerObject == this) pPlayerObject = nullptr;
    // Has to happen here: inside the base destructor a virtual call reaches CMobile's version, not
    // the player's.
    if (inDrawList) PlayerRemoveFromDrawList(this, walkAnimState.stepFrame);
}

// ------------------------------------------------------------------ queries

CDynamicObj* CMobile::GetLayer(int layer) const {
    if (layer < 0 || layer >= kEquipmentLayers) return nullptr;
    return layers[layer];
}

// A body below 400 never counts as mounted, even with something in the mount layer.
bool CMobile::IsMounted() const { return graphic >= 400 && layers[LAYER_MOUNT] != nullptr; }

int CMobile::GetArtId() const {
    static const int bodies[16] = {5, 6, 200, 201, 204, 205, 211, 212, 214, 217, 225, 226, 228, 238, 291, 292};
    static const int art[16] = {24861, 24858, 24863, 24859, 24868, 24869, 24856, 24862,
                                24857, 24860, 24866, 24864, 24865, 24867, 24870, 24871};
    // The two tables run in parallel: graphic 200 is found at index 2 and gives 24863. Other
    // graphics give -1.
    for (int i = 0; i < 16; ++i)
        if (bodies[i] == graphic) return art[i];
    return -1;
}

// ------------------------------------------------------------------ notoriety

int CMobile::GetNotoriety() {
    // The hundreds act as a flag on top of the notoriety: a stored 106 clears the warning and
    // reads as 6. Reading therefore has a side effect, also through GetNotorietyHue and the two
    // warning tests.
    if (notoriety >= 100) showCriminalWarning = 0;
    return notoriety % 100;
}

void CMobile::SetNotoriety(int value) {
    notoriety = value;
    DirtyItemRect();
}

void CPlayerMobile::SetNotoriety(int value) {
    notoriety = value;
    // Unlike the base version, a change of the player's own notoriety repaints the whole mobile
    // list.
    for (CMobile* m = CObjectManager::mobiles.head; m; m = LiveLink(m->mobileLinks.next)) m->DirtyItemRect();
}

bool CMobile::CanHarmWithoutWarning() { return GetNotoriety() != 1; }

bool CMobile::CanHelpWithoutWarning() {
    const int n = GetNotoriety();
    return n < 4 || n > 6;
}

int GetNotorietyHue(CMobile* mobile) {
    static const int hues[7] = {0, 89, 63, 946, 946, 144, 34};
    if (!mobile) return 0;
    const int n = mobile->GetNotoriety();
    // Both bounds are needed, since % keeps the sign: a stored -1 reads as -1. A stored 103 reads
    // as 3 and gives hue 946.
    return n >= 0 && n <= 6 ? hues[n] : 0;
}

// ------------------------------------------------------------------ actions and death

void CMobile::StartAction(int act, int frameCount, int delay, int repeatCount, int backward, int bounce) {
    // While a sequence is being recorded the action goes into it, and the mobile's own state stays
    // as it is.
    if (sequencing && currentSequence) {
        SequenceRecordAction(currentSequence, this, act, frameCount, delay, repeatCount, backward, bounce);
        return;
    }
    activityTime = CApp::tickTime;
    const bool wasListed = inDrawList;
    // Taken out of the draw list before the action fields change and put back once they are
    // complete. At the end a placed mobile is listed even if it was not before.
    if (wasListed) RemoveFromDrawList();
    action = uint16_t(act);
    actionRunning = 1;
    groupFrameCount = uint16_t(frameCount);
    actionDelay = uint16_t(delay);
    actionBackward = uint16_t(backward);
    actionBounce = uint16_t(bounce);
    actionRepeatCount = uint16_t(repeatCount);
    actionTicks = 0;
    // Backward play starts at the last frame of the last repetition: 5 frames and 2 repeats start
    // at frame 4, repetition 1. A count of 0 gives 0 instead of wrapping to 65535.
    if (backward) {
        actionFrame = uint16_t(frameCount > 0 ? frameCount - 1 : 0);
        actionRepetition = uint16_t(repeatCount > 0 ? repeatCount - 1 : 0);
    } else {
        actionFrame = 0;
        actionRepetition = 0;
    }
    AddToActionList(this);
    if (wasListed || !notPlaced) AddToDrawList();
}

bool CMobile::StopAction() {
    if (!actionRunning) return false;
    // Cleared before the call, so a nested StopAction returns false and GetActionFrame already
    // answers -1.
    actionRunning = 0;
    return StopMobileAction(this, 0);
}

void CMobile::PlayDeath(uint32_t corpseSerial, int fallFlag) {
    // Must come before the record is added, which stores the serial in its new form: 0x1234
    // becomes 0x80001234.
    CObjectManager::allObjects.SetSerial(this, serial | 0x80000000u);
    if (corpseSerial != 0) AddDeathRecord(corpseSerial, serial, direction, fallFlag);
    int act, frames = 5;
    // The action depends on the body range and the fall flag, except for bodies 150-199, which
    // have one action of 15 frames. Body 400 with flag 0 gets 0x96, played once forward over 5
    // frames.
    if (graphic < 150) act = fallFlag ? 0x82 : 0x83;
    else if (graphic < 200) {
        act = 0x88;
        frames = 15;
    } else if (graphic < 400) act = fallFlag ? 0x88 : 0x8C;
    else act = fallFlag ? 0x95 : 0x96;
    StartAction(act, frames, 0, 1, 0, 0);
}

int AddDeathRecord(uint32_t corpseSerial, uint32_t mobileSerial, int dir, int fallFlag) {
    auto& r = Records();
    // One record per corpse: a repeated corpse serial leaves the first record unchanged.
    for (size_t i = 0; i < r.size(); ++i)
        if (r[i].corpseSerial == corpseSerial) return int(i);
    r.push_back(DeathRecord{corpseSerial, mobileSerial, dir, fallFlag});
    return int(r.size());
}

// Expects the serial with bit 31 set, as PlayDeath stores it. The result is also null when the
// corpse itself cannot be found.
CObj* FindCorpseByMobileSerial(uint32_t mobileSerial) {
    for (const DeathRecord& d : Records())
        if (d.mobileSerial == mobileSerial) return CObjectManager::GetObjectBySerial(d.corpseSerial);
    return nullptr;
}

bool HasDeathRecord(uint32_t corpseSerial, uint32_t mobileSerial) {
    for (const DeathRecord& d : Records())
        if (d.corpseSerial == corpseSerial || d.mobileSerial == mobileSerial) return true;
    return false;
}

// Removes the first record that matches either serial, then applies its stored fall to the corpse.
// With keepMobile 0 the dying mobile is released too.
void RemoveDeathRecord(uint32_t corpseSerial, uint32_t mobileSerial, int keepMobile) {
    auto& r = Records();
    size_t i = 0;
    while (i < r.size() && r[i].corpseSerial != corpseSerial && r[i].mobileSerial != mobileSerial) ++i;
    if (i == r.size()) return;
    // Copied and erased before anything else: releasing the mobile calls this function again from
    // its destructor, which must find the record gone.
    const DeathRecord rec = r[i];
    r.erase(r.begin() + std::ptrdiff_t(i));

    if (CObj* corpse = CObjectManager::GetObjectBySerial(rec.corpseSerial)) {
        // Bit 7 marks a fall flag of 0: direction 3 becomes 0x83 with flag 0 and stays 3 with flag
        // 1.
        corpse->direction = uint8_t((rec.direction & 7) | (rec.fallFlag == 0 ? 0x80 : 0));
        if (corpse->inDrawList) {
            corpse->RemoveFromDrawList();
            corpse->AddToDrawList();
        }
    }
    if (!keepMobile)
        if (CObj* mobile = CObjectManager::GetObjectBySerial(rec.mobileSerial)) mobile->Release();
}

int DeathRecordCount() { return int(Records().size()); }
// Valid only until the next record is added, removed or cleared; DeathRecordCount gives its
// length.
const DeathRecord* GetDeathRecords() { return Records().data(); }
// Drops the links only: corpses are not turned and mobiles are not released.
void ClearDeathRecords() { Records().clear(); }

// ------------------------------------------------------------------ movement

int FramesPerTile(const CMobile* mobile) {
    if (!mobile) return 0;
    const int body = mobile->graphic;
    if (body < 0 || body >= int(sizeof GraphicManager::animInfo / sizeof GraphicManager::animInfo[0])) return 0;
    const AnimInfoEntry& a = GraphicManager::animInfo[body];
    // Falling takes precedence over running and adds 2 ticks per full 11 units of height: a height
    // of 20 adds 2, since 20 / 11 is cut to 1 first.
    if (mobile->falling) return a.first + (mobile->fallHeight / 11) * 2;
    if (mobile->running) return a.second;
    return a.first;
}

// Chooses the action by body range, then the frame from the counter. Standing, mount and held
// light matter only for bodies from 400 up.
MovementAction SelectMovementAction(int body, int, int frameCounter, int actionFrame, int, int actionId, int running,
                                    int mounted, int standing, int rightHandLight) {
    int act = 0, frames = 10;
    if (body < 200) {
        static const int runners[] = {4, 5, 6, 9, 10, 12, 30, 39, 59, 60, 61};
        bool runner = false;
        for (int b : runners) runner = runner || b == body;
        act = running && runner ? 19 : 0;
    } else if (body < 400) {
        frames = 5;
        act = running ? 1 : 0;
    } else if (standing && !mounted) {
        act = 7;
        frames = 1;
    } else if (mounted) {
        act = running ? 24 : 23;
        frames = 5;
    } else {
        act = running ? (rightHandLight ? 6 : 4) : (rightHandLight ? 2 : 0);
    }
    // A running action overrides the choice made above and keeps its own frame; only the low 7
    // bits of its number count, so 0x95 becomes 21.
    if (actionFrame != -1) return MovementAction{actionId & 0x7F, actionFrame};
    // The cycle is one shorter than the frame count: 10 frames run 0 to 8, so counter 9 gives 0
    // again. The test avoids a modulo by zero for the single standing frame.
    const int frame = frames > 1 ? frameCounter % (frames - 1) : 0;
    return MovementAction{act, frame};
}

void CMobile::DirtyAttachedLights() {
    if (!inDrawList) return;
    // Stops at the mount layer, so the vendor layers above it are left out.
    for (int i = 0; i <= LAYER_MOUNT && i < kEquipmentLayers; ++i)
        if (CDynamicObj* item = layers[i]; item && item->inLightList) DirtyLightArea(item);
    if (CApp::useCircleTrans && this == static_cast<CMobile*>(pPlayerObject))
        DirtyRect(ClipRect{CircleTrans::left, CircleTrans::top, CircleTrans::right, CircleTrans::bottom});
}

void CMobile::PlayFootstep() {
    const int body = graphic;
    if (body >= 1000 || IsDead() || standing || (statusFlags & 0x80)) return;
    const bool own = this == static_cast<CMobile*>(pPlayerObject);
    const bool mounted = IsMounted();
    int light = 0;
    if (own && layers[LAYER_RIGHT_HAND] && (layers[LAYER_RIGHT_HAND]->GetTileFlags() & TileFlag::LightSource)) light = 1;
    // The player's figure is driven by the step animation (frameCounter does not advance while
    // it walks); other mobiles by their own counter.
    const int counter = own ? walkAnimState.animFrame : frameCounter;
    const int run = own ? walkAnimState.running : running;
    const MovementAction a = SelectMovementAction(body, direction & 7, counter, GetActionFrame(), groupFrameCount,
                                                  action + actionRepetition, run, mounted, own ? standing : 0, light);
    if (body < 400 || !CApp::footsteps) return;
    int sound = -1;
    // Two frames of a cycle make a sound. On foot, counter 10 gives 10 % 9 = 1 and sound 299,
    // counter 15 gives frame 6 and sound 300. On a running mount, counter 7 gives 7 % 4 = 3 and
    // sound 298.
    if ((a.action >= 0 && a.action <= 7) || a.action == 23) {
        if (a.frame == 1) sound = 299;
        else if (a.frame == 6) sound = 300;
    } else if (a.action == 24) {
        if (a.frame == 1) sound = 297;
        else if (a.frame == 3) sound = 298;
    }
    if (sound < 0) return;
    lastFootstepSound = sound;
    lastFootstepOwn = own ? 1 : 0;
    ++footstepCount;
    if (own) SoundManager::PlaySound(sound, 0, -1000, 0, 14, 1);
    else SoundManager::PlaySoundAt(sound, locX, locY, z, 1, 0, 14, 1);
}
