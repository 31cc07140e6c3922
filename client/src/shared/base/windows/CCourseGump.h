#pragma once
#include "gump/CGump.h"

// The course map window of a map item (least form: what it shows).
class CCourseGump : public CGump {
public:
    CCourseGump(int gx, int gy, int art, CDrawItem* map, int x0, int y0, int x1, int y1, int w, int h)
        : bounds{x0, y0, x1, y1} {
        x = gx;
        y = gy;
        artId = art;
        object = map;
        width = w;
        height = h;
        name = "course gump";
    }
    bool IsCourseGump() const override { return true; }
    int bounds[4];
    void Redraw() { ++redraws; }
    int redraws = 0;
    // Edit mode: the flag, the edit toggle (pressed when editable) with its art and place, and
    // whether the plotting area takes input.
    static constexpr int kEditArtOff = 2360, kEditArtOn = 2361;
    int editable = 0;
    int editButtonPressed = 0;
    int editButtonArt = kEditArtOff;
    int editButtonX = 0;
    int plotInputEnabled = 0;
};
