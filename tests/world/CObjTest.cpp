#include "world/WorldFixture.h"
#include "support/PlayerWithoutRoof.h"

#include "comms/CBarkGump.h"
#include "core/Globals.h"
#include "core/MemoryManager.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "windows/CContainerGump.h"

#include <cstring>
#include <vector>

namespace {

class CObjTest : public worldtest::WorldTest {
protected:
    void Name(int g, const char* name, uint32_t flags = 0) {
        std::memset(Item(g).name, 0, sizeof Item(g).name);
        std::memcpy(Item(g).name, name, std::min<size_t>(std::strlen(name), 20));
        Item(g).flags = flags;
    }
    CDynamicObj* ItemAt(uint32_t serial, int graphic) { return NewDynamicObj(serial, graphic, 0); }
    static std::vector<CObj*> Contents(CContainerObj* c) {
        std::vector<CObj*> v;
        for (CObj* o = c->contents.head; o; o = o->worldLinks.next) v.push_back(o);
        return v;
    }
};

TEST_F(CObjTest, NormalizeHue) {
    struct {
        uint16_t in, out;
    } cases[] = {{0x8000, 0x8000}, {0x4000, 0}, {0, 0}, {2999, 2999}, {3000, 1}, {0xC000 | 3500, 0xC001},
                 {0x8000 | 5, 0x8005}, {0x3FFF, 1}};
    for (auto c : cases) EXPECT_EQ(NormalizeHue(c.in), c.out) << std::hex << c.in;
}

TEST_F(CObjTest, ContainerSortOrders) {
    struct Put {
        int x, y, amount;
    };
    auto fill = [&](int graphic, std::vector<Put> puts) {
        auto* c = new CContainerObj(0x40000001u + uint32_t(graphic), graphic, 0);
        std::vector<CObj*> items;
        for (size_t i = 0; i < puts.size(); ++i) {
            CDynamicObj* o = ItemAt(0x40001000u + uint32_t(i), 0x0EED);
            o->amount = uint16_t(puts[i].amount);
            o->PutInContainer(c, puts[i].x, puts[i].y, 0);
            items.push_back(o);
        }
        return std::pair{c, items};
    };
    // A vendor's stock (11000): ascending x, equal x before the older one.
    auto [vendor, v] = fill(11000, {{20, 0, 1}, {10, 0, 1}, {10, 0, 1}});
    EXPECT_EQ(Contents(vendor), (std::vector<CObj*>{v[2], v[1], v[0]}));
    // 4006: descending y, equal y before the older one.
    auto [box, b] = fill(4006, {{0, 5, 1}, {0, 9, 1}, {0, 5, 1}});
    EXPECT_EQ(Contents(box), (std::vector<CObj*>{b[1], b[2], b[0]}));
    // A spellbook: ascending amount (the spell number).
    auto [book, s] = fill(3834, {{0, 0, 3}, {0, 0, 1}, {0, 0, 2}});
    EXPECT_EQ(Contents(book), (std::vector<CObj*>{s[1], s[2], s[0]}));
    // Any other container: newest first.
    auto [bag, g] = fill(0x0E75, {{1, 1, 1}, {2, 2, 1}});
    EXPECT_EQ(Contents(bag), (std::vector<CObj*>{g[1], g[0]}));
    EXPECT_EQ(static_cast<CDynamicObj*>(g[0])->parent, bag);
    EXPECT_EQ(g[0]->notPlaced, 0);

    // Taking out the head leaves the next item as head.
    g[1]->RemoveFromWorld();
    EXPECT_EQ(bag->contents.head, g[0]);
    EXPECT_EQ(static_cast<CDynamicObj*>(g[1])->parent, nullptr);
    EXPECT_EQ(g[1]->notPlaced, 1);

    // Releasing a container releases its contents.
    const long taken = DynamicPoolCounts().taken;
    vendor->Release();
    EXPECT_EQ(DynamicPoolCounts().taken, taken - 3);
}

TEST_F(CObjTest, ItemNamesWithVariantsAndArticles) {
    Name(10, "loa%ves/f% of bread", 0x4000);
    Name(11, "arrow%s%", 0x8000);
    Name(12, "lantern", 0xC000);
    Name(13, "gold", 0);
    Name(14, "abcdefghijklmnopqrst", 0x4000); // all 20 characters, no terminator
    Name(15, "kni%ves/fe", 0x4000);            // no closing '%'
    struct {
        int g;
        bool plural;
        const char* name;
    } cases[] = {{10, false, "a loaf of bread"}, {10, true, "loaves of bread"}, {11, false, "an arrow"},
                 {11, true, "arrows"},           {12, false, "the lantern"},    {12, true, "lantern"},
                 {13, false, "gold"},            {14, false, "a abcdefghijklmnopqrst"},
                 {15, false, "a knife"},         {15, true, "knives"},          {-5, false, ""},
                 {20000, true, ""}};
    for (auto c : cases) EXPECT_STREQ(GetItemName(c.g, c.plural), c.name) << c.g << " " << c.plural;

    // GetName asks for the plural for a stack of a stackable graphic.
    Name(16, "arrow%s%", 0x4000 | TileFlag::Stackable);
    CDynamicObj* stack = ItemAt(0x40000010, 16);
    stack->amount = 1;
    EXPECT_STREQ(stack->GetName(), "a arrow");
    stack->amount = 5;
    EXPECT_STREQ(stack->GetName(), "arrows");
}

TEST_F(CObjTest, StackArtAndDoubledDrawing) {
    CDynamicObj* coins = ItemAt(0x40000020, 3821);
    coins->increment = 3; // the increment never reaches stack art
    for (auto [amount, art] : {std::pair{0, 3821}, {1, 3821}, {2, 3822}, {5, 3822}, {6, 3823}, {60000, 3823}}) {
        coins->amount = uint16_t(amount);
        EXPECT_EQ(coins->GetArtId(), 0x4000 + art) << amount;
    }
    CDynamicObj* plain = ItemAt(0x40000021, 100);
    plain->increment = 2;
    EXPECT_EQ(plain->GetArtId(), 0x4000 + 102);
    plain->increment = -101; // an effective graphic below 0 has no art
    EXPECT_EQ(plain->GetArtId(), -1);

    Item(200).flags = TileFlag::Stackable;
    CDynamicObj* pile = ItemAt(0x40000022, 200);
    pile->amount = 1;
    EXPECT_FALSE(pile->IsDrawnDoubled());
    pile->amount = 2;
    EXPECT_TRUE(pile->IsDrawnDoubled());
    coins->amount = 2;
    Item(3821).flags = TileFlag::Stackable;
    EXPECT_FALSE(coins->IsDrawnDoubled()); // stack art draws the pile itself
}

TEST_F(CObjTest, TiledataLookupsAreBounded) {
    // Effective graphics outside the 16384 records read as an empty record.
    CDynamicObj* o = ItemAt(0x40000030, 0x3FFF);
    o->increment = 100;
    EXPECT_EQ(o->GetTileFlags(), 0u);
    EXPECT_EQ(o->GetHeight(), 0);
    o->increment = -128;
    o->graphic = 2;
    EXPECT_EQ(o->GetTileFlags(), 0u);
    EXPECT_TRUE(o->CanPickUp()); // weight 0
    // Server graphics are masked to 14 bits.
    CDynamicObj* big = ItemAt(0x40000031, 0xFFFF);
    EXPECT_EQ(big->graphic, 0x3FFF);
}

TEST_F(CObjTest, BarksKeepAtMostTwoOlderOnes) {
    CObj* o = NewStaticObj(100);
    o->AddBark("one", 0, 3, nullptr, 0);
    o->AddBark("two", 0, 3, nullptr, 0);
    o->AddBark("three", 0, 3, nullptr, 0);
    o->AddBark("four", 0, 3, nullptr, 0);
    std::vector<std::string> texts;
    for (CBarkGump* b = o->barks; b; b = b->older) texts.push_back(b->text);
    EXPECT_EQ(texts, (std::vector<std::string>{"four", "three", "two"}));

    // Kept texts are never trimmed: with three kept, a new one makes four.
    CObj* k = NewStaticObj(100);
    for (const char* t : {"a", "b", "c"}) k->AddBark(t, 0, 3, nullptr, 1);
    k->AddBark("d", 0, 3, nullptr, 0);
    int n = 0;
    for (CBarkGump* b = k->barks; b; b = b->older) ++n;
    EXPECT_EQ(n, 4);
    // Replacing deletes the unkept ones only.
    k->ReplaceBarks("e", 0, 3, nullptr);
    texts.clear();
    for (CBarkGump* b = k->barks; b; b = b->older) texts.push_back(b->text);
    EXPECT_EQ(texts, (std::vector<std::string>{"e", "c", "b", "a"}));
    k->ClearBarks();
    EXPECT_EQ(k->barks->text, "c");
    // Releasing the object deletes every text.
    k->Release();
    o->Release();
    EXPECT_EQ(objMemBusy, 0);
}

TEST_F(CObjTest, TopZAt) {
    nvtest::PlayerWithoutRoof player; // objects count only once they can be shown
    static int8_t h1 = 0, h3 = 0;
    worldtest::MapFn() = [](int x, int y, uint16_t*, int8_t* z) {
        if (x == 51 && y == 50) *z = h1;
        if (x == 50 && y == 51) *z = h3;
    };
    struct {
        int8_t c1, c3;
        int expected;
    } land[] = {{10, 5, 7}, {-5, -10, -7}, {-127, -127, 0}, {0, 0, 0}};
    for (auto c : land) {
        h1 = c.c1;
        h3 = c.c3;
        EXPECT_EQ(GetTopZAt(50, 50), c.expected) << int(c.c1) << " " << int(c.c3);
    }
    h1 = 10;
    h3 = 4; // land at 7
    Item(300).height = 10;
    CObj* low = NewStaticObj(300);
    low->AddToWorld(50, 50, 5);
    EXPECT_EQ(GetTopZAt(50, 50), 15);
    CObj* below = NewStaticObj(300);
    below->AddToWorld(50, 50, -10);
    EXPECT_EQ(GetTopZAt(50, 50), 15);
    EXPECT_EQ(GetTopZAt(51, 50), 0);
    // Hidden objects do not count; under a roof the land does not either.
    low->RemoveFromDrawList();
    EXPECT_EQ(GetTopZAt(50, 50), 7);
    DrawManager::clipRoofs = 1;
    EXPECT_EQ(GetTopZAt(50, 50), 0);
    DrawManager::clipRoofs = 0;
    low->AddToDrawList();
}

TEST_F(CObjTest, RangeMeasuresFromTheOutermostHolder) {
    MapManager::centerX = 100;
    MapManager::centerY = 100;
    auto* m = new CMobile(0x0000AAAA, 400, 0);
    m->AddToWorld(118, 100, 0);
    auto* pack = new CContainerObj(0x40000040, 0x0E75, 0);
    pack->EquipOn(m, LAYER_BACKPACK);
    CDynamicObj* coin = ItemAt(0x40000041, 0x0EED);
    coin->PutInContainer(pack, 0, 0, 0); // its own x, y are inside the bag
    EXPECT_TRUE(coin->IsInRange(18));
    EXPECT_FALSE(coin->IsInRange(17));
    EXPECT_TRUE(coin->IsInside(pack));
    EXPECT_FALSE(pack->IsInside(pack));
    // A mobile with queued steps measures from its last step.
    m->stepCount = 2;
    m->steps[1].x = 130;
    m->steps[1].y = 100;
    EXPECT_FALSE(m->IsInRange(18));
    m->stepCount = 0;
    EXPECT_TRUE(m->IsInRange(18));
}

TEST_F(CObjTest, EquipOnLayersAndLights) {
    Item(0x0A25).flags = TileFlag::LightSource;
    auto* m = new CMobile(0x0000BBBB, 400, 0);
    m->AddToWorld(10, 10, 0);
    CDynamicObj* lantern = ItemAt(0x40000050, 0x0A25);
    lantern->EquipOn(m, 0); // layer 0: stored, nothing more
    EXPECT_EQ(m->layers[0], lantern);
    EXPECT_EQ(lantern->parent, m);
    EXPECT_EQ(lantern->inLightList, 0);
    lantern->RemoveFromWorld();
    EXPECT_EQ(m->layers[0], nullptr);

    lantern->EquipOn(m, LAYER_LEFT_HAND);
    EXPECT_TRUE(lantern->IsEquipped());
    EXPECT_EQ(lantern->inLightList, 1);
    EXPECT_TRUE(CObjectManager::lightSources.Contains(lantern));
    lantern->RemoveFromWorld();
    EXPECT_FALSE(CObjectManager::lightSources.Contains(lantern));
    EXPECT_EQ(m->layers[LAYER_LEFT_HAND], nullptr);

    // A layer from outside 0-29 is refused.
    CDynamicObj* hat = ItemAt(0x40000051, 0x1517);
    hat->EquipOn(m, 30);
    hat->EquipOn(m, -1);
    EXPECT_EQ(hat->parent, nullptr);
    EXPECT_EQ(hat->notPlaced, 1);
    EXPECT_EQ(m->GetLayer(30), nullptr);

    // Light graphics are light sources whatever their flags.
    CDynamicObj* torch = ItemAt(0x40000052, 14612);
    torch->AddToWorld(11, 10, 0);
    EXPECT_TRUE(CObjectManager::lightSources.Contains(torch));
    torch->Release();
    EXPECT_FALSE(CObjectManager::lightSources.Contains(torch));
    // Releasing the mobile releases what it wears.
    lantern->EquipOn(m, LAYER_LEFT_HAND);
    m->Release();
    EXPECT_FALSE(CObjectManager::lightSources.Contains(lantern));
    EXPECT_EQ(CObjectManager::GetObjectBySerial(0x40000050), nullptr);
}

// Wearing an item on an occupied layer first takes the old one off: it keeps no parent, no
// slot and no place in the light list, and stays known by its serial.
TEST_F(CObjTest, EquipOnAnOccupiedLayerTakesTheOldItemOff) {
    Item(0x0A25).flags = TileFlag::LightSource;
    auto* m = new CMobile(0x0000BBBC, 400, 0);
    m->AddToWorld(10, 10, 0);
    CDynamicObj* lantern = ItemAt(0x40000060, 0x0A25);
    CDynamicObj* shield = ItemAt(0x40000061, 0x1B76);
    lantern->EquipOn(m, LAYER_LEFT_HAND);
    ASSERT_TRUE(CObjectManager::lightSources.Contains(lantern));
    shield->EquipOn(m, LAYER_LEFT_HAND);
    EXPECT_EQ(m->layers[LAYER_LEFT_HAND], shield);
    EXPECT_EQ(shield->parent, m);
    EXPECT_EQ(lantern->parent, nullptr);
    EXPECT_EQ(lantern->notPlaced, 1);
    EXPECT_FALSE(lantern->IsEquipped());
    EXPECT_FALSE(CObjectManager::lightSources.Contains(lantern));
    EXPECT_EQ(CObjectManager::GetObjectBySerial(0x40000060), lantern);

    // An item lying in the world or worn on another layer leaves that place first.
    lantern->AddToWorld(11, 10, 0);
    lantern->EquipOn(m, LAYER_RIGHT_HAND);
    EXPECT_FALSE(CObjectManager::worldObjects.Contains(lantern));
    EXPECT_EQ(lantern->parent, m);
    shield->EquipOn(m, 5);
    EXPECT_EQ(m->layers[LAYER_LEFT_HAND], nullptr);
    EXPECT_EQ(m->layers[5], shield);

    // Releasing the mobile releases what it wears, and nothing else is left pointing at it.
    CDynamicObj* spare = ItemAt(0x40000062, 0x1B76);
    spare->EquipOn(m, 5); // shield leaves layer 5 and stays known
    m->Release();
    EXPECT_EQ(CObjectManager::GetObjectBySerial(0x40000060), nullptr);
    EXPECT_EQ(CObjectManager::GetObjectBySerial(0x40000062), nullptr);
    ASSERT_EQ(CObjectManager::GetObjectBySerial(0x40000061), shield);
    EXPECT_EQ(shield->parent, nullptr);
    shield->Release();

    // A mobile never wears itself.
    auto* n = new CMobile(0x0000BBBD, 400, 0);
    n->EquipOn(n, 3);
    EXPECT_EQ(n->layers[3], nullptr);
    EXPECT_EQ(n->parent, nullptr);
    n->Release();
}

TEST_F(CObjTest, FlagListsFollowPlacing) {
    Item(400).flags = TileFlag::RoofClip;
    Item(401).flags = TileFlag::Animated;
    CObj* roof = NewStaticObj(400);
    CObj* anim = NewStaticObj(401);
    roof->AddToWorld(1, 1, 20);
    anim->AddToWorld(2, 2, 0);
    EXPECT_TRUE(CObjectManager::overheadItems.Contains(roof));
    EXPECT_TRUE(CObjectManager::animatedItems.Contains(anim));
    EXPECT_EQ(CObjectManager::worldObjects.head, roof);
    EXPECT_EQ(CObjectManager::worldObjects.tail, anim);
    roof->Release();
    EXPECT_FALSE(CObjectManager::overheadItems.Contains(roof));
    EXPECT_EQ(CObjectManager::worldObjects.head, anim);
    anim->Release();
    EXPECT_EQ(CObjectManager::animatedItems.head, nullptr);
    EXPECT_EQ(CObjectManager::worldObjects.tail, nullptr);
}

TEST_F(CObjTest, StaticPoolReusesElements) {
    Item(500).misc = 0x00070005;
    Item(500).hue = 33;
    const PoolCounts before = StaticPoolCounts();
    CObj* a = NewStaticObj(500);
    EXPECT_EQ(a->amount, 5);
    EXPECT_EQ(a->hue, 33);
    EXPECT_EQ(a->locX, -1);
    EXPECT_EQ(a->notPlaced, 1);
    EXPECT_EQ(a->IsDynamic(), false);
    a->AddToWorld(3, 3, 0);
    a->Release();
    // In the free list the element fails the pointer check.
    EXPECT_FALSE(NV_VALIDATE_OBJECT(a));
    CObj* b = NewStaticObj(500);
    EXPECT_EQ(b, a);
    EXPECT_TRUE(NV_VALIDATE_OBJECT(b));
    EXPECT_EQ(b->worldLinks.next, nullptr);
    EXPECT_EQ(StaticPoolCounts().taken, before.taken + 1);
    b->Release();
}

// A pooled element given back is free memory as far as every check is concerned: the liveness
// lookup (which guards releases against a second release) must not answer yes for it.
TEST_F(CObjTest, PoolElementsGivenBackAreNotLive) {
    const int8_t flat[4] = {0, 0, 0, 0};
    struct Case {
        const char* pool;
        CDrawItem* (*take)(const int8_t*);
    } cases[] = {
        {"static", [](const int8_t*) -> CDrawItem* { return NewStaticObj(500); }},
        {"dynamic", [](const int8_t*) -> CDrawItem* { return NewDynamicObj(0x40000070, 0x0EED, 0); }},
        {"land", [](const int8_t*) -> CDrawItem* { return NewLandTile(3, LandLocation{100, 100, 0}); }},
        {"stretched", [](const int8_t* c) -> CDrawItem* { return NewStretchedLandTile(3, LandLocation{100, 100, 0}, c); }},
    };
    for (const Case& c : cases) {
        CDrawItem* a = c.take(flat);
        CDrawItem* b = c.take(flat);
        ASSERT_NE(a, nullptr) << c.pool;
        ASSERT_NE(b, nullptr) << c.pool;
        EXPECT_TRUE(MemoryManager::isLive(a)) << c.pool;
        b->Release();
        a->Release();
        EXPECT_FALSE(MemoryManager::isLive(a)) << c.pool;
        EXPECT_FALSE(MemoryManager::isLive(b)) << c.pool;
        // Taken again, the element is live again.
        CDrawItem* again = c.take(flat);
        EXPECT_EQ(again, a) << c.pool;
        EXPECT_TRUE(MemoryManager::isLive(again)) << c.pool;
        EXPECT_FALSE(MemoryManager::isLive(b)) << c.pool;
        again->Release();
        EXPECT_FALSE(MemoryManager::isLive(again)) << c.pool;
    }
}

TEST_F(CObjTest, CourseMapPins) {
    auto* map = new CCourseMapObj(0x40000060, 0x14EB, 0);
    EXPECT_EQ(map->EditPin(1, 0, 10, 10), 1);
    EXPECT_EQ(map->EditPin(1, 0, 30, 30), 2);
    EXPECT_EQ(map->EditPin(2, 1, 20, 20), 3); // becomes pin 1
    EXPECT_EQ(map->pins->next->x, 20);
    EXPECT_EQ(map->EditPin(3, 2, 35, 36), 2); // moves pin 2, returns its number
    EXPECT_EQ(map->pins->next->next->y, 36);
    EXPECT_EQ(map->EditPin(4, 0, 0, 0), 2);
    EXPECT_EQ(map->pins->x, 20);
    // Indices from outside the pin list change nothing.
    EXPECT_EQ(map->EditPin(3, 2, 1, 1), -1);
    EXPECT_EQ(map->EditPin(4, 255, 0, 0), 2);
    EXPECT_EQ(map->EditPin(2, 9, 0, 0), 2);
    EXPECT_EQ(map->EditPin(4, -1, 0, 0), 2);
    EXPECT_EQ(map->EditPin(9, 0, 0, 0), 2);
    EXPECT_EQ(map->EditPin(5, 0, 0, 0), 0);
    EXPECT_EQ(map->pins, nullptr);
    map->Release();
}

TEST_F(CObjTest, StatusFlags) {
    auto* m = new CMobile(0x0000CCCC, 400, 0);
    SetObjectStatusFlags(m, 0x40 | 0x04);
    EXPECT_EQ(m->warMode, 1);
    EXPECT_EQ(m->statusFlags, 0x44);
    m->graphic = 402; // a ghost is never at war
    SetObjectStatusFlags(m, 0x40);
    EXPECT_EQ(m->warMode, 0);
    CDynamicObj* item = ItemAt(0x40000070, 100);
    SetObjectStatusFlags(item, 0x20);
    EXPECT_EQ(item->statusFlags, 0x20);
    Item(100).weight = 200;
    EXPECT_TRUE(item->CanPickUp());
    SetObjectStatusFlags(item, 0);
    EXPECT_FALSE(item->CanPickUp());
    EXPECT_FALSE(m->CanPickUp());
    m->Release();
}

TEST_F(CObjTest, SerialLookupFindsPlayerFirst) {
    auto* player = new CPlayerMobile(0x00000001, 400, 0);
    pPlayerObject = player;
    CDynamicObj* item = ItemAt(0x40000080, 100);
    EXPECT_EQ(CObjectManager::GetObjectBySerial(0x00000001), player);
    EXPECT_EQ(CObjectManager::GetObjectBySerial(0x40000080), item);
    EXPECT_EQ(CObjectManager::GetObjectBySerial(0x40000081), nullptr);
    delete player;
    EXPECT_EQ(pPlayerObject, nullptr);
}

} // namespace

