// Least forms of the walk code's answers to the server.
#include "world/PlayerWalk.h"

int walkBlocked = 0;
int resyncRequested = 0;
int pendingStepCount = 0;
uint32_t lastWalkRequestClock = 0;
int lastWalkAck = -1;
int lastRequestedWalkDirection = 0;

void ResyncPlayerPosition(int, int, int, int) { pendingStepCount = 0; }
void HandleWalkAck(int sequence) {
    lastWalkAck = sequence;
    if (pendingStepCount > 0) --pendingStepCount;
}
void RequestWalk(int direction, int, int) { lastRequestedWalkDirection = direction; }
