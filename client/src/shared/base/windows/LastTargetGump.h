#pragma once

class CMobile;
class CGump;

// Replaces the last-target health bar with one for the mobile (least form: a target health
// bar gump of the mobile's serial at the top level; its drawing comes with the game windows).
void OpenLastTargetGump(CMobile* mobile);
// The bar OpenLastTargetGump made last, or null when there is none or it has been closed.
CGump* LastTargetGump();
