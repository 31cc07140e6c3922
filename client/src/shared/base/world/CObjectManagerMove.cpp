// Object messages and per-tick movement of the object manager.
#include <cstdlib>

#include "comms/CBarkGump.h"
#include "comms/TextManager.h"
#include "core/CApp.h"
#include "core/MainWindow.h"
#include "core/MemoryManager.h"
#include "core/NVReport.h"
#include "render/MobileActions.h"
#include "render/animCrap.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/MapManager.h"
#include "world/MzezuDanager.h"
#include "world/ObjectCreation.h"
#include "world/PathManager.h"
#include "world/PlayerWalk.h"
#include "world/TileData.h"

namespace {
bool Valid(const void* p) { return p && MemoryManager::isLive(p); }

// Takes a listed object out and puts it in again, so that the list takes in its changed state. One
// that is not listed stays out.
void Relist(CDrawItem* d) {
    if (d->inDrawList) {
        d->RemoveFromDrawList();
        d->AddToDrawList();
    }
}

// The wrapping part of the map is a torus: an object reported across the seam from the centre
// is moved to the centre's side.
void CorrectSeam(int& x, int& y) {
    // With the centre at x 5, an object reported at 5110 becomes -10; with the centre at 5110, one
    // reported at 3 becomes 5123. Plain distances to the centre then work across the seam. Centres
    // from x 5120 on lie outside the wrapping part and are left alone.
    const int cx = MapManager::centerX, cy = MapManager::centerY;
    if (cx >= 5120) return;
    if (cx < 18 && x > 5102) x -= 5120;
    if (cx >= 5102 && x <= 18) x += 5120;
    if (cy < 18 && y > 4078) y -= 4096;
    if (cy >= 4078 && y <= 18) y += 4096;
}

// Compares a report with where the mobile will end up: its last queued step, or its present state
// when nothing is queued. A queued direction still carries the running bit 0x80, while the mobile
// keeps it apart in running, so the two cases compare it differently.
bool SameAsLast(const CMobile* m, int x, int y, int z, int graphic, int direction, int flags) {
    if (m->stepCount > 0) {
        const MobileStep& s = m->steps[m->stepCount - 1];
        return s.x == x && s.y == y && s.z == z && s.graphic == (graphic & 0x3FFF) && s.direction == direction &&
               s.statusFlags == flags;
    }
    return m->locX == x && m->locY == y && m->z == z && m->direction == (direction & 0x7F) &&
           m->running == ((direction >> 7) & 1) && m->graphic == (graphic & 0x3FFF) && m->statusFlags == flags;
}

// False when the player follows the mobile and no path leads there (the move ends there).
bool FollowIfNeeded(CMobile* m) {
    CPlayerMobile* player = pPlayerObject;
    if (!player || !player->following || player->followSerial != m->serial || m->IsInRange(3)) return true;
    int tx = m->locX, ty = m->locY, tz = m->z;
    if (m->stepCount > 0) {
        // The path leads to the last queued step, because the mobile will have left its present
        // cell by the time the player arrives.
        const MobileStep& s = m->steps[m->stepCount - 1];
        tx = s.x, ty = s.y, tz = s.z;
    }
    PathManager::CancelAutoWalk();  // any path being walked is discarded first
    PathNode* goal = PathManager::FindPath(player->locX, player->locY, player->z, tx, ty, tz, 100, 1);
    if (!goal) {
        AddSystemMessage(0, 3, "Can't get there (follow)");
        PathManager::autoWalk.active = 0;
        return false;
    }
    PathManager::BeginAutoWalk(goal, player->direction);
    return true;
}
}  // namespace

