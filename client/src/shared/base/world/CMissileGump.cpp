/*
 * Runs the graphical effects of the world: flights, standing effects, effects playing on a mobile,
 * and lightning. A start call checks the mobiles, then either records the effect in the current
 * sequence or builds a gump, whose constructor lists a draw item or hooks the gump into the
 * mobile's chain. From then on Update moves it, steps its picture and deletes it when its life
 * ends; the destructor undoes the listing and lets a waiting sequence go on. Screen positions are
 * relative to the view and must be shifted with it, while the draw item keeps a separate map
 * position.
 */
#include "world/CMissileGump.h"

#include <cmath>
#include <cstdlib>

#include "gump/CGumpManager.h"
#include "render/animCrap.h"
#include "render/ViewRender.h"
#include "world/CMobile.h"
#include "world/CObjectManager.h"
#include "world/CSequence.h"
#include "world/EffectGeometry.h"
#include "world/MapManager.h"

namespace {

// Both ends are inclusive, which makes ten images; the lightning constructor draws its first one
// with RandomBelow(10), so the two must change together.
constexpr int kLightningFirstArt = 20000;
constexpr int kLightningLastArt = 20009;
constexpr int kFlightExplosionArt = 14001;
constexpr int kMobileExplosionArt = 14027;
// In screen pixels, tested on each axis separately, so the arrival zone is a square around the
// target and not a circle.
constexpr int kArriveDistance = 24;

int DefaultRandomBelow(int n) { return n > 0 ? std::rand() % n : 0; }

// An answer outside 0..n-1 from a replaced random source becomes 0, so the result can be added to
// a first art number without leaving the range.
int RandomBelow(int n) {
    if (n <= 0) return 0;
    const int r = (CMissileGump::randomBelow ? CMissileGump::randomBelow : DefaultRandomBelow)(n);
    return r < 0 || r >= n ? 0 : r;
}

// Animation entries hold 64 frames; a stored count above that must not index past them.
int BoundedFrameCount(const AnimDataEntry* e) { return e->frameCount > 64 ? 64 : e->frameCount; }

// (dx, dy) scaled to the given length; (0, 0) for a zero vector.
void ScaledUnit(double dx, double dy, double length, double* sx, double* sy) {
    // The length of the vector is divided out first: (30, 40) has length 50, so at a speed of 20
    // the step is (12, 16).
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d <= 0.0) {
        *sx = *sy = 0.0;
        return;
    }
    *sx = dx / d * length;
    *sy = dy / d * length;
}

// The map step of a flight to a mobile: the share of the cell distance that one screen step
// covers, by the horizontal screen distance; by the vertical one when the first is 0, and no
// step when both are (the item then stays in its cell, which lies between the two ends).
double MobileFlightMapShare(double stepX, double stepY, double screenDX, double screenDY) {
    // With 200 pixels to go and a step of 10 the share is 0.05; a target 4 cells away then gives a
    // map step of 0.2 cells, and both positions arrive after the same 20 updates.
    if (screenDX != 0.0) return stepX / screenDX;
    if (screenDY != 0.0) return stepY / screenDY;
    return 0.0;
}

} // namespace

// One cell along x moves the point 22 pixels right and 22 down, one along y 22 left and 22 down,
// and each unit of z lifts it by 4. Adding the map width keeps x - y from going negative within
// the map before the view offset is taken off.
void EffectScreenPointOfCell(int x, int y, int z, int* sx, int* sy) {
    *sx = (x - y + MapManager::mapWidth) * 22 - viewScreenOffsetX;
    *sy = (x + y) * 22 - z * 4 - viewScreenOffsetY + 43;
}

// Takes the middle of the mobile's screen rectangle, so it depends on that rectangle being up to
// date.
void EffectScreenPointOfMobile(const CMobile* m, int* sx, int* sy) {
    *sx = ((m->screenRect.left + m->screenRect.right) >> 1) - viewScreenOffsetX;
    *sy = ((m->screenRect.top + m->screenRect.bottom) >> 1) - viewScreenOffsetY;
}

// ------------------------------------------------------------------ the draw item

CMissileItem::CMissileItem(CMissileGump* o) : owner(o) {}

