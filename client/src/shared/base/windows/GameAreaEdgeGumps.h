#pragma once

// Rebuilds the gumps along the edges of the game area (frame, scroll handles) for its current
// size. Least form until the game windows are built: it counts the calls.
void RecreateGameAreaEdgeGumps();
extern long gameAreaEdgeRecreations;
