#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "core/MemoryManager.h"

class CObj;
class CDynamicObj;
class CLandTile;
class CStretchedLandTile;
struct LandLocation;

// Fixed pools of the frequent world things. When a pool's free list is empty one block of its
// element count is allocated and every element is built in place; blocks are never freed.
// An element waiting in the free list carries validity word 0 and is not registered as live, so
// a stale pointer to it fails the pointer check and the liveness lookup alike.
template <class T, int N>
class ObjectPool {
public:
    // Pops a free element (built anew in place) or null when no block can be allocated.
    T* Take() {
        if (free_.empty()) Grow();
        if (free_.empty()) return nullptr;
        T* p = free_.back();
        free_.pop_back();
        building = true;
        new (p) T();
        building = false;
        p->pooled = 1;
        ++taken_;
        return p;
    }
    void Give(T* p) {
        if (!p) return;
        p->validityWord = 0;
        MemoryManager::unregisterObject(p);
        free_.push_back(p);
        --taken_;
    }
    size_t FreeCount() const { return free_.size(); }
    size_t BlockCount() const { return blocks_.size(); }
    long TakenCount() const { return taken_; }

    // While a block is built (and while an element is rebuilt) constructors link nothing.
    static inline bool building = false;

private:
    void Grow() {
        void* mem = ::operator new(sizeof(T) * N, std::align_val_t(alignof(T)), std::nothrow);
        if (!mem) return;
        blocks_.push_back(mem);
        T* p = static_cast<T*>(mem);
        building = true;
        for (int i = N - 1; i >= 0; --i) {
            new (p + i) T();
            p[i].pooled = 1;
            p[i].validityWord = 0;
            MemoryManager::unregisterObject(p + i);
            free_.push_back(p + i);
        }
        building = false;
    }
    std::vector<T*> free_;
    std::vector<void*> blocks_;
    long taken_ = 0;
};

// Takes a static map object: the graphic remapped and masked to 14 bits, amount and hue from
// its tiledata record, not placed, location (-1, -1, 0).
CObj* NewStaticObj(int graphic);
// Takes a plain item: fields cleared, pushed at the head of CObjectManager::allObjects.
CDynamicObj* NewDynamicObj(uint32_t serial, int graphic, int increment);
CLandTile* NewLandTile(int graphic, const LandLocation& location);
CStretchedLandTile* NewStretchedLandTile(int graphic, const LandLocation& location, const int8_t corners[4]);
// With the corner heights of the 3 x 3 cells around already read (CStretchedLandTile::Init).
CStretchedLandTile* NewStretchedLandTile(int graphic, const LandLocation& location, const int8_t corners[4],
                                         const int8_t around[3][3][4]);

// Give elements back (Release calls these).
void ReturnStaticObj(CObj* obj);
void ReturnDynamicObj(CDynamicObj* obj);
void ReturnLandTile(CLandTile* tile);
void ReturnStretchedLandTile(CStretchedLandTile* tile);

struct PoolCounts {
    size_t blocks, free;
    long taken;
};
PoolCounts StaticPoolCounts();
PoolCounts DynamicPoolCounts();
PoolCounts LandPoolCounts();
PoolCounts StretchedLandPoolCounts();
