#pragma once
#include <cstdint>

#include "world/CObj.h"

struct VerdataLandTile;
struct VerdataStaticTile;

// One record of tiledata.mul's land section.
struct LandTileData {
    uint32_t flags;
    uint16_t texture; // 0: always drawn flat
    char name[20];
};

// One record of tiledata.mul's static section.
struct StaticTileData {
    uint32_t flags;
    uint8_t weight;
    uint8_t quality; // light id of light sources
    uint32_t misc;
    uint16_t animation;
    uint16_t hue;
    uint16_t extra;
    uint8_t height;
    char name[20];
};

// Every dynamic object, pushed at the head on construction, with an index by serial beside
// it so that a lookup does not walk the list. The index answers exactly what a walk from the
// head would: among objects that share a serial, the one nearest the head. The serial of a
// listed object changes only through SetSerial, which files it again.
struct AllObjectsList : IntrusiveList<CDynamicObj, &CDynamicObj::allLinks> {
    void PushHead(CDynamicObj* o);
    // Takes o out of the list and the index; nothing for an object that is not listed.
    void Unlink(CDynamicObj* o);
    void Clear();
    // The object nearest the head with the serial, or null.
    CDynamicObj* Find(uint32_t serial) const;
    void SetSerial(CDynamicObj* o, uint32_t serial);
    // Distinct serials filed (tests).
    size_t IndexSize() const;

private:
    void File(CDynamicObj* o);
    void Unfile(CDynamicObj* o);
    CDynamicObj* WalkFor(uint32_t serial) const;
};

// Owns every world object: the tiledata tables and the object lists.
class CObjectManager {
public:
    static constexpr int kTileRecords = 16384;

    static void startup();
    static void shutdown();
    // Per tick: moves every object and releases those out of range.
    static void UpdateMovement();
    // The end of a program run: the world is released (the player leaves it but stays) whatever
    // the drawing state, so that a later start in the same process finds nothing of it.
    static void ReleaseWorldAtEnd();
    // Removes every world object but the player, who leaves the world and keeps only the
    // items of layers 26-29.
    static void ClearWorld();

    // Tiledata of a graphic; a graphic outside the 16384 records reads as an empty record.
    static const StaticTileData& ItemTile(int graphic);
    static const LandTileData& LandTile(int landId);
    // Writable record for graphic (fixtures and the loader); null outside the table.
    static StaticTileData* ItemTileForWrite(int graphic);
    static LandTileData* LandTileForWrite(int landId);

    static CObj* GetObjectBySerial(uint32_t serial);
    // The topmost world object under view point (x, y), land passed over; null when none.
    static CObj* GetObjAtScreenLoc(int x, int y);

    static inline LandTileData* landTileData = nullptr;
    static inline StaticTileData* itemTileData = nullptr;

    static inline IntrusiveList<CObj, &CObj::worldLinks> worldObjects;
    static inline IntrusiveList<CObj, &CObj::lightLinks> lightSources;
    static inline IntrusiveList<CObj, &CObj::overheadLinks> overheadItems;
    static inline IntrusiveList<CObj, &CObj::animLinks> animatedItems;
    static inline IntrusiveList<CObj, &CObj::multiLinks> multis;
    static inline AllObjectsList allObjects;
    static inline IntrusiveList<CMobile, &CMobile::mobileLinks> mobiles;
    static inline int mobileCount = 0;
    // Set while a container record replaces an item inside the same container: the item does
    // not leave a vendor's stock, so the open shops check it once it is back.
    static inline int replacingInContainer = 0;
    static inline int started = 0;

    // ---- loading tiledata.mul (world/TileData.cpp): allocates both tables zero-filled and
    // reads the file into them; FreeTileData frees them.
    static void LoadTileData();
    static void FreeTileData();
    // A verdata tiledata patch: the 32 records of one group replace their table entries
    // (group 0..511 of each table; nothing before the tables exist).
    static void ApplyLandTilePatch(int group, const VerdataLandTile (&records)[32]);
    static void ApplyItemTilePatch(int group, const VerdataStaticTile (&records)[32]);

    // ---- object messages, movement and the player's actions on objects
    // (world/CObjectManagerMove.cpp, world/CObjectManagerUse.cpp)
    static void HandleMove(uint32_t serial, int graphic, int increment, int amount, int x, int y, int z,
                           int direction, int hue, int statusFlags);
    static void AddObjectToContainer(uint32_t serial, int graphic, int increment, int amount, int x, int y,
                                     uint32_t containerSerial, int hue);
    static void UseObject(CObj* object);
    static void ShowStaticName(CObj* object);
    static void GetObject(CObj* object, int amount);
    // The serial of the mobile the player turns to face in war mode (the fight packet).
    static inline uint32_t moveSerial = 0;
};

// The item on the pointer after a pick-up, as it was before (so a rejection can put it back).
struct HeldItem {
    int x = 0, y = 0, z = 0;
    uint16_t graphic = 0;
    int8_t increment = 0;
    uint32_t serial = 0;
    uint16_t hue = 0;
    uint16_t amount = 0;
    uint8_t statusFlags = 0;
    uint32_t tileFlags = 0;
    uint32_t containerSerial = 0;  // the container it came from (0: none); kept by serial so a
    uint32_t mobileSerial = 0;     // released container or mobile is never reached through it
    int layer = 0;
    CGump* dragGump = nullptr;
};
extern HeldItem heldItem;
extern int32_t holdingItem;

// Overhead texts kept for a few seconds after their object left (world/CObjectManagerBarks.cpp).
void SaveObjectBarks(CObj* object);
void RestoreObjectBarks(CObj* object);
void FreeSavedBarks();
int SavedBarkCount();

// The last placed object in cell (x, y) whose vertical extent holds z.
CObj* FindWorldObjectAt(int x, int y, int z);

// Ages the remembered speech of objects once a game-clock step; the least form does nothing.
void AgeSavedBarks();
