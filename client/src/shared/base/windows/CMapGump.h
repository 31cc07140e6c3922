#pragma once
#include "gump/CGump.h"

class CMobile;

// The gump that stands for the world view (the game area) in the gump list.
class CMapGump : public CGump {
public:
    CMapGump();
    CMobile* hoveredMobile = nullptr;
    CGump* hoveredObject = nullptr;
};
