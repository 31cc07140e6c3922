#pragma once
#include <cstdint>
#include <vector>

#include "tools/testshard/lib/TestShard.h"

namespace testshard {

// The world packets the shard sends, built as the server lays them out.
std::vector<uint8_t> LoginConfirmPacket(uint32_t serial, uint16_t body, uint16_t x, uint16_t y, int16_t z,
                                        uint8_t direction);
// 0x1A: the optional fields are sent only when they differ from their defaults (amount 1,
// increment 0, direction 0, hue 0, flags 0).
std::vector<uint8_t> WorldItemPacket(uint32_t serial, uint16_t graphic, uint16_t x, uint16_t y, int8_t z,
                                     uint16_t amount = 1, uint16_t hue = 0, uint8_t direction = 0, uint8_t flags = 0,
                                     uint8_t increment = 0);
struct Equipment {
    uint32_t serial;
    uint16_t graphic;
    uint8_t layer;
    uint16_t hue;
};
std::vector<uint8_t> MobileIncomingPacket(uint32_t serial, uint16_t body, uint16_t x, uint16_t y, int8_t z,
                                          uint8_t direction, uint16_t hue, uint8_t flags, uint8_t notoriety,
                                          const std::vector<Equipment>& equipment = {});
std::vector<uint8_t> MobileMovingPacket(uint32_t serial, uint16_t body, uint16_t x, uint16_t y, int8_t z,
                                        uint8_t direction, uint16_t hue, uint8_t flags, uint8_t notoriety);
std::vector<uint8_t> PlayerUpdatePacket(uint32_t serial, uint16_t body, uint16_t hue, uint8_t flags, uint16_t x,
                                        uint16_t y, uint8_t direction, int8_t z);
std::vector<uint8_t> DeleteObjectPacket(uint32_t serial);
std::vector<uint8_t> ContainerAddItemPacket(uint32_t serial, uint16_t graphic, uint16_t amount, uint16_t x,
                                            uint16_t y, uint32_t container, uint16_t hue);

// What the default world script places when the client logs in a character.
struct WorldScene {
    uint32_t playerSerial = 0x00001000u;
    uint16_t playerBody = 400;
    uint16_t x = 1040, y = 1056;
    int8_t z = 0;
    struct Mobile {
        uint32_t serial;
        uint16_t body;
        uint16_t x, y;
        int8_t z;
        uint8_t direction;
    };
    struct Item {
        uint32_t serial;
        uint16_t graphic;
        uint16_t x, y;
        int8_t z;
        uint16_t amount;
        uint16_t hue;
    };
    std::vector<Mobile> mobiles;
    std::vector<Item> items;
    // Sent after the first objects: a step of the first mobile, the player's own update and the
    // removal of the last item.
    std::vector<std::vector<uint8_t>> Packets() const;
};
WorldScene DefaultWorldScene();

// On the character login (0x5D) the game connection sends the default scene.
void InstallWorldScript(ShardScript& script);

}  // namespace testshard
