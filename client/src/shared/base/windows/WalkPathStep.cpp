#include "windows/WalkPathStep.h"

#include "core/CApp.h"

#include "world/CMobile.h"
#include "world/PathManager.h"
#include "world/PlayerWalk.h"

namespace {
// The map direction of a step between two neighbouring cells, or -1.
int StepDirection(const PathNode* from, const PathNode* to) {
    const int dx = to->x - from->x, dy = to->y - from->y;
    for (int d = 0; d < 8; ++d)
        if (directionOffsetX[d] == dx && directionOffsetY[d] == dy) return d;
    return -1;
}

void EndWalk() {
    PathManager::autoWalk.active = 0;
    PathManager::FreeNodes();
}
}  // namespace

void LinkWalkPath() {
    // Parent links run from the goal back to the start; the walk needs them forward.
    for (PathNode* n = PathManager::autoWalk.current; n && n->parent; n = n->parent) n->parent->next = n;
}

void StepWalkPath() {
    PathAutoWalk& walk = PathManager::autoWalk;
    if (!walk.active) return;
    PathNode* current = walk.current;
    if (!current || !pPlayerObject) return EndWalk();
    PathNode* next = current->next;
    if (!next) return EndWalk(); // the last node is reached
    const int dir = StepDirection(current, next);
    if (dir < 0) return EndWalk();
    // The walk waits while the walking code refuses steps or its queue is full.
    if (walkBlocked || pendingStepCount >= kWalkQueueSize) return;
    current->direction = dir;
    RequestWalk(dir + 1, -1, 1); // a screen direction: map direction + 1
    if (walk.direction != dir) {
        // A request in a new direction only turns the player; the next one steps.
        walk.direction = dir;
        return;
    }
    walk.current = next;
    walk.x = next->x, walk.y = next->y, walk.z = next->z;
}
