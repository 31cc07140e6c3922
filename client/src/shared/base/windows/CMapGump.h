#pragma once
#include "gump/CGump.h"

class CMobile;

// The gump that stands for the world view (the game area) in the gump list.
class CMapGump : public CGump {
public:
    CMapGump();
    CMobile* hoveredMobile = nullptr;
    CGump* hoveredObject = nullptr;
    // Clear while the login screens own the input; set when the player enters the world.
    bool inputEnabled = false;
};
