#pragma once

// While above 0 a figure is being drawn through one of its slices (CBigMobComponent), and the
// figure does not cut its picture at its anchor line.
extern int figureSliceDepth;

// The bodies that cast no shadow.
bool BodyHasNoShadow(int body);

class CMobile;
class CCorpse;
// Whether world pixel (wx, wy) lies on the figure's current frame or one of its worn items
// (the pointer test of the world view).
bool HitTestMobileAt(CMobile* mobile, int wx, int wy);
bool HitTestCorpseAt(CCorpse* corpse, int wx, int wy);

struct ClipRect;
// The effects attached to a figure, centred on its picture, standing or seated.
void DrawAttachedEffects(const CMobile* mobile, const ClipRect& clip);
