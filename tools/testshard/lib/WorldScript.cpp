// The world the test shard places after the character login: the player, a few mobiles and
// items, one step, the player's update and one removal.
#include "tools/testshard/lib/WorldScript.h"

#include "tools/testshard/lib/MediaScript.h"
#include "tools/testshard/lib/StateScript.h"

namespace testshard {
namespace {
using Kind = ShardConnection::Kind;
constexpr uint8_t kLoginCharacter = 0x5D;
}  // namespace

// Here z is sent as 16 bits, while the item, mobile and player update packets send 8. The cast
// keeps the sign bits, so -5 goes out as 0xFFFB.
std::vector<uint8_t> LoginConfirmPacket(uint32_t serial, uint16_t body, uint16_t x, uint16_t y, int16_t z,
                                        uint8_t direction) {
    ShardPacket p(0x1B, false);
    p.U32(serial).U32(0).U16(body).U16(x).U16(y).U16(uint16_t(z)).U8(direction).U8(0).U32(0xFFFFFFFFu);
    p.U16(4096).U16(6144).U16(0).U16(0);  // bounds height, width, y, x
    for (int i = 0; i < 6; ++i) p.U8(0);
    return p.Done();
}

// The top bits of serial, graphic, x and y announce which optional fields follow, so each bit must
// be set under the same condition that later writes its field. This leaves graphic and x 15 usable
// bits and y 14; a larger value would be read as a flag.
std::vector<uint8_t> WorldItemPacket(uint32_t serial, uint16_t graphic, uint16_t x, uint16_t y, int8_t z,
                                     uint16_t amount, uint16_t hue, uint8_t direction, uint8_t flags,
                                     uint8_t increment) {
    ShardPacket p(0x1A, true);
    // The gold pile of 250 with serial 0x40003002 goes out as 0xC0003002, and the amount word
    // follows the graphic.
    p.U32(amount != 1 ? (serial | 0x80000000u) : serial);
    p.U16(increment ? uint16_t(graphic | 0x8000) : graphic);
    if (increment) p.U8(increment);
    if (amount != 1) p.U16(amount);
    p.U16(direction ? uint16_t(x | 0x8000) : x);
    // Two flags share y: 0x8000 for hue and 0x4000 for flags. The scene's item at y 1055 (0x041F)
    // with hue 0x0035 sends 0x841F.
    p.U16(uint16_t(y | (hue ? 0x8000 : 0) | (flags ? 0x4000 : 0)));
    if (direction) p.U8(direction);
    p.U8(uint8_t(z));
    if (hue) p.U16(hue);
    if (flags) p.U8(flags);
    return p.Done();
}

std::vector<uint8_t> MobileIncomingPacket(uint32_t serial, uint16_t body, uint16_t x, uint16_t y, int8_t z,
                                          uint8_t direction, uint16_t hue, uint8_t flags, uint8_t notoriety,
                                          const std::vector<Equipment>& equipment) {
    ShardPacket p(0x78, true);
    p.U32(serial).U16(body).U16(x).U16(y).U8(uint8_t(z)).U8(direction).U16(hue).U8(flags).U8(notoriety);
    for (const Equipment& e : equipment) {
        // A hued piece sets the graphic's top bit and adds two bytes after the layer; without the
        // bit those bytes would be taken for the next serial.
        p.U32(e.serial).U16(e.hue ? uint16_t(e.graphic | 0x8000) : e.graphic).U8(e.layer);
        if (e.hue) p.U16(e.hue);
    }
    // A zero serial ends the equipment list, so it is written even when the list is empty, and no
    // piece may have serial 0.
    p.U32(0);
    return p.Done();
}

std::vector<uint8_t> MobileMovingPacket(uint32_t serial, uint16_t body, uint16_t x, uint16_t y, int8_t z,
                                        uint8_t direction, uint16_t hue, uint8_t flags, uint8_t notoriety) {
    return ShardPacket(0x77, false)
        .U32(serial).U16(body).U16(x).U16(y).U8(uint8_t(z)).U8(direction).U16(hue).U8(flags).U8(notoriety)
        .Done();
}

// Unlike in the mobile packets, hue and flags come before the position here, and z comes last,
// after the direction.
std::vector<uint8_t> PlayerUpdatePacket(uint32_t serial, uint16_t body, uint16_t hue, uint8_t flags, uint16_t x,
                                        uint16_t y, uint8_t direction, int8_t z) {
    return ShardPacket(0x20, false)
        .U32(serial).U16(body).U8(0).U16(hue).U8(flags).U16(x).U16(y).U16(0).U8(direction).U8(uint8_t(z))
        .Done();
}

std::vector<uint8_t> DeleteObjectPacket(uint32_t serial) { return ShardPacket(0x1D, false).U32(serial).Done(); }

std::vector<uint8_t> ContainerAddItemPacket(uint32_t serial, uint16_t graphic, uint16_t amount, uint16_t x,
                                            uint16_t y, uint32_t container, uint16_t hue) {
    return ShardPacket(0x25, false).U32(serial).U16(graphic).U8(0).U16(amount).U16(x).U16(y).U32(container).U16(hue)
        .Done();
}

// The walk script starts from this scene's position too, so moving the player here keeps both in
// step. List order matters: Packets() moves the first mobile and removes the last item.
WorldScene DefaultWorldScene() {
    WorldScene s;
    s.mobiles = {{0x00002001u, 400, 1043, 1056, 0, 2}, {0x00002002u, 0x00D9, 1036, 1060, 0, 4}};
    s.items = {{0x40003001u, 0x0E42, 1041, 1058, 0, 1, 0},   // a chest
               {0x40003002u, 0x0EED, 1042, 1058, 0, 250, 0}, // gold
               {0x40003003u, 0x0A25, 1038, 1055, 0, 1, 0x0035}};
    return s;
}

// The default scene gives twelve packets. Objects are placed before the step and the removal that
// refer to them, and login completion goes last.
std::vector<std::vector<uint8_t>> WorldScene::Packets() const {
    std::vector<std::vector<uint8_t>> out;
    // Direction 4 matches the facing the walk script starts with; if they differed, the first walk
    // request would be judged against the wrong facing.
    out.push_back(LoginConfirmPacket(playerSerial, playerBody, x, y, z, 4));
    for (const Mobile& m : mobiles) out.push_back(MobileIncomingPacket(m.serial, m.body, m.x, m.y, m.z, m.direction, 0, 0, 1));
    for (const Item& i : items) out.push_back(WorldItemPacket(i.serial, i.graphic, i.x, i.y, i.z, i.amount, i.hue));
    // front() is undefined on an empty list, so a scene without mobiles skips the step. Otherwise
    // the mobile goes one tile east, from x 1043 to 1044 by default.
    if (!mobiles.empty()) {
        const Mobile& m = mobiles.front();
        out.push_back(MobileMovingPacket(m.serial, m.body, uint16_t(m.x + 1), m.y, m.z, 2, 0, 0, 1));
    }
    out.push_back(PlayerUpdatePacket(playerSerial, playerBody, 0, 0, x, y, 4, z));
    if (!items.empty()) out.push_back(DeleteObjectPacket(items.back().serial));
    out.push_back(TimeOfDayPacket(12, 30, 0));
    out.push_back(PlayMusicPacket(kWorldSong));
    out.push_back(LoginCompletePacket());  // the world is complete: the client enters it
    return out;
}

void InstallWorldScript(ShardScript& script) {
    script.On(Kind::Game, kLoginCharacter, [](ShardConnection& c, const uint8_t*, size_t) {
        // The loop may iterate over this temporary scene's packets because Packets() returns them
        // by value, not as a reference into the scene.
        for (const std::vector<uint8_t>& p : DefaultWorldScene().Packets()) c.Send(p);
    });
}

}  // namespace testshard
