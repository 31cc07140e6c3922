#pragma once
#include <cstdint>

#include "render/CDrawItem.h"

// The world objects, in the least form the play state needs: serial, graphic, the player's
// personal light, a mobile's war flag and death.
class CObj : public CDrawItem {
public:
    uint32_t serial = 0;
    uint16_t graphic = 0;
    uint16_t hue = 0;
    int personalLight = 0;
};

class CDynamicObj : public CObj {
public:
    bool IsDynamic() const override { return true; }
};

class CMobile : public CDynamicObj {
public:
    bool IsMobile() const override { return true; }
    virtual bool IsDead() const { return dead; }
    bool warMode = false;
    bool dead = false;
};

class CPlayerMobile : public CMobile {};
