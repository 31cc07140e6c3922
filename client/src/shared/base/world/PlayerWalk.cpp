#include "world/PlayerWalk.h"

void UpdatePlayerWalk() {}

void ResetWalkState() {}
