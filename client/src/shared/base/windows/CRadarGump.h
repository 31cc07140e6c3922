#pragma once
#include "gump/CGump.h"

// The radar window (least form: how often it was re-rendered).
class CRadarGump : public CGump {
public:
    CRadarGump() { name = "radar gump"; }
    static void RenderMap(CGump* radar);
    static inline int renders = 0;
};
