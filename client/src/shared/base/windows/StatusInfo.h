#pragma once
#include <cstdint>

class CMobile;
class CGump;

// The status block of the last status packet, copied whole into every status window of its
// mobile (the status windows keep the same fields in the same order).
struct StatusInfo {
    CMobile* requestedMobile = nullptr;  // written by the world view when it asks for a status
    CGump* requestingGump = nullptr;
    char name[30] = {};
    uint8_t sex = 0;
    uint16_t strength = 0, dexterity = 0, intelligence = 0;
    uint16_t hits = 0, maxHits = 0;
    uint16_t stamina = 0, maxStamina = 0;
    uint16_t mana = 0, maxMana = 0;
    uint32_t gold = 0;
    uint16_t armor = 0, weight = 0;
};
extern StatusInfo statusInfo;
