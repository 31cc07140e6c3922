#pragma once

// Per tick: advances the player's walking.
void UpdatePlayerWalk();
// Forgets the walk in progress and its sequence (the world reset).
void ResetWalkState();
