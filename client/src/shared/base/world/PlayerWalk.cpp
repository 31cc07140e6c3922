// The player's walk requests, the server's acknowledgements, refusals and orders.
#include "world/PlayerWalk.h"

#include <cstdio>
#include <cstdlib>

#include "core/CApp.h"
#include "core/Globals.h"
#include "core/MemoryManager.h"
#include "core/NVReport.h"
#include "core/TextHelpers.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "gump/MouseManager.h"
#include "net/CClientSock.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "render/RoofClip.h"
#include "render/ViewRender.h"
#include "world/CMobile.h"
#include "world/CObj.h"
#include "world/MapManager.h"
#include "world/PathManager.h"

namespace {
constexpr int kOwnContainerLayer = 29;

// Without a player object the facing counts as 0, so queue entries can still be built.
int PlayerFacing() { return pPlayerObject ? (pPlayerObject->direction & 7) : 0; }

// The facing the next entry starts from.
int LastQueuedDirection() {
    // An entry counts as soon as it is queued, animated or not, so a second request in the same
    // direction becomes a move after the first one's turn.
    return walkQueueLength > 0 ? walkQueue[walkQueueLength - 1].direction : PlayerFacing();
}

// The cell a step from (x, y) in direction dir enters; wrapped on the torus while the map
// centre lies on it.
void StepTarget(int x, int y, int dir, int& tx, int& ty) {
    // x and y are taken by value, so callers may pass the same variables as start and result, as
    // the loops over the queue do.
    tx = x + directionOffsetX[dir & 7];
    ty = y + directionOffsetY[dir & 7];
    if (MapManager::centerX < MapManager::kWrapWidth) {
        tx = MapManager::WrapX(tx);
        ty = MapManager::WrapY(ty);
    }
}

int NextSequence(int s) {
    // 255 wraps to 0 and is then lifted to 1, so 0 goes out only as the first sequence after a
    // reset.
    s = (s + 1) & 255;
    return s == 0 ? 1 : s;
}

int RunFlag(int run) {
    if (run == -1) return MouseManager::IsNearCenter() ? 0 : 1;
    return run ? 1 : 0;
}

void SendResyncRequest() {
    uint8_t packet[PacketBuffer::kMaxPacket];
    PacketManager::BuildResyncRequest(packet);
    PacketManager::Send(packet);
}

// An acknowledgement that does not fit the queue: one request to be placed again, and no more
// steps until the server does.
void Resynchronise() {
    // The flag keeps a run of bad acknowledgements from sending a request each.
    if (!resyncRequested) {
        SendResyncRequest();
        resyncRequested = 1;
    }
    // Stays set until ResyncPlayerPosition or ResetWalkState clears it; until then RequestWalk and
    // MovePlayer return early.
    walkBlocked = 1;
    walkQueueHead = walkQueueLength = 0;
}

void RemoveQueueEntry(int index) {
    // walkQueueHead is left alone here, so the caller has to lower it when the removed entry stood
    // before it.
    for (int i = index; i + 1 < walkQueueLength; ++i) walkQueue[i] = walkQueue[i + 1];
    --walkQueueLength;
}

// Appends an entry for a step or turn in direction dir landing at z; its index.
int AppendEntry(int dir, int z, int run) {
    // There is no bounds check: the caller must have made sure that walkQueueLength is below
    // kWalkQueueSize.
    WalkStep& e = walkQueue[walkQueueLength];
    e = WalkStep{};
    e.sequence = uint8_t(walkSequence);
    e.acknowledged = 0;
    e.run = uint8_t(run);
    // Read while walkQueueLength still excludes the new slot, so this is the facing after the
    // previous entry. Equal directions make the entry a move, different ones a turn.
    e.prevDirection = uint8_t(LastQueuedDirection());
    e.direction = uint8_t(dir & 7);
    e.z = int8_t(z);
    const int playerZ = pPlayerObject ? pPlayerObject->z : z;
    // With the player at z 20, a move landing at 9 is a fall and one landing at 10 is not. Turns
    // never fall.
    e.fall = (e.IsMove() && playerZ - z >= 11) ? 1 : 0;
    return walkQueueLength++;
}

// The acknowledgement rules for the entry with that sequence (no pending count here).
void AcknowledgeSequence(int sequence) {
    int index = -1;
    for (int i = 0; i < walkQueueLength; ++i)
        if (walkQueue[i].sequence == sequence) {
            index = i;
            break;
        }
    if (index < 0) return Resynchronise();
    WalkStep& e = walkQueue[index];
    // The map centre follows the acknowledgements, not the animation. This has to come before
    // RemoveQueueEntry, which shifts the next entry into the slot e refers to.
    if (e.IsMove()) MapManager::Scroll(directionOffsetX[e.direction & 7], directionOffsetY[e.direction & 7], e.z);
    // Not fully animated yet: the entry is only marked, and UpdatePlayerWalk drops it when the
    // step completes.
    if (index >= walkQueueHead) {
        e.acknowledged = 1;
    } else if (index == 0) {
        // Already animated and waiting only for this answer. The other entries move down one
        // place, so the head index follows them.
        RemoveQueueEntry(0);
        --walkQueueHead;
    } else {
        // An animated entry was acknowledged while an older one still waits, so the answers no
        // longer match the order of the queue.
        Resynchronise();
    }
}

// Closes the windows a step leaves behind: the player's own container of layer 29, and every
// container window whose container is now out of reach.
void CloseWindowsOutOfReach() {
    CPlayerMobile* player = pPlayerObject;
    // The liveness test has to come before the window's object field is read.
    if (player && player->layers[kOwnContainerLayer] && CGumpManager::lastContainerGump &&
        MemoryManager::isLive(CGumpManager::lastContainerGump) &&
        CGumpManager::lastContainerGump->object == player->layers[kOwnContainerLayer]) {
        delete CGumpManager::lastContainerGump;
        CGumpManager::lastContainerGump = nullptr;
    }
    CGump* g = CGumpManager::firstGump;
    while (g && IsValidPointer(g)) {
        // Taken before g may be deleted, because its link is gone afterwards.
        CGump* next = g->next;
        if (g->IsContainerGump() && g->object && g->object->IsObject() &&
            !static_cast<const CObj*>(g->object)->IsInReach()) {
            if (CGumpManager::lastContainerGump == g) CGumpManager::lastContainerGump = nullptr;
            delete g;
        }
        // If the next window did not survive either, its links cannot be followed, so the walk
        // over the list ends here.
        if (next && !MemoryManager::isLive(next)) break;
        g = next;
    }
}
}  // namespace