void CObjectManager::HandleMove(uint32_t serial, int graphic, int increment, int amount, int x, int y, int z,
                                int direction, int hue, int statusFlags) {
    CorrectSeam(x, y);
    int multiId = -1;
    // Graphics from 0x4000 up name a multi: 0x4064 means multi 0x64, and the item that carries it
    // gets graphic 1.
    if (graphic >= 0x4000) {
        multiId = graphic - 0x4000;
        graphic = 1;
    }
    CObj* obj = GetObjectBySerial(serial);
    if (obj && obj == pPlayerObject) return;  // the player moves through its own messages
    bool isNew = false;
    if (obj) {
        if (!Valid(obj)) {
            NVReport::error("CObjectManager::HandleMove: either pointer 'pObj' is not valid, or the data it points to "
                            "is not valid. the program may crash!\n");
            return;
        }
        // A placed item leaves the world here, while its old graphic and cell still stand; the new
        // values are written further down. Mobiles stay placed, since they walk to the new cell
        // through their step queue.
        if (!obj->IsMobile() && multiId < 0 && !obj->notPlaced) obj->RemoveFromWorld();
    } else if (serial & 0x40000000u) {
        // An unknown serial with bit 0x40000000 becomes an item, and one without it a mobile. The
        // item is only filled in here; it is placed at the end of the function, on the path it
        // shares with known items.
        CDynamicObj* item = NewItemByGraphic(serial, graphic, increment);
        if (!item) return;
        item->direction = uint8_t(direction);
        item->hue = NormalizeHue(uint16_t(hue));
        item->amount = uint16_t(amount);
        SetObjectStatusFlags(item, uint8_t(statusFlags));
        obj = item;
        isNew = true;
    } else {
        CMobile* m = new CMobile(serial, graphic & 0x3FFF, increment);
        // These are the fields SameAsLast compares below, so a new mobile that already matches the
        // message queues no step for it.
        m->running = (direction >> 7) & 1;
        m->direction = uint8_t(direction & 0x7F);
        m->pixelOffsetX = m->pixelOffsetY = 0;
        m->hue = NormalizeHue(uint16_t(hue));
        m->drawZ = z;
        m->AddToWorld(x, y, z);
        SetObjectStatusFlags(m, uint8_t(statusFlags));
        m->standing = 0;
        obj = m;
    }
    if (!Valid(obj)) {
        NVReport::error("CObjectManager::HandleMove: either pointer 'pObj' is not valid, or the data it points to "
                        "is not valid. the program may crash!\n");
        return;
    }
    if (obj->IsMobile()) {
        CMobile* m = static_cast<CMobile*>(obj);
        m->activityTime = CApp::tickTime;
        // With four steps waiting the mobile has fallen too far behind: it jumps to the reported
        // cell and the queue is emptied. This also keeps the write into steps below at index 3 or
        // less.
        if (m->stepCount >= 4) {
            const bool listed = m->inDrawList;
            // It leaves the draw list before its cell changes and returns only after all fields
            // are set, so the list never holds it with half-changed values.
            if (listed) m->RemoveFromDrawList();
            m->locX = x, m->locY = y, m->z = z;
            m->graphic = uint16_t(graphic & 0x3FFF);
            m->stepTicksLeft = 1;
            m->direction = uint8_t(direction & 0x7F);
            m->hue = NormalizeHue(uint16_t(hue));
            m->stepCount = 0;
            SetObjectStatusFlags(m, uint8_t(statusFlags));
            m->standing = 0;
            if (listed) m->AddToDrawList();
        } else {
            if (m->standing) {
                m->standing = 0;
                Relist(m);
            }
            // A repeated report queues nothing, so it neither fills the queue nor restarts the
            // walk.
            if (!SameAsLast(m, x, y, z, graphic, direction, statusFlags)) {
                MobileStep& s = m->steps[m->stepCount++];
                s.x = int16_t(x), s.y = int16_t(y), s.z = int16_t(z);
                s.graphic = uint16_t(graphic & 0x3FFF);
                s.direction = uint8_t(direction);
                s.statusFlags = uint8_t(statusFlags);
            }
        }
        if (!FollowIfNeeded(m)) return;
        // The range test uses the present cell, not the queued steps. It must come last, because
        // the mobile may not be touched after Release.
        if (!m->IsInRange(18) && !m->IsMultiComponent()) m->Release();
        return;
    }
    CDynamicObj* item = static_cast<CDynamicObj*>(obj);
    item->increment = int8_t(increment);
    item->direction = uint8_t(direction);
    item->amount = uint16_t(amount);
    SetObjectStatusFlags(item, uint8_t(statusFlags));
    item->hue = NormalizeHue(uint16_t(hue));
    if (multiId < 0) {
        item->graphic = uint16_t(graphic & 0x3FFF);
        if (!item->notPlaced) item->RemoveFromWorld();
        item->AddToWorld(x, y, z);
    } else {
        item->graphic = 1;
        MzezuDanager::PlaceMulti(item, MapPoint{x, y, z}, multiId);
    }
    // Only an item created by this message takes back saved texts. This comes before the range
    // test, since that may release the item.
    if (isNew) RestoreObjectBarks(item);
    if (!item->IsInRange(18) && !item->IsMultiComponent()) item->Release();
}

