#pragma once
#include <cstdint>

#include "gump/CGump.h"

// The target health bar of one mobile: its serial, hits and maxHits (written by the handlers).
class CTargetGump : public CGump {
public:
    explicit CTargetGump(uint32_t mobileSerial) : serial(mobileSerial) { name = "target gump"; }
    bool IsTargetGump() const override { return true; }
    uint32_t serial = 0;
    int hits = 0, maxHits = 0;
};
