#pragma once

// Per tick while the player walks a computed path: requests the step towards the next node.
void StepWalkPath();
// Links the path's nodes forward from its start.
void LinkWalkPath();