void CObjectManager::AddObjectToContainer(uint32_t serial, int graphic, int increment, int amount, int x, int y,
                                          uint32_t containerSerial, int hue) {
    CObj* c = nullptr;
    // The player is matched by either serial, CApp's or the one on its own object, before the
    // general lookup is tried.
    if (pPlayerObject && (containerSerial == CApp::playerSerial || containerSerial == pPlayerObject->serial))
        c = pPlayerObject;
    else
        c = GetObjectBySerial(containerSerial);
    if (!c || !c->IsContainer()) {
        NVReport::warning("CObjectManager::AddObjectToContainer: item %08X names container %08X, which is %s; "
                          "dropped.\n",
                          unsigned(serial), unsigned(containerSerial), c ? "not a container" : "unknown");
        return;
    }
    CContainerObj* container = static_cast<CContainerObj*>(c);
    if (CObj* old = GetObjectBySerial(serial)) {
        // Releasing the container itself, the player or anything that holds the container would
        // leave the container pointer dangling: such a record is dropped.
        bool holdsContainer = old == container || old == pPlayerObject ||
                              (old->IsContainer() && container->IsInside(static_cast<CContainerObj*>(old)));
        if (holdsContainer) {
            NVReport::warning("CObjectManager::AddObjectToContainer: item %08X would hold its own container %08X; "
                              "dropped.\n",
                              unsigned(serial), unsigned(containerSerial));
            return;
        }
        // Must be worked out before Release, after which old can no longer be read.
        const bool sameContainer = old->IsDynamic() && static_cast<CDynamicObj*>(old)->parent == container;
        replacingInContainer = sameContainer;
        old->Release();
        replacingInContainer = 0;
    }
    // The old object is gone by now, so if no new one can be made the container is left without
    // the item.
    CDynamicObj* item = NewObjectBySerial(serial, graphic, increment);
    if (!item) return;
    item->hue = NormalizeHue(uint16_t(hue));
    // A pile of nothing cannot be shown or split: it counts as one.
    if (amount == 0 && (item->GetTileFlags() & TileFlag::Stackable)) {
        NVReport::warning("CObjectManager::AddObjectToContainer: pile %08X has amount 0; taken as 1.\n",
                          unsigned(serial));
        amount = 1;
    }
    item->amount = uint16_t(amount);
    // Comes last, so that the item enters the container with its hue and amount already set.
    item->PutInContainer(container, x, y, 0);
}

