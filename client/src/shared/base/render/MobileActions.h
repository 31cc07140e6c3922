#pragma once

class CMobile;

// The list of mobiles playing actions. Least form until the figure code steps the frames:
// the list itself and the end of an action (a death hands the mobile over to its corpse).
void AddToActionList(CMobile* mobile);
void RemoveFromActionList(CMobile* mobile);
int ActionListCount();
// Ends the mobile's action; true when the death was handed over and the mobile released (the
// pointer is then dead). flag 1: the mobile is being destroyed, nothing is released.
bool StopMobileAction(CMobile* mobile, int flag);
