/*
 * Keeps a table of items for one shard and answers use, pick-up and drop packets from it. A
 * pick-up moves an item out of the table into a single held slot; a drop must name that same item,
 * and then places it, merges it into a pile or returns it to its old place. The handlers share one
 * Model behind its lock. OpenContainerPackets and AcceptDropsInto reach it through currentModel,
 * so InstallContainerScript has to run first: before that, the one returns nothing and the other
 * has no effect.
 */
#include "tools/testshard/lib/ContainerScript.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "tools/testshard/lib/SpellbookScript.h"
#include "tools/testshard/lib/WorldScript.h"

namespace testshard {
namespace {
using Kind = ShardConnection::Kind;
using namespace containers;
constexpr uint8_t kUse = 0x06, kPickUp = 0x07, kDrop = 0x08;
// The same value is the target serial of a drop on the ground, so OnDrop compares the two
// directly.
constexpr uint32_t kGround = 0xFFFFFFFFu;

// Inside a container x and y are a position in its window; with kGround they are world cells. z is
// used only on the ground.
struct Item {
    uint32_t serial;
    uint16_t graphic;
    uint16_t amount;
    uint16_t x, y;
    int8_t z;
    uint32_t container;  // kGround: in the world
    uint16_t hue;
};

// An item is either in items or in held, never in both, and held means something only while
// holding is true. Handlers take the lock before they read or change any of this.
struct Model {
    std::mutex lock;
    std::map<uint32_t, Item> items;
    // Independent of dropTargets: AcceptDropsInto adds a drop target without giving it a window.
    std::map<uint32_t, uint16_t> windowArt;  // the containers the shard opens on a use
    std::map<uint32_t, bool> dropTargets;    // the containers that take drops
    // Starts above the fixed serials of the containers namespace, and each split pile takes the
    // next one.
    uint32_t nextSerial = 0x40007000u;
    bool holding = false;
    Item held{};
    Item heldFrom{};  // where the held item was, for a bounce

