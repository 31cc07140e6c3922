#pragma once
#include "render/Bmp.h"

class CObj;
struct LightShape;

// The light pass over one repainted rectangle (view coordinates, through the current back
// buffer base): the ambient darkness, lifted by every light source's shape, darkens each
// channel through lightLevelTable. With CApp::use565 on the result is written as 5-6-5.
void MonochromeLightPass(const ClipRect& rect);
void ColoredLightPass(const ClipRect& rect);

// Dirties the view area that the object's light shape covers.
void DirtyLightArea(CObj* obj);

// Ambient darkness: globalLightLevel - personalLightLevel clamped to 0..31, 0 while the
// player's mobile is dead.
int AmbientDarkness();

// Where a light source shines from. False when it has no usable shape (id of 100 or more, or
// the shape is missing). `colored` forces the blue lamp id of the coloured pass.
struct LightPlacement {
    CObj* holder;
    int id;
    ClipRect area; // view coordinates the shape covers
};
bool PlaceLight(CObj* light, bool colored, LightPlacement* out, LightShape* shape);
