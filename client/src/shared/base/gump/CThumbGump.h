#pragma once
#include "gump/CGump.h"

// A scroll-bar thumb on a track. While dragged it reports its position to its owner's
// thumb-moved operation with (position, range); least form: the track geometry and placing.
class CThumbGump : public CGump {
public:
    // (x, y) the start of the track; trackEnd the last x (horizontal) or y (vertical).
    CThumbGump(int x, int y, int vertical, int trackEnd, int trackArt);

    // Places the thumb at start + index x (range + 1) / count along its track, clamped to the
    // track end.
    static void SetPosition(CThumbGump* thumb, int index, int count);
    int Range() const { return trackEnd - trackStart; }
    int Position() const { return (vertical ? y : x) - trackStart; }

    int vertical = 0;
    int trackStart = 0;
    int trackEnd = 0;
    int trackArt = -1;
    int thumbArt = -1;
};