// ------------------------------------------------------------------ per tick
namespace {
// Tells which standing mobiles still need a new frame every tick: four fixed bodies, and bodies
// from 400 up that hold a light source in the left hand.
bool KeepsAnimatingWhileStanding(const CMobile* m) {
    const int body = m->graphic;
    if (body == 13 || body == 15 || body == 16 || body == 574) return true;
    if (body >= 400) {
        const CDynamicObj* left = m->GetLayer(LAYER_LEFT_HAND);
        return left && (left->GetTileFlags() & TileFlag::LightSource);
    }
    return false;
}

void MaybeStartIdleAction(CMobile* m) {
    if (m->IsMounted() || CObjectManager::mobileCount > 20) return;
    if (CApp::tickTime - m->activityTime <= 15000) return;
    // Only draws of 0 and 1 start an action, and the range grows with the crowd: 160 for 10
    // mobiles, 200 for 20. So each one fidgets less often in company. The same draw then picks
    // between the body's two actions.
    const int r = CApp::Random(4 * CObjectManager::mobileCount + 120);
    if (r != 0 && r != 1) return;
    const int body = m->graphic;
    int action = 0, frames = 0, bounce = 0;
    // Bodies 5 and 21 must be tested before the ranges, or the test for bodies below 150 would
    // take them.
    if (body == 5) action = 17, frames = 5;
    else if (body == 21) action = r == 0 ? 18 : 17, frames = 5, bounce = 1;
    else if (body < 150) action = r == 0 ? 18 : 17, frames = 5;
    else if (body < 200) action = r == 0 ? 4 : 3, frames = r == 0 ? 20 : 15;
    else if (body < 400) action = r == 0 ? 10 : 9, frames = r == 0 ? 3 : 5;
    else action = r == 0 ? 6 : 5, frames = 5, bounce = r == 1;
    m->StartAction(action, frames, 0, 1, 0, bounce);
}

void TurnTowardOpponent(CPlayerMobile* player) {
    // No turn is asked for while steps are pending or within 3 clock counts of the last walk
    // request, so that turning does not crowd out the player's own walking.
    if (pendingStepCount != 0) return;
    if (!(CApp::tickClock - lastWalkRequestClock > 3)) return;
    CObj* o = CObjectManager::GetObjectBySerial(CObjectManager::moveSerial);
    if (!o || !o->IsMobile() || o == player) return;
    auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
    // Only the signs of the distances count: an opponent 5 cells away in x and 2 in y gives (1,
    // 1), which is looked up among the direction offsets. Direction 7 is what remains when 0 to 6
    // do not match.
    const int dx = sign(o->locX - player->locX), dy = sign(o->locY - player->locY);
    int dir = 7;
    for (int d = 0; d < 7; ++d)
        if (directionOffsetX[d] == dx && directionOffsetY[d] == dy) {
            dir = d;
            break;
        }
    if (dir != player->direction) RequestWalk(dir + 1, -1);
}

// SetPixelOffsets divides by this result, so a zero is turned into 1. The static flag limits the
// error box to one showing per run, as this is called for every walking mobile.
int TicksPerTile(const CMobile* m) {
    static bool reported = false;
    int c = FramesPerTile(m);
    if (c == 0) {
        if (!reported) {
            reported = true;
            ShowErrorBox("The frames-per-tile value is 0.", "UpdateMovement:", 0);
        }
        c = 1;
    }
    return c;
}

// Pixel offsets of a mobile between two cells by its facing, r ticks left of c.
void SetPixelOffsets(CMobile* m) {
    const int r = m->stepTicksLeft;
    if (r == 0) {
        m->pixelOffsetX = m->pixelOffsetY = 0;
        return;
    }
    const int c = TicksPerTile(m);
    static const int kX[8] = {22, 44, 22, 0, -22, -44, -22, 0};
    static const int kY[8] = {-22, 0, 22, 44, 22, 0, -22, -44};
    const int f = m->direction & 7;
    // The mobile already stands in its new cell, and the offset shrinks to 0 as the ticks run out.
    // Facing 1 with 3 of 4 ticks left gives 44 * 3 / 4 = 33 across and 0 down. Multiplying first
    // keeps the integer division from losing the fraction.
    m->pixelOffsetX = kX[f] * r / c;
    m->pixelOffsetY = kY[f] * r / c;
}

// One tick of a mobile other than the player; false when it was released.
bool StepMobile(CMobile* m) {
    const uint32_t now = CApp::tickTime;
    bool left = false, stepped = false;
    // Takes the mobile out of the draw list before its frame or cell changes and marks its lights'
    // old area for repainting. The left flag makes the end of the function put it back, so one
    // that was not listed is not added.
    auto leave = [&] {
        if (m->inDrawList) {
            m->DirtyAttachedLights();
            m->RemoveFromDrawList();
            left = true;
        }
    };
    if (m->stepTicksLeft != 0 || m->stepCount != 0) {
        m->activityTime = now;
        leave();
        // True means the mobile was released along with its action. It must not be touched again,
        // and the caller learns this from the false.
        if (m->actionRunning && StopMobileAction(m, 0)) return false;
        ++m->frameCounter;
    } else if (m->standing) {
        if (!m->warMode && !m->actionRunning) MaybeStartIdleAction(m);
        if (KeepsAnimatingWhileStanding(m)) {
            leave();
            ++m->frameCounter;
        }
    } else if (now - m->activityTime > 2000 || m->graphic == 80 || m->graphic == 81) {
        // Reached with no steps left: after more than 2000 of tickTime without activity, or at
        // once for bodies 80 and 81, the mobile changes to its standing pose.
        leave();
        m->standing = 1;
        m->frameCounter = 3;
    }
    // The countdown runs before the queue is looked at, so the tick that finishes one step also
    // starts the next and a steady walk has no pause between cells.
    if (m->stepTicksLeft != 0) {
        --m->stepTicksLeft;
        stepped = true;
    }
    if (m->stepTicksLeft == 0 && m->stepCount > 0) {
        const MobileStep s = m->steps[0];
        m->direction = uint8_t(s.direction & 0x7F);
        // Positive when the mobile goes down: from z 30 to 5 the drop is 25 and counts as a fall,
        // from 30 to 10 it is 20 and does not.
        const int drop = m->z - s.z;
        m->falling = drop > 21;
        m->fallHeight = m->falling ? drop : 0;
        m->running = (s.direction >> 7) & 1;
        m->graphic = uint16_t(s.graphic & 0x3FFF);
        m->prevX = int16_t(m->locX), m->prevY = int16_t(m->locY), m->prevZ = int16_t(m->z);
        const int dx = std::abs(s.x - m->locX), dy = std::abs(s.y - m->locY);
        m->locX = s.x, m->locY = s.y, m->z = s.z;
        SetObjectStatusFlags(m, s.statusFlags);
        // A move to a neighbouring cell slides, with the current tick already counted: 4 ticks per
        // tile leave 3. A turn on the spot or a jump of two or more cells gets 0, so it shows at
        // once without a slide.
        m->stepTicksLeft = (dx < 2 && dy < 2 && (dx || dy)) ? TicksPerTile(m) - 1 : 0;
        for (int i = 1; i < m->stepCount; ++i) m->steps[i - 1] = m->steps[i];
        --m->stepCount;
        stepped = true;
    }
    SetPixelOffsets(m);
    if (left) {
        // The walking height is brought up to date before the mobile is listed again. Its lights
        // are marked a second time, now for the new place.
        m->UpdateWalkZ();
        m->AddToDrawList();
        m->DirtyAttachedLights();
    }
    if (stepped && m->barks) {
        // Its texts walk with it.
        for (CBarkGump* b = m->barks; b; b = b->older) b->FollowSpeaker();
        m->barks->RestackChain();
    }
    return true;
}
}  // namespace

