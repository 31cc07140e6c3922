/*
 * Holds the spellbook's fixed texts and answers lookups in them by number or by code. SpellAt is
 * the bounds-checked way to a spell's row, and SpellName builds on it by cutting the name out of
 * the display text. Circles and reagents have small tables of their own, reached by a circle
 * number counted from 0 or by one digit of a row's reagent string. A bad number or code gives
 * null, an empty string or a fixed "Bad" text. The tables are constant, so the calls need no
 * set-up and no order.
 */
#include "windows/SpellTable.h"

#include <cstring>

namespace {
// The row position is the spell index, so moving or inserting a row renumbers the spells after it.
// Eight rows make a circle: index 24, Arch Cure, opens the fourth. One row too many does not
// compile, but a missing row would leave null texts at the end, which SpellName would hand to
// strstr.
const SpellEntry kSpells[kSpellCount] = {
    {"Clumsy (Ris Kel)", "Ris Kel", "1"},
    {"Create Food (Mor Mor)", "Mor Mor", "41"},
    {"Feeblemind (Ath Cyr)", "Ath Cyr", "741"},
    {"Heal (Tam Fen)", "Tam Fen", "2"},
    {"Magic Arrow (Isk Ath)", "Isk Ath", "52"},
    {"Night Sight (Zor Olu)", "Zor Olu", "852"},
    {"Reactive Armor (Kel Wen)", "Kel Wen", "3"},
    {"Weaken (Fen Tam)", "Fen Tam", "63"},
    {"Agility (Wen Tay)", "Wen Tay", "274"},
    {"Cunning (Vor Kel)", "Vor Kel", "5"},
    {"Cure (Dra Mor)", "Dra Mor", "85"},
    {"Harm (Tay Cyr)", "Tay Cyr", "385"},
    {"Magic Trap (Cyr Fen)", "Cyr Fen", "6"},
    {"Magic Untrap (Olu Ath)", "Olu Ath", "16"},
    {"Protection (Sul Olu)", "Sul Olu", "416"},
    {"Strength (Bel Wen)", "Bel Wen", "7"},
    {"Bless (Ris Ris)", "Ris Ris", "38"},
    {"Fireball (Mor Tay)", "Mor Tay", "638"},
    {"Magic Lock (Ath Kel)", "Ath Kel", "1"},
    {"Poison (Tam Mor)", "Tam Mor", "41"},
    {"Telekinesis (Isk Cyr)", "Isk Cyr", "741"},
    {"Teleport (Zor Fen)", "Zor Fen", "2"},
    {"Unlock (Kel Ath)", "Kel Ath", "52"},
    {"Wall of Stone (Fen Olu)", "Fen Olu", "852"},
    {"Arch Cure (Wen Zor)", "Wen Zor", "41"},
    {"Arch Protection (Vor Ris)", "Vor Ris", "741"},
    {"Curse (Dra Tay)", "Dra Tay", "2741"},
    {"Fire Field (Tay Kel)", "Tay Kel", "52"},
    {"Greater Heal (Cyr Mor)", "Cyr Mor", "852"},
    {"Lightning (Olu Cyr)", "Olu Cyr", "3852"},
    {"Mana Drain (Sul Fen)", "Sul Fen", "63"},
    {"Recall (Bel Ath)", "Bel Ath", "163"},
    {"Blade Spirits (Ris Dra Olu)", "Ris Dra Olu", "5274"},
    {"Dispel Field (Mor Zor Isk)", "Mor Zor Isk", "85"},
    {"Incognito (Ath Ris Tay)", "Ath Ris Tay", "385"},
    {"Magic Reflection (Tam Tay Ath)", "Tam Tay Ath", "6385"},
    {"Mind Blast (Isk Kel Vor)", "Isk Kel Vor", "16"},
    {"Paralyze (Zor Mor Ris)", "Zor Mor Ris", "416"},
    {"Poison Field (Kel Cyr Fen)", "Kel Cyr Fen", "7416"},
    {"Summ. Creature (Fen Fen Sul)", "Fen Fen Sul", "27"},
    {"Dispel (Wen Bel Ath)", "Wen Bel Ath", "638"},
    {"Energy Bolt (Vor Dra Vor)", "Vor Dra Vor", "1638"},
    {"Explosion (Dra Zor Ris)", "Dra Zor Ris", "41"},
    {"Invisibility (Tay Ris Fen)", "Tay Ris Fen", "741"},
    {"Mark (Cyr Tay Sul)", "Cyr Tay Sul", "2741"},
    {"Mass Curse (Olu Kel Zor)", "Olu Kel Zor", "52"},
    {"Paralyze Field (Sul Mor Cyr)", "Sul Mor Cyr", "852"},
    {"Reveal (Bel Cyr Tam)", "Bel Cyr Tam", "3852"},
    {"Chain Lightning (Ris Isk Fen)", "Ris Isk Fen", "741"},
    {"Energy Field (Mor Bel Sul)", "Mor Bel Sul", "2741"},
    {"Flame Strike (Ath Dra Zor)", "Ath Dra Zor", "52741"},
    {"Gate Travel (Tam Zor Cyr)", "Tam Zor Cyr", "852"},
    {"Mana Vampire (Isk Ris Tam)", "Isk Ris Tam", "3852"},
    {"Mass Dispel (Zor Tay Dra)", "Zor Tay Dra", "63852"},
    {"Meteor Swarm (Kel Kel Mor)", "Kel Kel Mor", "163"},
    {"Polymorph (Fen Mor Wen)", "Fen Mor Wen", "4163"},
    {"Earthquake (Wen Vor Cyr)", "Wen Vor Cyr", "85274"},
    {"Energy Vortex (Vor Isk Tam)", "Vor Isk Tam", "385"},
    {"Resurrection (Dra Bel Dra)", "Dra Bel Dra", "6385"},
    {"Air Elemental (Tay Dra Mor)", "Tay Dra Mor", "16385"},
    {"Summon Daemon (Cyr Zor Wen)", "Cyr Zor Wen", "416"},
    {"Earth Elemental (Olu Ris Bel)", "Olu Ris Bel", "7416"},
    {"Fire Elemental (Sul Tay Kel)", "Sul Tay Kel", "27416"},
    {"Water Elemental (Bel Kel Olu)", "Bel Kel Olu", "527"},
};

const char* const kCircles[8] = {"First Circle", "Second Circle", "Third Circle", "Fourth Circle",
                                 "Fifth Circle", "Sixth Circle",  "Seventh Circle", "Eighth Circle"};
// Position 0 answers to the digit '1': the reagents "41" of Create Food read as Dusk Pearl and Ash
// Moss.
const char* const kReagents[8] = {"Ash Moss", "Bloodroot", "Cinder Salt", "Dusk Pearl",
                                  "Ember Cap", "Frost Lily", "Grave Silk", "Hollow Reed"};
}  // namespace

// The pointer leads into the constant table, so it stays valid for the whole run and must not be
// freed.
const SpellEntry* SpellAt(int index) { return index >= 0 && index < kSpellCount ? &kSpells[index] : nullptr; }

std::string SpellName(int index) {
    const SpellEntry* e = SpellAt(index);
    if (!e) return {};
    // Space and bracket are searched together, so spaces inside a name survive: "Wall of Stone
    // (Fen Olu)" is cut to its first 13 characters. A text without a bracket is returned whole.
    const char* end = std::strstr(e->displayText, " (");
    return end ? std::string(e->displayText, size_t(end - e->displayText)) : std::string(e->displayText);
}

const char* CircleName(int circle) { return circle >= 0 && circle < 8 ? kCircles[circle] : "Bad Circle"; }

const char* ReagentName(char code) { return code >= '1' && code <= '8' ? kReagents[code - '1'] : "Bad reagent"; }