// The item may be released without its gump. Clearing the owner's pointer lets the next Update
// notice the loss and end the effect instead of using a dead item.
CMissileItem::~CMissileItem() {
    if (inDrawList) RemoveFromDrawList();
    if (owner && owner->drawItem == this) owner->drawItem = nullptr;
}

// The exact position keeps the fractions that small map steps add up; the location is cut towards
// zero, so 1203.9 still lies in cell 1203. An item in the draw list has to be taken out before
// this call and added again after it, as Update does.
void CMissileItem::SetMapPosition(double x, double y, double zz) {
    mapX = x;
    mapY = y;
    mapZ = zz;
    locX = int16_t(int(x));
    locY = int16_t(int(y));
    z = int16_t(int(zz));
}

// ------------------------------------------------------------------ construction

void CMissileGump::InitCommon(int graphic, bool fixedFlight, uint32_t h, uint32_t mode) {
    name = "missile gump";
    hue = h;
    renderMode = mode;
    sequence = nullptr;
    frameTimer = 0;
    frameDelay = 1;
    // endArt has two meanings from here on. For an animated graphic it is the index of the current
    // frame in the animation entry; otherwise it is the last art number of the cycle, so graphic
    // 500 with quality 5 runs from 500 to 504.
    const AnimDataEntry* e = animCrap::Entry(graphic);
    if (e && e->frameCount != 0) {
        animated = 1;
        frameDelay = e->startDelay;
        firstArt = uint16_t(graphic);
        endArt = 0;
        art = uint16_t(graphic + e->frame[0]);
    } else {
        animated = 0;
        firstArt = art = uint16_t(graphic);
        const int quality = CObjectManager::ItemTile(graphic).quality;
        // A graphic without a cycle (quality 0) is its own last image.
        endArt = fixedFlight || quality == 0 ? uint16_t(graphic) : uint16_t(graphic + quality - 1);
    }
}

// Has to run before the target is set up, because the step calculations read the exact start point
// and the draw item's map position.
void CMissileGump::InitFlightStart(int sx, int sy, int cellX, int cellY, int cellZ) {
    x = sx;
    y = sy;
    exactX = sx;
    exactY = sy;
    drawItem = new CMissileItem(this);
    drawItem->SetMapPosition(cellX, cellY, cellZ);
    drawItem->AddToDrawList();
}

void CMissileGump::InitFlightToPlace(int dstX, int dstY, int dstZ, int speedArg) {
    targetX = int16_t(dstX);
    targetY = int16_t(dstY);
    targetZ = int16_t(dstZ);
    EffectScreenPointOfCell(dstX, dstY, dstZ, &targetScreenX, &targetScreenY);
    const double dx = double(targetScreenX) - exactX;
    const double dy = double(targetScreenY) - exactY;
    // The flight is cut into equal steps of about 2 * speed + 10 pixels. For 300 pixels at speed 5
    // the divisor is 20, so n is 15 and stepsLeft 16: the fifteenth update reaches the target and
    // the sixteenth ends the flight.
    const int distance = int(std::sqrt(dx * dx + dy * dy));
    const int divisor = 2 * speedArg + 10;
    const int n = divisor > 0 ? distance / divisor : 0;
    stepsLeft = uint8_t(n + 1);
    if (n > 0) {
        stepX = dx / n;
        stepY = dy / n;
        if (drawItem) {
            drawItem->mapStepX = (double(dstX) - drawItem->mapX) / n;
            drawItem->mapStepY = (double(dstY) - drawItem->mapY) / n;
            drawItem->mapStepZ = (double(dstZ) - drawItem->mapZ) / n;
        }
    } else {
        // Closer than one step: the flight ends at its first update and never moves.
        stepX = stepY = 0.0;
    }
}

