// The step animation: frames per step, the view scroll, the altitude a stepping figure is drawn
// at between two cells, and falls.
#include <cstdlib>

#include "core/CApp.h"
#include "core/Globals.h"
#include "gump/CGumpManager.h"
#include "media/SoundManager.h"
#include "render/CLandTile.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "render/MobileActions.h"
#include "render/RoofClip.h"
#include "render/ViewRender.h"
#include "world/CMissileGump.h"
#include "world/CMobile.h"
#include "world/CObj.h"
#include "world/MapManager.h"
#include "world/PlayerWalk.h"
#include "world/PlayerWalkSteps.h"
#include "world/WeatherManager.h"

namespace {
constexpr uint32_t kClimbable = 0x400;
constexpr int kAnimInfoBodies = int(sizeof GraphicManager::animInfo / sizeof GraphicManager::animInfo[0]);
constexpr int kFallSounds[10] = {340, 331, 341, 332, 342, 333, 343, 334, 344, 335};

// Where an item of a cell is stood on: a stretched land tile at its centre, an object at its
// height (half of it for climbable items), anything else at its z.
int ItemTopZ(const CDrawItem* item) {
    if (item->IsObject()) return ObjectTopZ(static_cast<const CObj*>(item));
    return item->GetTopZ();
}

// The altitude a figure stepping over reference cell (x, y) is drawn at: the first object or
// land item of the cell whose top is r decides; fallZ stands in while falling.
int StepDrawZ(int x, int y, int r, int d, int k, bool falling, int fallZ) {
    CDrawItem* found = nullptr;
    // Several items may share the altitude r; the first one from the head of the cell wins.
    for (CDrawItem* i = DrawCellHead(x, y); i; i = LiveLink(i->nextDraw)) {
        if ((i->IsObject() || i->IsLand()) && ItemTopZ(i) == r) {
            found = i;
            break;
        }
    }
    // Tested before the fall, so a climbable item sets the height even while the figure is
    // falling.
    if (found && found->IsObject() && !found->IsLand() && (found->GetTileFlags() & kClimbable)) {
        const auto* obj = static_cast<const CObj*>(found);
        const uint32_t tf = found->GetTileFlags();
        const int h = obj->GetHeight(), z0 = obj->z;
        // Two flag bits give the direction the item rises toward: 0, 2, 4 or 6. Subtracting it
        // from d leaves the walking direction relative to the slope.
        const bool a = (tf & 0x40000000u) != 0, b = (tf & 0x80000000u) != 0;
        const int rot = a && b ? 4 : a ? 2 : b ? 6 : 0;
        const int i = (d - rot) & 7;
        // Walking up, k counts from the centre to the far edge: with z0 0 and height 8 the figure
        // is drawn at 4, 6, 8. Walking down gives 4, 2, 0, and crossing sideways stays at 4.
        if (i == 0 || i == 1 || i == 7) return k == 2 ? z0 + h : k == 1 ? z0 + h - (h >> 2) : z0 + (h >> 1);
        if (i == 3 || i == 4 || i == 5) return k == 2 ? z0 : k == 1 ? z0 + (h >> 2) : z0 + (h >> 1);
        return z0 + (h >> 1);
    }
    if (falling) return fallZ;
    if (!found) return r;
    if (found->IsLand()) {
        const int8_t* corners = MapManager::GetCornerHeights(x, y);
        // Late frames of a long step count k below 0: the cell centre, as offset 0 gives.
        const int offset = k < 0 ? 0 : k > 2 ? 2 : k;
        return GetZVal(corners, LandSplit(corners), offset, d & 7);
    }
    return ItemTopZ(found);
}

int FramesFromAnimInfo(int body, bool running) {
    // A body outside the table gets 0 frames, which makes its step complete on the first tick.
    if (body < 0 || body >= kAnimInfoBodies) return 0;
    const AnimInfoEntry& a = GraphicManager::animInfo[body];
    return running ? a.second : a.first;
}
}  // namespace

