#pragma once

// The list of registered references to world objects held across ticks.
void InitObjectRefList();
// Empties the list (war mode changes and the world reset drop every held reference).
void FreeObjectRefList();