void CObjectManager::UpdateMovement() {
    for (CObj* o = multis.head; o;) {
        if (!Valid(o)) {
            NVReport::error("CObjectManager::UpdateMovement: either pointer 'pMyObj' is not valid, or the data it "
                            "points to is not valid. breaking out of loop.\n");
            break;
        }
        // Components stay in multis while out of range and only enter or leave the world, so the
        // walk can bring them back when the player returns.
        CObj* next = LiveLink(o->multiLinks.next);
        const bool inRange = o->IsInRange(18);
        if (inRange && o->notPlaced) o->AddToWorld(o->locX, o->locY, o->z);
        else if (!inRange && !o->notPlaced) o->RemoveFromWorld();
        o = next;
    }
    for (CDynamicObj* o = allObjects.head; o;) {
        if (!Valid(o)) {
            // A dead object is never read: the walk ends here instead of releasing it again.
            NVReport::error("CObjectManager::UpdateMovement: either pointer 'pObj' is not valid, or the data it points "
                            "to is not valid. releasing pObj.\n");
            NVReport::error("CObjectManager::UpdateMovement: released 'pObj'. breaking out of loop.\n");
            break;
        }
        CDynamicObj* next = LiveLink(o->allLinks.next);
        // Contained objects are skipped because they go with their holder. Releasing o may release
        // its contents too, and those are in this same list, so next is first moved on to an
        // object without a parent.
        if (!o->parent && !o->IsInRange(18)) {
            while (next && next->parent) next = LiveLink(next->allLinks.next);
            o->Release();
            o = next;
            continue;
        }
        if (o->IsMobile()) {
            CMobile* m = static_cast<CMobile*>(o);
            // The player does not go through StepMobile, as its walking is handled elsewhere. Here
            // it is only animated while standing, and then either idles in peace or turns to its
            // opponent in war mode.
            if (m == pPlayerObject) {
                if (!m->notPlaced && m->standing) {
                    // The player's figure is drawn from its step animation counter.
                    if (KeepsAnimatingWhileStanding(m)) {
                        Relist(m);
                        ++walkAnimState.animFrame;
                    }
                    if (!m->warMode) {
                        if (!m->actionRunning) MaybeStartIdleAction(m);
                    } else {
                        TurnTowardOpponent(pPlayerObject);
                    }
                }
            } else if (!StepMobile(m)) {
                // Released at the end of its death: the next object may have gone with it.
                if (next && !Valid(next)) break;
            }
        }
        o = next;
    }
    animCrap::Update(); // animated items step once per tick
}
