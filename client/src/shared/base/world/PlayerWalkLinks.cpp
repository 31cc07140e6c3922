// The walk state shared by the requests, the server's answers and the step animation.
#include "world/PlayerWalk.h"

#include "core/CApp.h"
#include "world/CMobile.h"

WalkStep walkQueue[kWalkQueueSize];
int walkQueueLength = 0;
int walkQueueHead = 0;
int walkBlocked = 0;
int walkSequence = 0;
int pendingStepCount = 0;
int resyncRequested = 0;
uint32_t lastWalkRequestClock = 0;
WalkAnimState walkAnimState;
int32_t walkPixelOffsetX = 0, walkPixelOffsetY = 0;
int pathfindCountdown = 20;
int lastWalkAck = -1;
int lastRequestedWalkDirection = 0;
int lastFallSound = -1;

void ResetWalkState() {
    // A player listed by its step frame is found in another cell than at rest: list it again.
    CPlayerMobile* player = pPlayerObject;
    const bool relist = player && player->inDrawList && walkAnimState.stepFrame != 0;
    if (relist) player->RemoveFromDrawList();
    walkQueueLength = 0;
    walkQueueHead = 0;
    walkSequence = 0;
    walkAnimState.stepFrame = 0;
    walkAnimState.animFrame = 0;
    walkAnimState.running = 0;
    walkBlocked = 0;
    walkAnimState.serverFollowing = 0;
    pendingStepCount = 0;
    if (relist) player->AddToDrawList();
}