void CMissileGump::InitFlightToMobile(CMobile* t, int speedArg) {
    // Pixels per update: a speed argument of 7 gives 20. This flight has no step count, since the
    // mobile may walk away; Update ends it by distance instead.
    speed = uint8_t((speedArg + 3) * 2);
    target = t;
    targetX = t->locX;
    targetY = t->locY;
    targetZ = t->z;
    EffectScreenPointOfMobile(t, &targetScreenX, &targetScreenY);
    stepsLeft = 0;
    const double dx = double(targetScreenX) - exactX;
    const double dy = double(targetScreenY) - exactY;
    ScaledUnit(dx, dy, speed, &stepX, &stepY);
    if (drawItem) {
        const double share = MobileFlightMapShare(stepX, stepY, dx, dy);
        drawItem->mapStepX = (double(targetX) - drawItem->mapX) * share;
        drawItem->mapStepY = (double(targetY) - drawItem->mapY) * share;
        drawItem->mapStepZ = (double(targetZ) - drawItem->mapZ) * share;
    }
}

// Reads the current step, so the step must be set first. Adding 128 and masking turns the index by
// half of 256 and keeps it in a byte.
void CMissileGump::ComputeAngle() { angle = uint8_t((EffectAngleIndex(std::atan2(stepY, stepX)) + 128) & 0xFF); }

void CMissileGump::InitFlightAngle(int fixedDirection, int explodeArg) {
    // The flag is kept because Update computes the angle again when a target mobile moves; a fixed
    // flight stays at angle 0.
    rotates = fixedDirection ? 0 : 1;
    if (fixedDirection) angle = 0;
    else ComputeAngle();
    explode = explodeArg;
    stationary = backwards = bounce = lightning = 0;
}

void CMissileGump::InitStanding(int speedArg, int duration, int startBackwards, int bounceArg) {
    // The life is counted in updates. Without an animation entry the speed sets the picture delay:
    // 10 gives a change on each update, 3 one on every eighth. InitCommon must have run, as it
    // decides whether the graphic is animated.
    stepsLeft = uint8_t(duration);
    if (!animated) frameDelay = uint8_t(11 - speedArg);
    backwards = startBackwards != 0;
    bounce = bounceArg != 0;
    stationary = 1;
    target = nullptr;
    targetX = targetY = targetZ = 0;
}

CMissileGump::CMissileGump(int srcX, int srcY, int srcZ, int dstX, int dstY, int dstZ, int graphic, int speedArg,
                           int fixedDirection, int explodeArg, uint32_t h, uint32_t mode) {
    // The order of these calls matters: the art first, then the start point, then the target with
    // its steps, and last the angle, which is taken from those steps.
    InitCommon(graphic, fixedDirection != 0, h, mode);
    int sx, sy;
    EffectScreenPointOfCell(srcX, srcY, srcZ, &sx, &sy);
    InitFlightStart(sx, sy, srcX, srcY, srcZ);
    InitFlightToPlace(dstX, dstY, dstZ, speedArg);
    InitFlightAngle(fixedDirection, explodeArg);
}

CMissileGump::CMissileGump(int srcX, int srcY, int srcZ, CMobile* t, int graphic, int speedArg, int fixedDirection,
                           int explodeArg, uint32_t h, uint32_t mode) {
    InitCommon(graphic, fixedDirection != 0, h, mode);
    int sx, sy;
    EffectScreenPointOfCell(srcX, srcY, srcZ, &sx, &sy);
    InitFlightStart(sx, sy, srcX, srcY, srcZ);
    InitFlightToMobile(t, speedArg);
    InitFlightAngle(fixedDirection, explodeArg);
}

CMissileGump::CMissileGump(CMobile* source, int dstX, int dstY, int dstZ, int graphic, int speedArg,
                           int fixedDirection, int explodeArg, uint32_t h, uint32_t mode) {
    InitCommon(graphic, fixedDirection != 0, h, mode);
    int sx, sy;
    // On screen the flight leaves from the middle of the mobile's picture, while its map position
    // starts in the mobile's cell.
    EffectScreenPointOfMobile(source, &sx, &sy);
    InitFlightStart(sx, sy, source->locX, source->locY, source->z);
    InitFlightToPlace(dstX, dstY, dstZ, speedArg);
    InitFlightAngle(fixedDirection, explodeArg);
}