// A slot holding 0 is free. With no free slot the new key is dropped.
void CPlayerMobile::AddWalkKey(uint32_t key) {
    for (uint32_t& slot : walkKeys)
        if (slot == 0) {
            slot = key;
            return;
        }
}

// An index outside the table is ignored.
void CPlayerMobile::SetWalkKey(uint32_t key, int index) {
    if (index >= 0 && index < int(sizeof walkKeys / sizeof walkKeys[0])) walkKeys[index] = key;
}

// Clears the slot it takes from, so a key goes out with one request only; 0 means none is left.
uint32_t CPlayerMobile::TakeWalkKey() {
    for (uint32_t& key : walkKeys)
        if (key != 0) {
            const uint32_t k = key;
            key = 0;
            return k;
        }
    return 0;
}

bool TestWalkStep(int& dir, int& z, int check) {
    dir &= 7;
    const int lastDir = LastQueuedDirection();
    if (!check) return dir != lastDir;

    // The predicted position: the confirmed one plus the moves still unacknowledged.
    int px = MapManager::centerX, py = MapManager::centerY, pz = MapManager::centerZ;
    // Acknowledged moves are skipped because AcknowledgeSequence has already scrolled the centre
    // by them; adding them again would count them twice.
    for (int i = 0; i < walkQueueLength; ++i) {
        const WalkStep& e = walkQueue[i];
        if (!e.IsMove() || e.acknowledged) continue;
        StepTarget(px, py, e.direction, px, py);
        pz = e.z;
    }

    auto test = [&](int d, int& outZ) {
        int tx, ty;
        StepTarget(px, py, d, tx, ty);
        return CanStepTo(tx, ty, pz, d, outZ);
    };

    // Even directions are straight and need only their own cell. When that is blocked, z stays as
    // it was and the request is still good for a turn, unless the player already faces that way.
    if ((dir & 1) == 0) {
        int newZ = 0;
        if (test(dir, newZ)) {
            z = newZ;
            return true;
        }
        return dir != lastDir;
    }
    // A diagonal is open only if both straight neighbours are open too, so nobody slips between
    // two blocked corners. For direction 3 the neighbours are 2 and 4.
    int diagZ = 0, leftZ = 0, rightZ = 0;
    const int left = (dir - 1) & 7, right = (dir + 1) & 7;
    const bool diag = test(dir, diagZ);
    const bool leftOk = test(left, leftZ);
    const bool rightOk = test(right, rightZ);
    if (diag && leftOk && rightOk) {
        z = diagZ;
        return true;
    }
    const int requested = dir;
    // The right neighbour has precedence: direction 3 with 4 free becomes 4, even if 2 is free as
    // well. With both blocked, dir stays and only a turn may remain.
    if (rightOk) {
        dir = right;
        z = rightZ;
    } else if (leftOk) {
        dir = left;
        z = leftZ;
    }
    if (dir != requested) return true;
    return requested != lastDir;
}

