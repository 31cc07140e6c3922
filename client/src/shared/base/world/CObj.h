#pragma once
#include <cstdint>

#include "render/CDrawItem.h"

class CObj;
class CDynamicObj;
class CContainerObj;
class CMobile;
class CPlayerMobile;
class CBarkGump;
class CGump;
class CBigMobComponent;
struct MultiComponentList;
struct ArtEntry;

// Two links of one intrusive list. A link equal to the freed-heap fill counts as null.
template <class T>
struct ListLinks {
    T* next = nullptr;
    T* prev = nullptr;
};

template <class T>
inline T* LiveLink(T* p) {
    return reinterpret_cast<uintptr_t>(p) == 0xDDDDDDDDu ? nullptr : p;
}

// A doubly linked list through the links L of its elements: head and tail.
template <class T, ListLinks<T> T::*L>
struct IntrusiveList {
    T* head = nullptr;
    T* tail = nullptr;

    void PushHead(T* o) {
        (o->*L).prev = nullptr;
        (o->*L).next = head;
        if (head) (head->*L).prev = o;
        else tail = o;
        head = o;
    }
    void Append(T* o) {
        (o->*L).next = nullptr;
        (o->*L).prev = tail;
        if (tail) (tail->*L).next = o;
        else head = o;
        tail = o;
    }
    // Links o before `before` (at the tail when before is null).
    void InsertBefore(T* o, T* before) {
        if (!before) return Append(o);
        T* p = (before->*L).prev;
        (o->*L).next = before;
        (o->*L).prev = p;
        (before->*L).prev = o;
        if (p) (p->*L).next = o;
        else head = o;
    }
    // Takes o out; does nothing for an object that is not linked here.
    void Unlink(T* o) {
        T* n = LiveLink((o->*L).next);
        T* p = LiveLink((o->*L).prev);
        if (!p && head != o) {
            (o->*L).next = (o->*L).prev = nullptr;
            return;
        }
        if (p) (p->*L).next = n;
        else head = n;
        if (n) (n->*L).prev = p;
        else if (tail == o) tail = p;
        (o->*L).next = (o->*L).prev = nullptr;
    }
    bool Contains(const T* o) const {
        for (T* i = head; i; i = LiveLink((i->*L).next))
            if (i == o) return true;
        return false;
    }
    int Count() const {
        int n = 0;
        for (T* i = head; i; i = LiveLink((i->*L).next)) ++n;
        return n;
    }
    void Clear() { head = tail = nullptr; }
};

// Hue words: keeps the flag bits, turns hue numbers beyond the table into hue 1.
uint16_t NormalizeHue(uint16_t hue);

// Tile flags read here and by the draw code.
namespace TileFlag {
constexpr uint32_t Background = 0x1;
constexpr uint32_t Translucent = 0x8;
constexpr uint32_t BlocksSight = 0x40;
constexpr uint32_t Stackable = 0x800;
constexpr uint32_t ArticleA = 0x4000;
constexpr uint32_t ArticleAn = 0x8000;
constexpr uint32_t RoofClip = 0x20000;
constexpr uint32_t MapItem = 0x100000;
constexpr uint32_t Container = 0x200000;
constexpr uint32_t LightSource = 0x800000;
constexpr uint32_t Animated = 0x1000000;
} // namespace TileFlag

// A static map object, a multi component, and the base of every server object.
class CObj : public CDrawItem {
public:
    CObj();
    ~CObj() override;

    // The serial lives here so that every object answers it; static objects keep 0.
    uint32_t serial = 0;
    uint16_t graphic = 0; // 14 bits used
    int8_t increment = 0;
    uint16_t amount = 0;
    uint16_t hue = 0;
    ListLinks<CObj> worldLinks;    // CObjectManager::worldObjects, or the container's contents
    ListLinks<CObj> lightLinks;    // CObjectManager::lightSources
    ListLinks<CObj> animLinks;     // CObjectManager::animatedItems
    ListLinks<CObj> overheadLinks; // CObjectManager::overheadItems
    ListLinks<CObj> multiLinks;    // CObjectManager::multis
    CBarkGump* barks = nullptr;
    uint8_t notPlaced = 1;
    uint8_t inLightList = 0;
    uint8_t direction = 0;
    uint8_t objFlags = 0;
    // Set for objects that come from a pool (Release gives them back instead of deleting).
    uint8_t pooled = 0;
    // Foliage in front of the player turns translucent: the answer cached by the roof clip.
    mutable int32_t foliageHidden = 0;

    int EffectiveGraphic() const { return int(graphic) + int(increment); }

    // Type tests and tiledata queries.
    virtual bool IsCorpse() const { return false; }
    virtual bool IsEquipped() const { return false; }
    virtual bool CanPickUp() const { return false; }
    virtual bool IsCourseMap() const { return false; }
    virtual bool IsSpellbook() const { return false; }
    bool IsMultiComponent() const { return (objFlags & 1) != 0; }
    void SetMultiComponent() { objFlags |= 1; }
    virtual int GetHeight() const;
    virtual int GetTileDataExtra() const;
    // The art id (0x4000 + art graphic) the object is drawn with, or -1 when it has none.
    virtual int GetArtId() const;
    // The art the object is drawn with from the CD/HD cache, or null.
    const ArtEntry* GetArtEntry() const;
    bool IsDrawnDoubled() const;
    bool HasStackArt() const { return graphic == 654 || graphic == 3821; }
    bool IsFlesh() const;
    bool IsBlood() const;

