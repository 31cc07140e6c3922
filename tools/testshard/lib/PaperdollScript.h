#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testshard {

// The paperdoll and status side of the shard: the player and a second person dressed in the
// synthetic equipment, a pet that may be renamed; the open-paperdoll answer to a double click
// on a mobile (0x06 -> 0x88), status (0x34 -> 0x11), war mode (0x72 echoed), renaming (0x75 ->
// 0x11 with the new name) and wear requests (0x13 -> 0x2E) for the items it dresses
// them in and the backpack's dagger.
constexpr uint32_t kDressedMobile = 0x00002001u;  // the second person of the default scene
constexpr uint32_t kPet = 0x00002002u;            // the dog of the default scene
constexpr uint32_t kPlayerShirt = 0x40004001u;
// The player's right hand is free: the dagger in the backpack of the container script may be
// worn there (a wear request for it is answered with it worn).

std::vector<uint8_t> EquipItemPacket(uint32_t serial, uint16_t graphic, uint8_t layer, uint32_t wearer, uint16_t hue);
std::vector<uint8_t> OpenPaperdollPacket(uint32_t serial, const std::string& title, uint8_t flags);
struct StatusValues {
    std::string name;
    uint16_t hits = 0, maxHits = 0;
    uint8_t renaming = 0;
    bool extended = false;
    uint8_t sex = 0;
    uint16_t strength = 0, dexterity = 0, intelligence = 0, stamina = 0, maxStamina = 0, mana = 0, maxMana = 0;
    uint32_t gold = 0;
    uint16_t armor = 0, weight = 0;
};
std::vector<uint8_t> StatusPacket(uint32_t serial, const StatusValues& v);

class ShardScript;
void InstallPaperdollScript(ShardScript& script);

}  // namespace testshard