    Model() {
        windowArt = {{kBackpack, kBackpackArt}, {kPouch, kPouchArt}, {spellbook::kSpellbook, 0xFFFF}};
        dropTargets = {{kBackpack, true}, {kPouch, true}, {kChest, true}, {spellbook::kSpellbook, true}};
        auto put = [&](Item i) { items[i.serial] = i; };
        put({kPouch, 0x0E79, 1, 60, 80, 0, kBackpack, 0});
        put({kRuby, 0x0F13, 1, 110, 72, 0, kBackpack, 0});
        put({kDagger, 0x0F52, 1, 150, 90, 0, kBackpack, 0});
        put({kCoins, 0x0EED, kCoinsAmount, 70, 125, 0, kBackpack, 0});
        put({kArrows, 0x0F3F, kArrowsAmount, 120, 130, 0, kBackpack, 0});
        put({kPouchRuby, 0x0F13, 1, 60, 60, 0, kPouch, 0x0026});
        put({kChestCoins, 0x0EED, 30, 40, 120, 0, kChest, 0});
        put({kBolted, 0x0F13, 1, 170, 130, 0, kBackpack, 0x0481});
        put({spellbook::kSpellbook, spellbook::kGraphic, 1, spellbook::kX, spellbook::kY, 0, kBackpack, 0});
        uint32_t spell = spellbook::kFirstSpellSerial;
        // A spell is an item whose amount is the spell's number, which the contents packet then
        // carries in its amount field. Serials run on from kFirstSpellSerial in the order of
        // Spells().
        for (uint16_t number : spellbook::Spells())
            put({spell++, spellbook::kSpellGraphic, number, 0, 0, 0, spellbook::kSpellbook, 0});
    }
    // The key alone decides; the stored bool is not read, so setting an entry to false would not
    // stop drops.
    bool IsContainer(uint32_t s) const { return dropTargets.count(s) != 0; }
};

// The model of the shard installed last (the one a test runs).
std::shared_ptr<Model> currentModel;

std::vector<uint8_t> AddItemPacket(const Item& i) {
    return ContainerAddItemPacket(i.serial, i.graphic, i.amount, i.x, i.y, i.container, i.hue);
}
std::vector<uint8_t> GroundPacket(const Item& i) {
    return WorldItemPacket(i.serial, i.graphic, i.x, i.y, i.z, i.amount, i.hue);
}
std::vector<uint8_t> PlacePacket(const Item& i) { return i.container == kGround ? GroundPacket(i) : AddItemPacket(i); }
std::vector<uint8_t> RejectPacket(uint8_t reason) { return ShardPacket(0x27, false).U8(reason).Done(); }

// The caller must already hold m.lock, which is not recursive, so locking it here would hang. The
// window packet comes before the contents that fill it.
std::vector<std::vector<uint8_t>> OpenLocked(Model& m, uint32_t container) {
    auto art = m.windowArt.find(container);
    if (art == m.windowArt.end()) return {};
    std::vector<std::vector<uint8_t>> out;
    out.push_back(ShardPacket(0x24, false).U32(container).U16(art->second).Done());
    ShardPacket list(0x3C, true);
    std::vector<const Item*> inside;
    // The map is ordered, so contents are listed by rising serial. The pointers stay good because
    // nothing changes items while the lock is held.
    for (const auto& [serial, i] : m.items)
        if (i.container == container) inside.push_back(&i);
    list.U16(uint16_t(inside.size()));
    for (const Item* i : inside)
        list.U32(i->serial).U16(i->graphic).U8(0).U16(i->amount).U16(i->x).U16(i->y).U32(i->container).U16(i->hue);
    // An empty container gets its window packet alone.
    if (!inside.empty()) out.push_back(list.Done());
    return out;
}

void OnUse(Model& m, ShardConnection& c, const uint8_t* p, size_t n) {
    // The top bit is a flag of the use packet and not part of the serial. A short packet becomes
    // serial 0, which has no window, so nothing is sent.
    const uint32_t serial = n >= 5 ? ReadU32(p + 1) & 0x7FFFFFFFu : 0;
    std::vector<std::vector<uint8_t>> out;
    {
        // The lock covers only the building of the packets; they are sent after it is released.
        std::lock_guard<std::mutex> g(m.lock);
        out = OpenLocked(m, serial);
    }
    for (const auto& packet : out) c.Send(packet);
}

void OnPickUp(Model& m, ShardConnection& c, const uint8_t* p, size_t n) {
    if (n < 7) return;
    const uint32_t serial = ReadU32(p + 1);
    const uint16_t amount = ReadU16(p + 5);
    std::lock_guard<std::mutex> g(m.lock);
    auto it = m.items.find(serial);
    // An unknown serial gets no reject, since another chained handler may know it. This also
    // covers a repeated pick-up of the held item, which has already left the table.
    if (it == m.items.end()) return;
    // Only one item can be held: a second pick-up is rejected with reason 4, the bolted gem with
    // reason 0. The table is unchanged in both cases.
    if (m.holding || serial == kBolted) {
        c.Send(RejectPacket(m.holding ? 4 : 0));
        return;
    }
    Item item = it->second;
    m.items.erase(it);
    m.heldFrom = item;
    // Taking 100 of the 250 coins leaves 150 under a new serial, while the 100 in hand keep the
    // old one. An amount of 0, or one not below the pile's, takes the whole pile.
    if (amount > 0 && amount < item.amount) {
        // The rest of the pile stays where it was, as a new item.
        Item rest = item;
        rest.serial = m.nextSerial++;
        rest.amount = uint16_t(item.amount - amount);
        m.items[rest.serial] = rest;
        item.amount = amount;
        // A bounce must bring back only what was taken; with the full 250 here, the 150 left
        // behind would be counted twice.
        m.heldFrom.amount = amount;
        c.Send(PlacePacket(rest));
    }
    m.held = item;
    m.holding = true;
}

void OnDrop(Model& m, ShardConnection& c, const uint8_t* p, size_t n, uint32_t player) {
    if (n < 14) return;
    const uint32_t serial = ReadU32(p + 1);
    const uint16_t x = ReadU16(p + 5), y = ReadU16(p + 7);
    const int8_t z = int8_t(p[9]);
    uint32_t target = ReadU32(p + 10);
    std::lock_guard<std::mutex> g(m.lock);
    // A drop counts only for the item in hand, so a stray or repeated drop changes nothing.
    if (!m.holding || m.held.serial != serial) return;
    m.holding = false;
    Item item = m.held;
    // Done before the branches below, so a drop on the player is handled like one into the
    // backpack.
    if (target == player) target = kBackpack;
    auto pile = m.items.find(target);
    if (target == kGround) {
        item.container = kGround;
        item.x = x, item.y = y, item.z = z;
    } else if (m.IsContainer(target)) {
        // Containers are tested before piles, so a drop on one goes inside and never merges.
        item.container = target;
        // 0xFFFF means that the client chose no position; the item then goes to the fixed spot 50,
        // 70.
        item.x = x == 0xFFFF ? 50 : x;
        item.y = y == 0xFFFF ? 70 : y;
        item.z = 0;
    } else if (pile != m.items.end() && pile->second.graphic == item.graphic && pile->second.hue == item.hue) {
        // The sum is worked out as int and capped, so 65000 + 1000 gives 65535 and does not wrap
        // to 464. The dropped item's serial ends here, and only the pile is sent again.
        pile->second.amount = uint16_t(std::min<int>(0xFFFF, pile->second.amount + item.amount));
        c.Send(PlacePacket(pile->second));
        return;
    } else {
        // Reached for an unknown target or a pile of another graphic or hue. A part split from a
        // pile returns as its own item and does not rejoin the rest.
        item = m.heldFrom;  // nowhere to put it: back where it was
        c.Send(RejectPacket(0));
    }
    m.items[item.serial] = item;
    c.Send(PlacePacket(item));
}
}  // namespace

std::vector<std::vector<uint8_t>> ContainerScenePackets(uint32_t playerSerial) {
    return {ShardPacket(0x2E, false).U32(kBackpack).U16(0x0E75).U8(0).U8(21).U32(playerSerial).U16(0).Done()};
}

std::vector<std::vector<uint8_t>> OpenContainerPackets(uint32_t container) {
    // The copied pointer keeps this model alive for the call even if currentModel is replaced.
    std::shared_ptr<Model> m = currentModel;
    if (!m) return {};
    std::lock_guard<std::mutex> g(m->lock);
    return OpenLocked(*m, container);
}

void AcceptDropsInto(uint32_t container) {
    std::shared_ptr<Model> m = currentModel;
    if (!m) return;
    std::lock_guard<std::mutex> g(m->lock);
    // Lasts as long as this model; the next install starts again from the built-in targets.
    m->dropTargets[container] = true;
}

void InstallContainerScript(ShardScript& script) {
    auto model = std::make_shared<Model>();  // each shard starts from the same contents
    currentModel = model;
    // Chained: other groups answer the same packets for the serials they know.
    const uint32_t player = DefaultWorldScene().playerSerial;
    script.Chain(Kind::Game, 0x5D, [](ShardConnection& c, const uint8_t*, size_t) {
        for (const auto& p : ContainerScenePackets(DefaultWorldScene().playerSerial)) c.Send(p);
    });
    // Each handler holds the model it was installed with, so a later install moves currentModel
    // but does not change what this shard answers from.
    script.Chain(Kind::Game, kUse, [model](ShardConnection& c, const uint8_t* p, size_t n) { OnUse(*model, c, p, n); });
    script.Chain(Kind::Game, kPickUp,
                 [model](ShardConnection& c, const uint8_t* p, size_t n) { OnPickUp(*model, c, p, n); });
    script.Chain(Kind::Game, kDrop,
                 [model, player](ShardConnection& c, const uint8_t* p, size_t n) { OnDrop(*model, c, p, n, player); });
}

}  // namespace testshard