CMissileGump::CMissileGump(CMobile* source, CMobile* t, int graphic, int speedArg, int fixedDirection,
                           int explodeArg, uint32_t h, uint32_t mode) {
    InitCommon(graphic, fixedDirection != 0, h, mode);
    int sx, sy;
    EffectScreenPointOfMobile(source, &sx, &sy);
    InitFlightStart(sx, sy, source->locX, source->locY, source->z);
    InitFlightToMobile(t, speedArg);
    InitFlightAngle(fixedDirection, explodeArg);
}

CMissileGump::CMissileGump(int px, int py, int pz, int graphic, int speedArg, int duration, int startBackwards,
                           int bounceArg, uint32_t h, uint32_t mode) {
    InitCommon(graphic, false, h, mode);
    InitStanding(speedArg, duration, startBackwards, bounceArg);
    EffectScreenPointOfCell(px, py, pz, &x, &y);
    exactX = x;
    exactY = y;
    drawItem = new CMissileItem(this);
    drawItem->SetMapPosition(px, py, pz);
    drawItem->AddToDrawList();
}

CMissileGump::CMissileGump(CMobile* mobile, int graphic, int speedArg, int duration, int startBackwards,
                           int bounceArg, uint32_t h, uint32_t mode) {
    InitCommon(graphic, false, h, mode);
    InitStanding(speedArg, duration, startBackwards, bounceArg);
    // No draw item is made here. The target pointer marks the effect as hooked to the mobile, and
    // the destructor uses it to unhook the effect again.
    target = mobile;
    // Appended at the end of the mobile's chain (the mobile draws its effects in that order).
    nextEffect = nullptr;
    if (!mobile->attachedEffects) {
        mobile->attachedEffects = this;
    } else {
        // Walks to the last link; the new effect's own link was set to null above, so the chain
        // stays terminated.
        auto* last = static_cast<CMissileGump*>(mobile->attachedEffects);
        while (last->nextEffect) last = last->nextEffect;
        last->nextEffect = this;
    }
}

CMissileGump::CMissileGump(CMobile* mobile, uint32_t h, uint32_t mode) {
    InitCommon(kLightningFirstArt, false, h, mode);
    // Overrides what InitCommon found for the first image, so that StepArt takes the lightning
    // branch. With a delay of 1 and six steps, an image is drawn by lot on each update until the
    // sixth ends the bolt.
    animated = 0;
    stepsLeft = 6;
    frameDelay = 1;
    firstArt = kLightningFirstArt;
    endArt = kLightningLastArt;
    art = uint16_t(kLightningFirstArt + RandomBelow(10));
    lightning = 1;
    stationary = 1;
    // The bolt stays at the place where the mobile stood. With no target it is not in the mobile's
    // chain, and DeleteMissileGumpsOf passes it by.
    target = nullptr;
    targetX = mobile->locX;
    targetY = mobile->locY;
    targetZ = mobile->z;
    // The same projection as EffectScreenPointOfCell, but without the 43 pixels added downwards.
    x = (targetX - targetY + MapManager::mapWidth) * 22 - viewScreenOffsetX;
    y = (targetX + targetY) * 22 - targetZ * 4 - viewScreenOffsetY;
    exactX = x;
    exactY = y;
    drawItem = new CMissileItem(this);
    drawItem->SetMapPosition(targetX, targetY, targetZ);
    drawItem->AddToDrawList();
}

CMissileGump::~CMissileGump() {
    if (drawItem) {
        // Both links are cut before the delete, so the item's destructor does not reach back into
        // this half-destroyed gump.
        CMissileItem* item = drawItem;
        drawItem = nullptr;
        item->owner = nullptr;
        delete item;
    }
    // Flights have a target too but are not in its chain, hence the test of both. The effect is
    // taken out of the singly linked chain by finding the link that points to it.
    if (stationary && target) {
        if (target->attachedEffects == this) {
            target->attachedEffects = nextEffect;
        } else {
            for (auto* e = static_cast<CMissileGump*>(target->attachedEffects); e; e = e->nextEffect)
                if (e->nextEffect == this) {
                    e->nextEffect = nextEffect;
                    break;
                }
        }
        nextEffect = nullptr;
        // The chain has changed, so a listed mobile is taken out and listed again, as Update does
        // when an effect's picture changes.
        if (target->inDrawList) {
            target->RemoveFromDrawList();
            target->AddToDrawList();
        }
    }
    target = nullptr;
    // Comes last, because the sequence may start its next effect at once and this one must be
    // fully unhooked by then. The sequence may be gone already, so it is checked before use.
    if (CSequence* s = sequence) {
        sequence = nullptr;
        if (CSequence::IsLive(s)) s->PlayNext();
    }
}

