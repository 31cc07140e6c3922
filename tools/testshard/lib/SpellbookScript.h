#pragma once
#include <cstdint>
#include <vector>

namespace testshard {

// The player's spellbook, kept in the backpack by the container model: its contents are one
// item a spell, the amount being the spell number. A use of it (0x06) or the spellbook request
// (0x12 type 0x43) opens it (0x24 with gump 0xFFFF, then its contents); a cast from the book
// (0x12 type 0x27, "spell serial") or from an icon (type 0x56, "spell") is answered with a
// system line naming the spell number.
namespace spellbook {
constexpr uint32_t kSpellbook = 0x40006009u;
constexpr uint16_t kGraphic = 0x0EFA;
constexpr uint16_t kX = 165, kY = 68;  // its place in the backpack
constexpr uint32_t kFirstSpellSerial = 0x40006100u;
constexpr uint16_t kSpellGraphic = 0x0EF3;
// Clumsy, Heal, Magic Arrow (first circle), Harm (second), Fireball (third), Lightning
// (fourth) and Water Elemental (eighth).
inline const std::vector<uint16_t>& Spells() {
    static const std::vector<uint16_t> spells = {1, 4, 5, 12, 18, 30, 64};
    return spells;
}
}  // namespace spellbook

class ShardScript;
void InstallSpellbookScript(ShardScript& script);

}  // namespace testshard
