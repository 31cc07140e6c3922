#pragma once
#include <cstdint>

// Per tick: advances the player's walking.
void UpdatePlayerWalk();
// Forgets the walk in progress and its sequence (the world reset).
void ResetWalkState();

// The walk code's answers to the server (least forms until walking is built).
// Puts the player back where the server says after a rejected step (-1s: resync the view).
void ResyncPlayerPosition(int sequence, int x, int y, int z);
// The server accepted the step with that sequence number.
void HandleWalkAck(int sequence);
// A step request in a direction (1-8, 0 none) with a run flag (-1: as the player moves).
void RequestWalk(int direction, int run, int check = 1);
extern int walkBlocked;
extern int resyncRequested;
extern int pendingStepCount;
extern uint32_t lastWalkRequestClock;
extern int lastWalkAck;
extern int lastRequestedWalkDirection;

// Steps queued toward the server at most.
constexpr int kWalkQueueSize = 4;

// Whether cell (x, y) can be entered by a step in map direction dir from altitude z, and at
// which altitude (newZ). The walking rules over land, statics, items and mobiles.
bool CanStepTo(int x, int y, int z, int dir, int& newZ);
