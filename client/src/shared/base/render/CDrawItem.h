#pragma once
#include <cstdint>

#include "core/MemoryManager.h"

// Base of everything drawn in the world view. This is the least form the play state needs: the
// validity word, the map position and the type tests.
class CDrawItem {
public:
    CDrawItem() { MemoryManager::registerObject(this, &validityWord); }
    virtual ~CDrawItem() {
        validityWord = 0;
        MemoryManager::unregisterObject(this);
    }
    CDrawItem(const CDrawItem&) = delete;
    CDrawItem& operator=(const CDrawItem&) = delete;

    virtual bool IsMobile() const { return false; }
    virtual bool IsDynamic() const { return false; }
    virtual bool IsLand() const { return false; }

    uint32_t validityWord = MemoryManager::VALID_OBJECT_BIT_PATTERN;
    int locX = 0, locY = 0, z = 0;
    bool inDrawList = false;
};