    // CDrawItem's questions.
    bool IsObject() const override { return true; }
    bool IsDynamic() const override { return false; }
    uint32_t GetTileFlags() const override;
    // The roof and level clips' answer (render/RoofClip.cpp).
    bool IsHidden() const override;
    void RemoveFromWorld() override;
    void Release() override;
    void AddToDrawList() override;
    void CalcScreenRect() override;
    void DrawClip(const ClipRect& rect) override;

    // Placing.
    void AddToWorld(int x, int y, int z);
    void PutInContainer(CContainerObj* container, int x, int y, int z);
    void EquipOn(CMobile* mobile, int layer);

    // Range and reach.
    bool IsInRange(int range) const;
    bool IsInReach() const;
    bool IsInside(const CContainerObj* container) const;
    // The outermost container's object (the object itself when it has no parent).
    const CObj* Outermost() const;

    const char* GetName() const;

    // Overhead texts.
    CBarkGump* AddBark(const char* text, int hue, int font, CGump* attachedGump, int keep);
    void ReplaceBarks(const char* text, int hue, int font, CGump* attachedGump);
    void TrimBarks();
    void ClearBarks();
    void DeleteAllBarks();

    void SetPersonalLight(int level);

protected:
    // Steps 2 and 5 of leaving the world: the flag lists, then the world list.
    void LeaveFlagLists();
    bool IsLightSourceGraphic() const;
};

// An item or mobile sent by the server.
class CDynamicObj : public CObj {
public:
    CDynamicObj();
    CDynamicObj(uint32_t serial, int graphic, int increment);
    ~CDynamicObj() override;

    CContainerObj* parent = nullptr;
    ListLinks<CDynamicObj> allLinks; // CObjectManager::allObjects
    CGump* windows[2] = {nullptr, nullptr};
    CGump* amountWindow = nullptr;
    void ForgetWindow(CGump* window) override;
    MultiComponentList* multiParts = nullptr;
    // The point windows attach to: the centre of the picture (figures: their anchor).
    virtual void GetScreenAnchor(int* x, int* y) const {
        *x = screenRect.left + (screenRect.right - screenRect.left) / 2;
        *y = screenRect.top + (screenRect.bottom - screenRect.top) / 2;
    }
    uint8_t statusFlags = 0;
    uint8_t layer = 0;
    int32_t personalLight = 0;
    uint32_t shopPrice = 0;
    char* shopName = nullptr;
    // The serial the object is filed under in the index of CObjectManager::allObjects, and
    // whether it is filed there (kept by the list itself).
    uint32_t indexedSerial = 0;
    uint8_t inSerialIndex = 0;

    bool IsDynamic() const override { return true; }
    bool IsEquipped() const override;
    bool CanPickUp() const override;
    void RemoveFromWorld() override;
    void Release() override;

protected:
    // Release and destruction share this: windows, the world, allObjects, texts.
    void Teardown();
    void RepaintInContainerGumps(const CContainerObj* container) const;
};

// An item whose tile flags say container; also the base of corpses and mobiles.
class CContainerObj : public CDynamicObj {
public:
    CContainerObj();
    CContainerObj(uint32_t serial, int graphic, int increment);
    ~CContainerObj() override;

    IntrusiveList<CObj, &CObj::worldLinks> contents;
    CGump* containerGump = nullptr;
    void ForgetWindow(CGump* window) override;
    CBigMobComponent* bigMobComponents = nullptr;
    int32_t bandTop = 0;
    int32_t cellShift = 0;

    bool IsContainer() const override { return true; }
    bool IsSpellbook() const override { return graphic == 3834 || graphic == 3643; }
    void Release() override;
    void ReleaseContents();
    // Releases the chain of tall-figure slices.
    void ReleaseSlices();
};

// A pin of a course map.
struct MapPin {
    uint16_t x = 0, y = 0;
    MapPin* next = nullptr;
};

// A map item with pins.
class CCourseMapObj : public CDynamicObj {
public:
    CCourseMapObj(uint32_t serial, int graphic, int increment);
    ~CCourseMapObj() override;

    MapPin* pins = nullptr;
    int32_t pinCount = 0;
    CGump* courseGump = nullptr;
    void ForgetWindow(CGump* window) override;

    bool IsCourseMap() const override { return true; }
    void Release() override;
    // 1 append, 2 insert at index, 3 move pin index (returns it), 4 remove index, 5 clear;
    // returns the pin count (operation 3: the index, or -1 when there is no such pin).
    int EditPin(int operation, int index, int x, int y);
};

// A corpse: a container with the serials its mobile wore in layers 0-25.
class CCorpse : public CContainerObj {
public:
    CCorpse(uint32_t serial, int graphic);
    ~CCorpse() override;

    uint32_t corpseLayerSerials[26] = {};

    bool IsCorpse() const override { return true; }
    int GetHeight() const override { return 6; }
    uint32_t GetTileFlags() const override { return 0; }
    void Release() override;
    void AddToDrawList() override;
    void RemoveFromDrawList() override;
    // The pose of the dead body and its items (render/FigureDraw.cpp).
    void CalcScreenRect() override;
    void DrawClip(const ClipRect& clip) override;
};

// Names from tiledata (a static buffer: the next call overwrites it).
const char* GetItemName(int effectiveGraphic, bool plural);
bool IsFleshGraphic(int g);
// The run-length art drawn (and hit-tested) in place of flesh when CensorFlesh is on.
constexpr int kCensoredFleshArt = 24871;
bool IsBloodGraphic(int g);
// The highest top of the objects standing at (x, y), from the land height up.
int GetTopZAt(int x, int y);
void SetObjectStatusFlags(CDynamicObj* obj, uint8_t flags);
void AddMultiComp(CObj* obj);
void RemoveMultiComp(CObj* obj);

#include "world/CMobile.h"
