#include "windows/GameAreaEdgeGumps.h"

long gameAreaEdgeRecreations = 0;

void RecreateGameAreaEdgeGumps() { ++gameAreaEdgeRecreations; }
