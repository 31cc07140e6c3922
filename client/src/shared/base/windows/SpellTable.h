#pragma once
#include <string>

// The 64 spells the spellbook knows, by spell index 0 to 63 (spell number - 1); eight circles
// of eight spells.
struct SpellEntry {
    const char* displayText;  // "Name (words)": the part before " (" is the name in the book
    const char* words;        // the words of power on the spell's page
    const char* reagents;     // one digit '1'..'8' a reagent
};

constexpr int kSpellCount = 64;
constexpr int kSpellsPerCircle = 8;

// The entry of a spell index, null outside 0..63.
const SpellEntry* SpellAt(int index);
// The name shown in the book: the display text up to " (".
std::string SpellName(int index);
// "First Circle" .. "Eighth Circle", "Bad Circle" for any other index.
const char* CircleName(int circle);
// The reagent of a code digit, "Bad reagent" for any other character.
const char* ReagentName(char code);