// ------------------------------------------------------------------ the per-tick update

void CMissileGump::Advance() {
    // Fractions add up in the exact position: two steps of 2.6 give 5.2 and pixel 5, where adding
    // whole pixels would reach only 4.
    exactX += stepX;
    exactY += stepY;
    x = int(exactX);
    y = int(exactY);
}

bool CMissileGump::StepArt() {
    // Counts the updates since the last change; with a delay of 3 the picture is stepped on every
    // third call.
    if (++frameTimer != frameDelay) return false;
    frameTimer = 0;
    const uint16_t before = art;
    if (animated) {
        const AnimDataEntry* e = animCrap::Entry(firstArt);
        if (!e || BoundedFrameCount(e) == 0) return false;
        // Steps the frame index and returns to 0 after the last frame: 0, 1, 2, 3, 0 for four
        // frames. The start delay holds for the first change; from here the entry's interval
        // replaces it.
        endArt = uint16_t(endArt + 1);
        frameDelay = e->interval;
        if (endArt >= BoundedFrameCount(e)) endArt = 0;
        art = uint16_t(firstArt + e->frame[endArt]);
    } else if (lightning) {
        // The same image may come up twice running, which then counts as no change.
        art = uint16_t(firstArt + RandomBelow(endArt - firstArt + 1));
    } else if (endArt <= firstArt) {
        // One image: nothing to cycle through.
    } else if (backwards) {
        // The art starts at the first image even when running backwards. With images 100 to 103
        // the first change therefore jumps to 103, or, when bouncing, turns round at once and goes
        // to 101.
        if (art <= firstArt) {
            if (bounce) {
                backwards = 0;
                art = uint16_t(firstArt + 1);
            } else {
                art = endArt;
            }
        } else {
            art = uint16_t(art - 1);
        }
    } else {
        if (art >= endArt) {
            // Turning round steps to the neighbour, so an end image is not shown twice: 102, 103,
            // 102.
            if (bounce) {
                backwards = 1;
                art = uint16_t(endArt - 1);
            } else {
                art = firstArt;
            }
        } else {
            art = uint16_t(art + 1);
        }
    }
    return art != before;
}

// Also lists an item that was not in the draw list before.
void CMissileGump::Relist() {
    if (!drawItem) return;
    if (drawItem->inDrawList) drawItem->RemoveFromDrawList();
    drawItem->AddToDrawList();
}

