/*
 * Dresses the mobiles when a character enters and answers paperdoll, status, war mode, rename and
 * wear requests. MakeState fills one PaperdollState per installation, and the handlers share it
 * through a pointer, so what one changes the others see, on whichever connection it happened. War
 * mode feeds the paperdoll's flag, and a rename feeds later status answers. A wear request is only
 * answered, not recorded, so the next character to enter is sent the initial clothing again.
 */
#include "tools/testshard/lib/PaperdollScript.h"

#include <map>
#include <memory>

#include "tools/datagen/lib/PaperdollArtWriter.h"
#include "tools/testshard/lib/ContainerScript.h"
#include "tools/testshard/lib/TestShard.h"
#include "tools/testshard/lib/WorldScript.h"

namespace testshard {
namespace {
using Kind = ShardConnection::Kind;
namespace eq = datagen::equipment;

struct Worn {
    uint32_t serial;
    eq::Piece piece;
    uint16_t hue;
};

// The maps are keyed by serial, and a missing entry means the request is not served: no title, no
// paperdoll; no status, no status packet. Titles and status names are separate texts, so a rename
// changes the status name and leaves the title.
struct PaperdollState {
    uint32_t player = 0;
    bool war = false;
    std::map<uint32_t, std::string> titles;
    std::map<uint32_t, StatusValues> status;
    std::map<uint32_t, std::vector<Worn>> worn;
    // Items the shard knows by serial, for wear requests.
    std::map<uint32_t, eq::Piece> catalogue;
};

std::shared_ptr<PaperdollState> MakeState() {
    auto s = std::make_shared<PaperdollState>();
    const WorldScene scene = DefaultWorldScene();
    s->player = scene.playerSerial;
    s->titles[scene.playerSerial] = "Tester the Apprentice";
    s->titles[kDressedMobile] = "Greta the Smith";
    s->titles[kPet] = "Rex";
    s->worn[scene.playerSerial] = {{kPlayerShirt, eq::kShirt, 0},
                                   {0x40004002u, eq::kPants, 0},
                                   {0x40004003u, eq::kBoots, 0}};
    s->worn[kDressedMobile] = {{0x40004011u, eq::kCloak, 0},
                               {0x40004012u, eq::kShirt, 0x0021},
                               {0x40004013u, eq::kPants, 0},
                               {0x40004014u, eq::kBoots, 0},
                               {0x40004015u, eq::kHat, 0},
                               {0x40004004u, eq::kSword, 0}};
    // Must run after both worn lists are filled, since it collects each worn item's piece by
    // serial.
    for (const auto& [mobile, items] : s->worn)
        for (const Worn& w : items) s->catalogue[w.serial] = w.piece;
    // The dagger is worn by nobody at the start, so the loop above does not find it; without this
    // line a request to wear it would go unanswered.
    s->catalogue[containers::kDagger] = eq::kDagger;

    StatusValues me;
    me.name = "Tester";
    me.hits = 45, me.maxHits = 60;
    me.extended = true;
    me.strength = 50, me.dexterity = 35, me.intelligence = 20;
    me.stamina = 30, me.maxStamina = 35, me.mana = 10, me.maxMana = 20;
    me.gold = 1234, me.armor = 12, me.weight = 80;
    s->status[scene.playerSerial] = me;
    StatusValues greta;
    greta.name = "Greta";
    greta.hits = 30, greta.maxHits = 40;
    s->status[kDressedMobile] = greta;
    StatusValues rex;
    rex.name = "Rex";
    rex.hits = 20, rex.maxHits = 25;
    // This flag is what lets the pet through the rename handler.
    rex.renaming = 1;
    s->status[kPet] = rex;
    return s;
}
}  // namespace

std::vector<uint8_t> EquipItemPacket(uint32_t serial, uint16_t graphic, uint8_t layer, uint32_t wearer, uint16_t hue) {
    return ShardPacket(0x2E, false).U32(serial).U16(graphic).U8(0).U8(layer).U32(wearer).U16(hue).Done();
}

std::vector<uint8_t> OpenPaperdollPacket(uint32_t serial, const std::string& title, uint8_t flags) {
    return ShardPacket(0x88, false).U32(serial).Text(title, 60).U8(flags).Done();
}

std::vector<uint8_t> StatusPacket(uint32_t serial, const StatusValues& v) {
    ShardPacket p(0x11, true);
    // The last byte tells the reader whether the 23 bytes of the extended block follow, so it must
    // agree with the condition below.
    p.U32(serial).Text(v.name, 30).U16(v.hits).U16(v.maxHits).U8(v.renaming).U8(v.extended ? 1 : 0);
    if (v.extended) {
        p.U8(v.sex).U16(v.strength).U16(v.dexterity).U16(v.intelligence).U16(v.stamina).U16(v.maxStamina);
        p.U16(v.mana).U16(v.maxMana).U32(v.gold).U16(v.armor).U16(v.weight);
    }
    return p.Done();
}

void InstallPaperdollScript(ShardScript& script) {
    // Made once here and captured by each handler below, so the state lives as long as any of
    // them.
    auto state = MakeState();
    // After the world: the mobiles get dressed.
    script.Chain(Kind::Game, 0x5D, [state](ShardConnection& c, const uint8_t*, size_t) {
        for (const auto& [mobile, items] : state->worn)
            for (const Worn& w : items) c.Send(EquipItemPacket(w.serial, w.piece.graphic, w.piece.layer, mobile, w.hue));
    });
    // A double click on a mobile (bit 31 set: the player's own) opens its paperdoll.
    script.Chain(Kind::Game, 0x06, [state](ShardConnection& c, const uint8_t* p, size_t n) {
        if (n < 5) return;
        // Bit 31 is dropped before the lookup, so 0x80000001 finds the mobile 0x00000001.
        const uint32_t serial = ReadU32(p + 1) & 0x7FFFFFFFu;
        auto title = state->titles.find(serial);
        // Serials without a title, such as items, are passed over here without an answer.
        if (title == state->titles.end()) return;
        // The flag is 1 only for the player's own paperdoll while war mode is on; other mobiles
        // get 0.
        c.Send(OpenPaperdollPacket(serial, title->second, serial == state->player && state->war ? 1 : 0));
    });
    // Status of a mobile (type 4).
    script.Chain(Kind::Game, 0x34, [state](ShardConnection& c, const uint8_t* p, size_t n) {
        // The length test comes first because it covers both the type at byte 5 and the serial at
        // bytes 6 to 9. Other types get no answer here.
        if (n < 10 || p[5] != 4) return;
        const uint32_t serial = ReadU32(p + 6);
        auto v = state->status.find(serial);
        if (v != state->status.end()) c.Send(StatusPacket(serial, v->second));
    });
    // War mode: granted as asked, the client's three bytes sent back.
    script.Chain(Kind::Game, 0x72, [state](ShardConnection& c, const uint8_t* p, size_t n) {
        if (n < 5) return;
        // Any non-zero byte counts as war, and the reply sends it as 1. The value is kept for the
        // next paperdoll.
        state->war = p[1] != 0;
        c.Send(ShardPacket(0x72, false).U8(state->war ? 1 : 0).U8(p[2]).U8(p[3]).U8(p[4]).Done());
    });
    // Renaming: only a renamable mobile takes the name; its status comes back with it.
    script.Chain(Kind::Game, 0x75, [state](ShardConnection& c, const uint8_t* p, size_t n) {
        // 35 bytes are the id, a 4-byte serial and a 30-byte name.
        if (n < 35) return;
        const uint32_t serial = ReadU32(p + 1);
        auto v = state->status.find(serial);
        // A serial without status and one without the renaming flag are treated alike: a problem
        // is reported and no packet goes out.
        if (v == state->status.end() || !v->second.renaming) {
            c.shard.Problem("rename of a mobile that may not be renamed");
            return;
        }
        // Stored before the answer is built, so this status and later ones carry the new name.
        v->second.name = FieldText(p + 5, 30);
        c.Send(StatusPacket(serial, v->second));
    });
    // Wear: a known item goes onto the layer of the mobile asked for.
    script.Chain(Kind::Game, 0x13, [state](ShardConnection& c, const uint8_t* p, size_t n) {
        if (n < 10) return;
        // The item is at bytes 1 to 4, the layer at byte 5 and the mobile at bytes 6 to 9, which
        // is why 10 bytes are required.
        const uint32_t item = ReadU32(p + 1), mobile = ReadU32(p + 6);
        auto piece = state->catalogue.find(item);
        if (piece == state->catalogue.end()) return;
        // The layer is the one in the request, not the piece's own, while the graphic comes from
        // the catalogue.
        c.Send(EquipItemPacket(item, piece->second.graphic, p[5], mobile, 0));
    });
}

}  // namespace testshard