namespace {

class ClearWorldTest : public worldtest::WorldTest {};

TEST_F(ClearWorldTest, PlayerStaysAndKeepsItsUpperLayers) {
    auto* me = new CPlayerMobile(0x00000001, 400, 0);
    pPlayerObject = me;
    me->AddToWorld(10, 10, 0);
    CDynamicObj* shirt = NewDynamicObj(0x40000101, 0x1517, 0);
    shirt->EquipOn(me, 5);
    CDynamicObj* stock = NewDynamicObj(0x40000102, 0x0E75, 0);
    stock->EquipOn(me, LAYER_VENDOR_STOCK);
    CObj* wall = NewStaticObj(0x0064);
    wall->AddToWorld(11, 10, 0);
    auto* other = new CMobile(0x00000002, 400, 0);
    other->AddToWorld(12, 10, 0);

    CObjectManager::ClearWorld();
    EXPECT_EQ(CObjectManager::worldObjects.head, nullptr);
    EXPECT_EQ(me->notPlaced, 1);
    EXPECT_FALSE(me->inDrawList);
    EXPECT_EQ(me->layers[5], nullptr);
    EXPECT_EQ(me->layers[LAYER_VENDOR_STOCK], stock);
    EXPECT_EQ(CObjectManager::GetObjectBySerial(0x40000101), nullptr);
    EXPECT_EQ(CObjectManager::GetObjectBySerial(0x00000002), nullptr);
    EXPECT_EQ(CObjectManager::GetObjectBySerial(0x00000001), me);
    pPlayerObject = nullptr;
    delete me;
}

// Objects that were never placed (a container only shown in a window, what lies in it, a stray
// item) belong to the world being cleared; what the player carries in its upper layers stays.
TEST_F(ClearWorldTest, UnplacedObjectsGoButNotWhatThePlayerCarries) {
    auto* me = new CPlayerMobile(0x00000001, 400, 0);
    pPlayerObject = me;
    me->AddToWorld(10, 10, 0);
    auto* stock = new CContainerObj(0x40000111, 0x0E75, 0);
    stock->EquipOn(me, LAYER_VENDOR_STOCK);
    CDynamicObj* ware = NewDynamicObj(0x40000112, 0x0EED, 0);
    ware->PutInContainer(stock, 5, 5, 0);
    auto* box = new CContainerObj(0x40000113, 0x0E75, 0); // never placed
    auto* bag = new CContainerObj(0x40000114, 0x0E75, 0);
    bag->PutInContainer(box, 1, 1, 0);
    NewDynamicObj(0x40000115, 0x0EED, 0)->PutInContainer(bag, 2, 2, 0);
    NewDynamicObj(0x40000116, 0x0EED, 0); // a stray item, listed only

    CObjectManager::ClearWorld();
    for (uint32_t gone : {0x40000113u, 0x40000114u, 0x40000115u, 0x40000116u})
        EXPECT_EQ(CObjectManager::GetObjectBySerial(gone), nullptr) << std::hex << gone;
    EXPECT_EQ(CObjectManager::GetObjectBySerial(0x40000111), stock);
    EXPECT_EQ(CObjectManager::GetObjectBySerial(0x40000112), ware);
    EXPECT_EQ(me->layers[LAYER_VENDOR_STOCK], stock);
    EXPECT_EQ(ware->parent, stock);
    int listed = 0;
    for (CDynamicObj* o = CObjectManager::allObjects.head; o; o = LiveLink(o->allLinks.next)) ++listed;
    EXPECT_EQ(listed, 3); // the player, its stock and the ware
    pPlayerObject = nullptr;
    delete me;
}

// The end of the program takes the whole world apart even while drawing is suspended (as it
// is once the main window is gone): a later start in the same process finds empty lists.
TEST_F(ClearWorldTest, ShutdownLeavesNoObjectListed) {
    auto* box = new CContainerObj(0x40000121, 0x0E75, 0);
    box->AddToWorld(12, 12, 0);
    NewDynamicObj(0x40000122, 0x0EED, 0)->PutInContainer(box, 3, 3, 0);
    CDynamicObj* coin = NewDynamicObj(0x40000123, 0x0EED, 0);
    coin->AddToWorld(13, 12, 0);
    auto* chest = new CContainerObj(0x40000124, 0x0E75, 0); // never placed
    NewDynamicObj(0x40000125, 0x0EED, 0)->PutInContainer(chest, 1, 1, 0);
    auto* other = new CMobile(0x00000002, 400, 0);
    other->AddToWorld(14, 12, 0);

    const int savedSuspend = suspendDrawing;
    suspendDrawing = 1;
    CObjectManager::shutdown();
    suspendDrawing = savedSuspend;
    EXPECT_EQ(CObjectManager::allObjects.head, nullptr);
    EXPECT_EQ(CObjectManager::worldObjects.head, nullptr);
    EXPECT_EQ(CObjectManager::mobiles.head, nullptr);
    for (uint32_t gone : {0x40000121u, 0x40000122u, 0x40000123u, 0x40000124u, 0x40000125u, 0x00000002u})
        EXPECT_EQ(CObjectManager::GetObjectBySerial(gone), nullptr) << std::hex << gone;
}

} // namespace