void CMissileGump::Update() {
    // Nothing is left that could draw the effect. Past this check a flight is sure to have its
    // draw item, which the code below uses without asking. After each delete the method must
    // return without touching a member.
    if (!drawItem && (!stationary || !target)) {
        delete this;
        return;
    }
    if (!stationary && target) {
        // The course is computed anew only when the mobile has changed its cell or height,
        // starting from where the missile is now. ScrollEffects keeps the stored screen target
        // right in between.
        if (target->locX != targetX || target->locY != targetY || target->z != targetZ) {
            targetX = target->locX;
            targetY = target->locY;
            targetZ = target->z;
            EffectScreenPointOfMobile(target, &targetScreenX, &targetScreenY);
            const double dx = double(targetScreenX) - exactX;
            const double dy = double(targetScreenY) - exactY;
            ScaledUnit(dx, dy, speed, &stepX, &stepY);
            const double share = MobileFlightMapShare(stepX, stepY, dx, dy);
            drawItem->mapStepX = (double(targetX) - drawItem->mapX) * share;
            drawItem->mapStepY = (double(targetY) - drawItem->mapY) * share;
            drawItem->mapStepZ = (double(targetZ) - drawItem->mapZ) * share;
            if (rotates) ComputeAngle();
        }
        // Tested before moving. With the target at (400, 300), a missile at (380, 322) has
        // arrived, while one at (375, 300) is 25 pixels off and flies on.
        if (std::abs(targetScreenX - x) <= kArriveDistance && std::abs(targetScreenY - y) <= kArriveDistance) {
            // The explosion is built first because it copies the target place, hue and render mode
            // from this gump, which is gone after the delete. It stands one unit above the
            // mobile's z.
            if (explode)
                CGumpManager::AddGump(new CMissileGump(targetX, targetY, targetZ + 1, kMobileExplosionArt, 10, 9, 0,
                                                       0, hue, renderMode),
                                      nullptr, 1);
            delete this;
            return;
        }
        Advance();
    } else if (!stationary) {
        Advance();
        // A flight to a place ends by its count, not by distance.
        if (--stepsLeft == 0) {
            if (explode)
                CGumpManager::AddGump(new CMissileGump(targetX, targetY, targetZ, kFlightExplosionArt, 10, 13, 0, 0,
                                                       hue, renderMode),
                                      nullptr, 1);
            delete this;
            return;
        }
    }

    // The answer matters to standing effects alone, since a flight is listed again on each update
    // anyway.
    const bool changed = StepArt();

    if (stationary) {
        if (--stepsLeft == 0) {
            delete this;
            return;
        }
        // An unchanged picture in an unchanged place needs no new listing.
        if (!changed) return;
        // An effect at a place has its own item to list again; one on a mobile is drawn by the
        // mobile, so the mobile is listed again instead.
        if (drawItem) {
            Relist();
        } else if (target && target->inDrawList) {
            target->RemoveFromDrawList();
            target->AddToDrawList();
        }
        return;
    }

    // The map position moves along with the screen position. The item leaves the draw list while
    // its location is still the old one and is added under the new one.
    drawItem->mapX += drawItem->mapStepX;
    drawItem->mapY += drawItem->mapStepY;
    drawItem->mapZ += drawItem->mapStepZ;
    if (drawItem->inDrawList) drawItem->RemoveFromDrawList();
    drawItem->SetMapPosition(drawItem->mapX, drawItem->mapY, drawItem->mapZ);
    drawItem->AddToDrawList();
}

// ------------------------------------------------------------------ the whole set of effects

void ScrollEffects(int dX, int dY) {
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) {
        if (!g->IsMissileGump()) continue;
        // The exact position has to move as well, or the next Advance would put x and y back. The
        // screen target moves too, because it is recomputed only when the mobile moves. Steps are
        // differences and stay as they are.
        auto* m = static_cast<CMissileGump*>(g);
        m->x += dX;
        m->y += dY;
        m->exactX += dX;
        m->exactY += dY;
        m->targetScreenX += dX;
        m->targetScreenY += dY;
    }
}

void DeleteAllMissileGumps() {
    // The walk of an update in progress (this may run from inside one) is kept; when the gump
    // it would visit next is deleted here, it goes on with the one after.
    CGump* saved = CGumpManager::iterNext;
    for (CGump* g = CGumpManager::firstGump; g; g = CGumpManager::iterNext) {
        // The shared cursor is set before the delete, so that code run by the destructor which
        // removes the next gump can still move the cursor on.
        CGumpManager::iterNext = g->next;
        if (!g->IsMissileGump()) continue;
        // With gumps A, B and C and an outer walk waiting at B, deleting B moves the saved place
        // to C; if C goes too, it moves on again.
        if (saved == g) saved = g->next;
        delete g;
    }
    CGumpManager::iterNext = saved;
}

void DeleteMissileGumpsOf(CMobile* mobile) {
    if (!mobile) return;
    // Deleting an effect may let a sequence start another one at the head of the list, so the
    // walk starts over after each deletion.
    bool again = true;
    while (again) {
        again = false;
        for (CGump* g = CGumpManager::firstGump; g; g = g->next) {
            // Matches by target, so flights that merely started from this mobile go on.
            if (!g->IsMissileGump() || static_cast<CMissileGump*>(g)->target != mobile) continue;
            // An update walk in progress must not continue at a deleted gump.
            if (CGumpManager::iterNext == g) CGumpManager::iterNext = g->next;
            delete g;
            again = true;
            break;
        }
    }
    // The destructors have unhooked the effects found above; this clears any link still left on
    // the mobile.
    mobile->attachedEffects = nullptr;
}