void SetWalkPixelOffset(int dir, int n) {
    // Keeps the divisions below from dividing by 0 before a step has set its frame count.
    const int f = walkAnimState.framesPerStep > 0 ? walkAnimState.framesPerStep : 1;
    // Multiplied before dividing to keep the precision: frame 1 of 4 gives 5 and 11 pixels, frame
    // 4 of 4 the full 22 and 44.
    const int a = 22 * n / f, b = 44 * n / f;
    int x = 0, y = 0;
    switch (dir & 7) {
    case 0: x = a, y = -a; break;
    case 1: x = b, y = 0; break;
    case 2: x = a, y = a; break;
    case 3: x = 0, y = b; break;
    case 4: x = -a, y = a; break;
    case 5: x = -b, y = 0; break;
    case 6: x = -a, y = -a; break;
    case 7: x = 0, y = -b; break;
    }
    walkPixelOffsetX = x;
    walkPixelOffsetY = y;
}

void CPlayerMobile::UpdateWalkZ() {
    const int x = locX, y = locY;
    viewScreenOffsetX = (x - y + MapManager::mapWidth) * 22 - (GraphicManager::getGameplayWindowCenterX() - 1) +
                        walkPixelOffsetX;
    const WalkAnimState& s = walkAnimState;
    const int frame = s.stepFrame;
    int fallZ = s.fallFromZ;
    // The drop starts after frame 2 and is spread over the remaining frames. From 40 to 8 in 10
    // frames, frame 6 gives 40 - 32 * 4 / 8 = 24.
    if (frame >= 2 && s.framesPerStep > 2)
        fallZ = s.fallFromZ + (s.fallToZ - s.fallFromZ) * (frame - 2) / (s.framesPerStep - 2);
    const bool falling = s.falling != 0;
    // Frames 0 to 2 are drawn over the cell being left, later ones over the cell being entered.
    // The head is tested as well because without a waiting entry there is no target cell.
    if (frame < 3 || walkQueueHead >= walkQueueLength) {
        drawZ = StepDrawZ(x, y, z, direction & 7, frame, falling, fallZ);
    } else {
        const WalkStep& e = walkQueue[walkQueueHead];
        const int d = e.direction & 7;
        int rx = x + directionOffsetX[d], ry = y + directionOffsetY[d];
        // Seen from the target cell the figure comes from the opposite side, so the direction is
        // turned by 4 and the offset counts down to the centre: frame 3 gives 1, frame 4 gives 0.
        drawZ = StepDrawZ(rx, ry, e.z, ((direction & 7) + 4) & 7, 4 - frame, falling, fallZ);
    }
    // Needs the new drawZ: one unit of altitude is 4 pixels on screen.
    viewScreenOffsetY = (x + y) * 22 - drawZ * 4 - (GraphicManager::getGameplayWindowCenterY() - 23) +
                        walkPixelOffsetY;
}

void CMobile::UpdateWalkZ() {
    // Here locX and locY already hold the target cell and prevX and prevY the one left behind.
    // With 8 frames, 6 ticks left means 2 done and still over the old cell; from 4 left on, the
    // new cell counts.
    const int a = FramesPerTile(this), b = stepTicksLeft;
    const int base = z + fallHeight;
    int fallZ = base;
    if (a - b >= 2 && a > 2) fallZ = base + (z - base) * (a - b - 2) / (a - 2);
    const bool isFalling = falling != 0;
    const int facing = direction & 7;
    if (b == 0) drawZ = StepDrawZ(locX, locY, z, facing, 0, isFalling, fallZ);
    else if (b > (a >> 1)) drawZ = StepDrawZ(prevX, prevY, prevZ, facing, a - b, isFalling, fallZ);
    else drawZ = StepDrawZ(locX, locY, z, (facing + 4) & 7, b, isFalling, fallZ);
}

