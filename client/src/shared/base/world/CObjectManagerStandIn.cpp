// Stand-ins for the object manager's per-tick work until its own code replaces them (remove
// each one here when its real definition is added).
#include "world/CObjectManager.h"

void CObjectManager::ClearWorld() {}