// ------------------------------------------------------------------ starting effects

namespace {

// The pointer is looked up in the table of mobiles before anything is read through it.
bool IsKnownMobile(const CMobile* m) { return m && CObjectManager::mobiles.Contains(m); }

void StartEffect(int type, CMobile* source, CMobile* target, int graphic, int srcX, int srcY, int srcZ, int dstX,
                 int dstY, int dstZ, int speedArg, int duration, int startBackwards, int bounceArg, int fixedDirection,
                 int explodeArg, uint32_t h, uint32_t mode, bool hued) {
    // An unknown mobile counts as none, so a flight falls back to the given coordinates at that
    // end, while types 1 and 3 are dropped because they need their source.
    if (!IsKnownMobile(source)) source = nullptr;
    if (!IsKnownMobile(target)) target = nullptr;
    if (type < 0 || type > 3) return;
    if ((type == 1 || type == 3) && !source) return;

    // During recording no gump is made. The sequence gets the checked mobiles and all arguments,
    // including whether the effect came through the hued call.
    if (sequencing && currentSequence) {
        SequenceRecordEffect(currentSequence, type, source, target, graphic, srcX, srcY, srcZ, dstX, dstY, dstZ,
                             speedArg, duration, startBackwards, bounceArg, fixedDirection, explodeArg, h, mode,
                             hued);
        return;
    }

    CMissileGump* g = nullptr;
    switch (type) {
    // Each end of a flight is chosen on its own: with a known target but no source it starts at
    // srcX, srcY, srcZ and follows the mobile.
    case 0:
        if (source && target)
            g = new CMissileGump(source, target, graphic, speedArg, fixedDirection, explodeArg, h, mode);
        else if (source)
            g = new CMissileGump(source, dstX, dstY, dstZ, graphic, speedArg, fixedDirection, explodeArg, h, mode);
        else if (target)
            g = new CMissileGump(srcX, srcY, srcZ, target, graphic, speedArg, fixedDirection, explodeArg, h, mode);
        else
            g = new CMissileGump(srcX, srcY, srcZ, dstX, dstY, dstZ, graphic, speedArg, fixedDirection, explodeArg,
                                 h, mode);
        break;
    case 1:
        g = new CMissileGump(source, h, mode);
        break;
    case 2:
        g = new CMissileGump(srcX, srcY, srcZ, graphic, speedArg, duration, startBackwards, bounceArg, h, mode);
        break;
    case 3:
        g = new CMissileGump(source, graphic, speedArg, duration, startBackwards, bounceArg, h, mode);
        break;
    default:
        break;
    }
    // The constructor has already listed or hooked the effect; this puts the gump into the list
    // that ScrollEffects and the delete functions walk.
    if (g) CGumpManager::AddGump(g, nullptr, 1);
}

} // namespace

void StartHuedGraphicalEffect(int type, CMobile* source, CMobile* target, int graphic, int srcX, int srcY, int srcZ,
                              int dstX, int dstY, int dstZ, int speedArg, int duration, int startBackwards,
                              int bounceArg, int fixedDirection, int explodeArg, uint32_t h, uint32_t mode) {
    StartEffect(type, source, target, graphic, srcX, srcY, srcZ, dstX, dstY, dstZ, speedArg, duration, startBackwards,
                bounceArg, fixedDirection, explodeArg, h, mode, true);
}

// Plays with hue 0 and render mode 0; the false at the end matters to a recording, which keeps the
// two kinds of call apart.
void StartGraphicalEffect(int type, CMobile* source, CMobile* target, int graphic, int srcX, int srcY, int srcZ,
                          int dstX, int dstY, int dstZ, int speedArg, int duration, int startBackwards, int bounceArg,
                          int fixedDirection, int explodeArg) {
    StartEffect(type, source, target, graphic, srcX, srcY, srcZ, dstX, dstY, dstZ, speedArg, duration, startBackwards,
                bounceArg, fixedDirection, explodeArg, 0, 0, false);
}
