#pragma once
#include "gump/CGump.h"

// The picture of the carried item under the pointer (least form).
class CDragGump : public CGump {
public:
    CDragGump() { name = "drag gump"; }
};