void RequestWalk(int screenDir, int run, int check) {
    // Direction and clock are recorded even if the request is refused below.
    lastRequestedWalkDirection = screenDir;
    lastWalkRequestClock = CApp::tickClock;
    if (walkBlocked) return;
    // Screen direction 0 becomes map direction 7, and 1 becomes 0.
    int dir = (screenDir - 1) & 7;
    if (walkQueueLength >= kWalkQueueSize || !pClientSock) return;
    int z = pPlayerObject ? pPlayerObject->z : MapManager::centerZ;
    if (!TestWalkStep(dir, z, check)) return;

    const int index = AppendEntry(dir, z, RunFlag(run));
    const WalkStep& e = walkQueue[index];
    uint8_t packet[PacketBuffer::kMaxPacket];
    // Taken only after every refusal above, so a refused request uses up no key.
    const uint32_t key = pPlayerObject ? pPlayerObject->TakeWalkKey() : 0;
    // Bit 0x80 carries the run flag: direction 2 at a run is sent as 0x82.
    PacketManager::BuildWalkRequest(packet, uint8_t(e.direction | (e.run ? 0x80 : 0)), e.sequence, key);
    PacketManager::Send(packet);
    ++pendingStepCount;
    walkSequence = NextSequence(walkSequence);
    CloseWindowsOutOfReach();
}

namespace {
void EndFollowing() {
    CPlayerMobile* p = pPlayerObject;
    if (!p || !p->following) return;
    p->AddBark("Stopped following.", 0, 3, nullptr, 0);
    p->following = 0;
}
// True for an empty queue, and also when the remaining entries are animated and wait only for
// their acknowledgement.
bool EveryStepAnimated() { return !walkBlocked && walkQueueHead == walkQueueLength; }
}  // namespace

void KeyWalk(int screenDir, uint32_t keyFlags) {
    EndFollowing();
    const int run = ctrlKeyDown ? 1 : 0;
    // A held key adds a step only once the earlier ones are animated, while a fresh press may
    // queue behind them.
    if ((keyFlags & 0x40000000u) && !EveryStepAnimated()) return;
    RequestWalk(screenDir, run, 1);
}

void MouseWalk(int screenDir, int run) {
    EndFollowing();
    if (!EveryStepAnimated()) return;
    RequestWalk(screenDir, run, 1);
}