namespace {

class ContainerWindow : public CGump {
public:
    bool IsContainerGump() const override { return true; }
};

class GumpLinksTest : public worldtest::WorldTest {};

TEST_F(GumpLinksTest, WindowsForgetADeletedObject) {
    auto* chest = new CContainerObj(0x40000200, 0x0E42, 0);
    auto* window = new ContainerWindow;
    window->object = chest;
    CGumpManager::AddGump(window, nullptr, 0);
    auto* status = new CGump;
    status->object = chest;
    chest->windows[1] = status;
    chest->AddToWorld(5, 5, 0);
    chest->Release();
    // The container window stays open, showing nothing; the registered window closed with it.
    EXPECT_EQ(window->object, nullptr);
    EXPECT_TRUE(MemoryManager::isLive(window));
    EXPECT_FALSE(MemoryManager::isLive(status));
    delete window;
}

// Taking an item out of a container repaints its place in every container window that shows
// the container, at top level or inside another window; other windows are left alone.
TEST_F(GumpLinksTest, ItemLeavingAContainerRepaintsItsPlace) {
    auto* chest = new CContainerObj(0x40000210, 0x0E42, 0);
    auto* other = new CContainerObj(0x40000211, 0x0E42, 0);
    auto* top = new CContainerGump(chest, 0x3C);
    auto* frame = new CGump;
    auto* inner = new CContainerGump(chest, 0x3C);
    auto* elsewhere = new CContainerGump(other, 0x3C);
    CGumpManager::AddGump(top, nullptr, 0);
    CGumpManager::AddGump(frame, nullptr, 0);
    CGumpManager::AddGump(inner, frame, 0);
    CGumpManager::AddGump(elsewhere, nullptr, 0);
    CDynamicObj* gem = NewDynamicObj(0x40000212, 13700, 0); // drawn with gump art
    gem->PutInContainer(chest, 30, 40, 0);
    gem->RemoveFromWorld();
    EXPECT_EQ(top->redraws, 1);
    EXPECT_EQ(inner->redraws, 1);
    EXPECT_EQ(elsewhere->redraws, 0);
    // An item without art repaints nothing.
    CDynamicObj* dust = NewDynamicObj(0x40000213, 0x0100, 0);
    dust->PutInContainer(chest, 1, 1, 0);
    dust->RemoveFromWorld();
    EXPECT_EQ(top->redraws, 1);
    gem->Release();
    dust->Release();
    delete elsewhere;
    delete frame;
    delete top;
    chest->Release();
    other->Release();
}

} // namespace
