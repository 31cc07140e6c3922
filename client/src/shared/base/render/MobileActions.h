#pragma once
#include <cstdint>

class CMobile;

// The mobiles playing actions (swinging, casting, dying): a circular doubly linked list with a
// sentinel, stepped frame by frame each time the gumps present a frame.

// Appends the mobile once (actionListIndex -1 becomes 1).
void AddToActionList(CMobile* mobile);
// Takes the mobile out of the list without ending its action.
void RemoveFromActionList(CMobile* mobile);
int ActionListCount();
// One frame step of the mobile's action (ends it after its last frame).
void StepMobileAction(CMobile* mobile);
// Ends the mobile's action and continues its pending sequence. True when a death action ended
// for a mobile other than the player: its death record was handed over and, unless keep, the
// mobile was released (the pointer is then dead). keep 1: the mobile is being destroyed.
bool StopMobileAction(CMobile* mobile, int keep);
// Steps every listed mobile whose delay has passed: a step every actionDelay + 2 calls.
void UpdateActionsAndEffects();