void MovePlayer(int dir) {
    lastWalkRequestClock = CApp::tickClock;
    if (walkBlocked) return;
    dir &= 7; // the running bit and anything above it do not name a direction
    if (walkQueueLength >= kWalkQueueSize) {
        if (!resyncRequested) SendResyncRequest();
        resyncRequested = 1;
        walkBlocked = 1;
        walkQueueHead = walkQueueLength = 0;
    }
    int z = pPlayerObject ? pPlayerObject->z : MapManager::centerZ;
    if (!pClientSock || !TestWalkStep(dir, z, 1)) return;
    // Nothing is sent for an ordered step and no acknowledgement is awaited, so it is acknowledged
    // here at once. That scrolls the map and leaves the entry marked for the animation.
    const int used = walkSequence;
    AppendEntry(dir, z, MouseManager::IsNearCenter() ? 0 : 1);
    walkSequence = NextSequence(walkSequence);
    AcknowledgeSequence(used);
}

void HandleWalkAck(int sequence) {
    lastWalkAck = sequence;
    // Held at 0, since an answer may arrive after a resync has cleared the count.
    if (pendingStepCount > 0) --pendingStepCount;
    AcknowledgeSequence(sequence);
}

void ResyncPlayerPosition(int sequence, int x, int y, int z) {
    pendingStepCount = 0;
    CPlayerMobile* player = pPlayerObject;
    const bool listed = player && player->inDrawList;
    // Taken out before the step frame and place change, because the cell a player is listed in
    // depends on both.
    if (listed) player->RemoveFromDrawList();
    walkAnimState.stepFrame = 0;
    walkSequence = 0;
    walkQueueHead = walkQueueLength = 0;
    walkPixelOffsetX = walkPixelOffsetY = 0;
    walkBlocked = 0;
    if (sequence != -1 && (x < 0 || x >= MapManager::mapWidth || y < 0 || y >= MapManager::mapHeight)) {
        // A place off the map would put the player outside every table: keep it where it is.
        NVReport::warning("ResyncPlayerPosition: position (%d, %d) lies outside the map; ignored.\n", x, y);
        sequence = -1;
    }
    if (sequence == -1) {
        if (player) {
            player->locX = int16_t(MapManager::centerX);
            player->locY = int16_t(MapManager::centerY);
        }
    } else {
        // The centre moves first, so that the player is listed and drawn against the new place.
        MapManager::Recenter(x, y, z, MapManager::boundsId);
        if (player) {
            player->locX = int16_t(x);
            player->locY = int16_t(y);
            player->z = int8_t(z);
        }
    }
    if (!player) return;
    if (listed || !player->notPlaced) player->AddToDrawList();
    DirtyWholeView();
    player->UpdateWalkZ();
    UpdateRoofClipLevel();
}

void PathfindTo(int x, int y, int z) {
    // Counting from 20 down to 1 takes 19 calls, so the 19th order is the one carried out.
    if (--pathfindCountdown > 1) return;
    pathfindCountdown = 20;
    CPlayerMobile* player = pPlayerObject;
    if (!player) return;
    char text[96];
    std::snprintf(text, sizeof text, "%d %d %d", x, y, z);
    player->AddBark(text, 0, 0, nullptr, 0);

    // The same prediction as in TestWalkStep: the path has to start where the queued steps will
    // end, not where the figure is drawn now.
    int sx = MapManager::centerX, sy = MapManager::centerY, sz = MapManager::centerZ;
    for (int i = 0; i < walkQueueLength; ++i) {
        const WalkStep& e = walkQueue[i];
        if (!e.IsMove() || e.acknowledged) continue;
        StepTarget(sx, sy, e.direction, sx, sy);
        sz = e.z;
    }
    PathNode* goal = PathManager::FindPath(sx, sy, sz, x, y, z, 500, 1);
    if (!goal) {
        // Without a path, an automatic walk already under way stops too.
        PathManager::autoWalk.active = 0;
        return;
    }
    PathManager::BeginAutoWalk(goal, player->direction & 7);
    std::snprintf(text, sizeof text, "Pathfinding to %d, %d, %d.", x, y, z);
    player->AddBark(text, 0, 0, nullptr, 0);
}

void HandlePlayerMovePacket(uint8_t* packet, int length) {
    // The direction is in byte 1, so two bytes are the least that can be read.
    if (!packet || length < 2) {
        NVReport::warning("HandlePlayerMovePacket: packet of %d bytes dropped.\n", length);
        return;
    }
    MovePlayer(packet[1]);
}
