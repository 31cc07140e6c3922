#pragma once

class CMobile;
class CGump;

// Replaces the last-target health bar (kind 1) with one for the mobile and records the mobile
// as the last target.
void OpenLastTargetGump(CMobile* mobile);
// Replaces the combatant health bar (kind 2) with one for the mobile; the last target stays.
void OpenCombatantGump(CMobile* mobile);
// The bars those made last, or null when there is none or it has been closed.
CGump* LastTargetGump();
CGump* CombatantGump();
