#pragma once
#include <cstdint>

// The player's own walking: the step tests from the predicted position, the queue of steps
// sent to the server and not yet confirmed, the step animation and the server's answers.
// Everything here runs on the main thread.

// Steps queued toward the server at most.
constexpr int kWalkQueueSize = 4;

// One entry of the walk queue. An entry whose direction equals its prevDirection is a move;
// any other entry is a turn on the spot.
struct WalkStep {
    uint8_t direction = 0;     // map direction 0-7
    uint8_t prevDirection = 0; // the facing before this entry
    uint8_t sequence = 0;      // sent with the request
    int32_t acknowledged = 0;  // the server acknowledged it before it was animated
    uint8_t run = 0;
    uint8_t fall = 0;          // a move landing 11 or more below the altitude it started from
    int8_t z = 0;              // where a move lands
    bool IsMove() const { return direction == prevDirection; }
};

// The step animation state.
struct WalkAnimState {
    int32_t running = 0;         // run flag of the step that completed last
    int32_t serverFollowing = 0; // while set, a step is animated only after its acknowledgement
    int32_t animFrame = 0;       // counts animated step frames; 3 at rest
    int32_t stepFrame = 0;       // frames of the current step done so far, 0 at rest
    int32_t framesPerStep = 0;
    int32_t falling = 0;
    int32_t fallFromZ = 0, fallToZ = 0;
};

extern WalkStep walkQueue[kWalkQueueSize];
extern int walkQueueLength; // entries in use
extern int walkQueueHead;   // the entry being animated; the ones before it wait for their ack
extern int walkBlocked;     // new steps are refused until the server places the player again
extern int walkSequence;    // of the next request: 0 after a reset, then 1-255, 1 again
extern int pendingStepCount;
extern int resyncRequested; // one resynchronisation request until the next player update
extern uint32_t lastWalkRequestClock; // CApp::tickClock at the last RequestWalk / MovePlayer
extern WalkAnimState walkAnimState;
extern int32_t walkPixelOffsetX, walkPixelOffsetY;
extern int pathfindCountdown; // PathfindTo carries out every 19th order

// Diagnostics: the sequence of the last acknowledgement and the screen direction of the last
// request (the path walker's tests watch it).
extern int lastWalkAck;
extern int lastRequestedWalkDirection;
// The sound the last hard fall played (-1 none).
extern int lastFallSound;

// Whether cell (x, y) can be entered by a step in map direction dir from altitude z, and at
// which altitude (newZ). The walking rules over land, statics, items and mobiles.
bool CanStepTo(int x, int y, int z, int dir, int& newZ);
// Whether a request in map direction dir gives a step or at least a turn (check 1), or only a
// turn toward it (check 0); may slide a blocked diagonal to a free straight neighbour.
bool TestWalkStep(int& dir, int& z, int check);

// The one entry for walking: screenDir 0 = up, clockwise (map direction (s - 1) AND 7); run 1
// runs, 0 walks, -1 runs when the pointer is away from the game area's centre; check 0 only
// turns the player toward the direction.
void RequestWalk(int screenDir, int run, int check = 1);
// Arrow keys (keyFlags bit 0x40000000: an auto-repeated key) and the pointer.
void KeyWalk(int screenDir, uint32_t keyFlags);
void MouseWalk(int screenDir, int run);
// A step ordered by the server (packet 0x97): dir is a map direction.
void MovePlayer(int dir);
// The server's order to walk to a place (packet 0x38).
void PathfindTo(int x, int y, int z);

// The server's answers.
void HandleWalkAck(int sequence);
// Puts the player where the server says (sequence -1: at the map centre, as it is).
void ResyncPlayerPosition(int sequence, int x, int y, int z);
// Forgets the walk in progress and its sequence (the world reset).
void ResetWalkState();

// Per tick: advances the player's walking.
void UpdatePlayerWalk();
// The screen offset of the part of a step in direction dir already done after frame frames.
void SetWalkPixelOffset(int dir, int frame);

// The handler of packet 0x97 (the server moves the player one step).
void HandlePlayerMovePacket(uint8_t* packet, int length);