void UpdatePlayerWalk() {
    CPlayerMobile* player = pPlayerObject;
    if (!player || deathFadeStep != 0) return;
    WalkAnimState& s = walkAnimState;

    const bool waiting = walkQueueHead < walkQueueLength;
    // Set again on each tick; player->z keeps the starting altitude until the step completes.
    if (waiting && walkQueue[walkQueueHead].fall) {
        s.falling = 1;
        s.fallFromZ = player->z;
        s.fallToZ = walkQueue[walkQueueHead].z;
    } else {
        s.falling = 0;
    }

    if (player->inDrawList) {
        // The standing flag changes only while the player is off the draw list, so it is removed
        // and added again around the change.
        if (walkQueueLength == 0 && !player->standing) {
            player->RemoveFromDrawList();
            player->standing = 1;
            s.animFrame = 3;
            player->AddToDrawList();
        } else if (walkQueueLength != 0 && player->standing) {
            player->RemoveFromDrawList();
            player->standing = 0;
            player->AddToDrawList();
        }
    }

    const int oldX = player->locX, oldY = player->locY, oldZ = player->z;
    if (!waiting) return;
    if (s.serverFollowing && !walkQueue[walkQueueHead].acknowledged) return;

    if (player->actionRunning) StopMobileAction(player, 0);
    player->DirtyAttachedLights();
    const bool listed = player->inDrawList;
    if (listed) player->RemoveFromDrawList();
    player->activityTime = CApp::tickTime;
    ++s.animFrame;
    ++s.stepFrame;
    const int oldViewX = viewScreenOffsetX, oldViewY = viewScreenOffsetY;

    // A copy, because completing the step may shift the queue while the direction is still needed
    // for the pixel offset.
    const WalkStep entry = walkQueue[walkQueueHead];
    int frames;
    if (player->layers[LAYER_MOUNT]) frames = FramesFromAnimInfo(player->graphic, s.running != 0) / 2;
    else if (s.falling) frames = FramesFromAnimInfo(player->graphic, false) + 2 * ((s.fallFromZ - s.fallToZ) / 11);
    else frames = FramesFromAnimInfo(player->graphic, s.running != 0);
    s.framesPerStep = frames;

    // A turn has nothing to animate and completes on its first tick.
    if (s.stepFrame >= s.framesPerStep || !entry.IsMove()) {
        if (s.falling && !player->IsDead() && s.fallFromZ - s.fallToZ >= 22) {
            player->AddBark("ouch!", CApp::speechHue, CApp::speechFont, nullptr, 0);
            // The table holds five pairs, and the lowest bit of the graphic picks within the pair:
            // a roll of 3 with an odd graphic gives index 7, sound 334.
            lastFallSound = kFallSounds[2 * (std::rand() % 5) + (player->graphic & 1)];
            SoundManager::PlaySoundIfOn(lastFallSound, 0, 0);
        }
        s.falling = 0;
        s.stepFrame = 0;
        // Set at completion, so the frame count of a step follows the run flag of the step before
        // it.
        s.running = entry.run;
        player->direction = entry.direction;
        if (entry.IsMove()) {
            // Not wrapped here: the place stays next to the centre, and the acknowledgement's
            // scroll over the seam shifts it with every listed item (wrapping it here as well
            // would move it a second time when the acknowledgement comes after the animation).
            player->locX = int16_t(player->locX + directionOffsetX[entry.direction & 7]);
            player->locY = int16_t(player->locY + directionOffsetY[entry.direction & 7]);
            player->z = entry.z;
        }
        // An acknowledged entry leaves the queue and the head then points at the next one.
        // Otherwise the head moves past it and AcknowledgeSequence removes it later.
        if (entry.acknowledged) {
            for (int i = walkQueueHead; i + 1 < walkQueueLength; ++i) walkQueue[i] = walkQueue[i + 1];
            --walkQueueLength;
        } else {
            ++walkQueueHead;
        }
    }

    // The offset must be set before UpdateWalkZ, which adds it to the view offsets. After a
    // completed step the frame is 0, so the offset returns to 0 just as the place moves on a cell.
    SetWalkPixelOffset(entry.direction, s.stepFrame);
    player->UpdateWalkZ();

    const int dX = oldViewX - viewScreenOffsetX, dY = oldViewY - viewScreenOffsetY;
    WeatherManager::Scroll(dX, dY);
    ScrollEffects(dX, dY);
    if (dX || dY) {
        // Only a small shift is scrolled; a larger one redraws the whole view.
        if (std::abs(dX) < screenWidth && std::abs(dY) < screenHeight / 2) ScrollView(dX, dY);
        else DirtyWholeView();
        CGumpManager::RepositionBarks();
    }

    // Added whether or not the player was listed before this tick.
    player->AddToDrawList();
    player->DirtyAttachedLights(); // and where they shine now, after the scroll
    if (player->locX != oldX || player->locY != oldY || player->z != oldZ) UpdateRoofClipLevel();
}
