#pragma once
#include <cstdint>
#include <string>

// The protocol's own constants: the login scrambler's seed and step constants, the game cipher's
// key records and feedback (IV) tables. The client and the test shard read the same table; a
// Settings value can replace any group (hex digits, see ProtocolConstants.cpp for the keys).
struct ProtocolConstants {
    static constexpr int kKeyCount = 25;
    static constexpr int kKeyBytes = 6;
    static constexpr int kFeedbackBytes = 16;

    uint16_t scramblerSeed[4]; // xored into A.lo, A.hi, B.hi, B.lo
    uint32_t scramblerStep[3]; // B's first and second step, A's step
    uint8_t keys[kKeyCount][kKeyBytes];
    uint8_t firstFeedback[kKeyCount][kFeedbackBytes]; // IV of a connection's first key
    uint8_t nextFeedback[kKeyCount][kFeedbackBytes];  // IV after a key change
};

// The built-in values.
const ProtocolConstants& DefaultProtocolConstants();
// The values in use: the built-in ones with any Settings overrides applied (read once).
const ProtocolConstants& GetProtocolConstants();
// Read the Settings again (tests, after changing the Settings file). Also makes the game
// cipher rebuild its key schedules.
void ReloadProtocolConstants();
// A counter that changes at every reload, so derived tables know when to rebuild.
unsigned ProtocolConstantsGeneration();

// Settings keys of the overrides.
extern const char* const kSettingScramblerSeed;  // 4 groups of 4 hex digits
extern const char* const kSettingScramblerStep;  // 3 groups of 8 hex digits
extern const char* const kSettingCipherKeys;     // 150 bytes as 300 hex digits
extern const char* const kSettingFirstFeedback;  // 400 bytes as 800 hex digits
extern const char* const kSettingNextFeedback;   // 400 bytes as 800 hex digits

// Parses hex digits (blanks, commas and a 0x prefix per group ignored) into exactly count bytes.
bool ParseHexBytes(const std::string& text, uint8_t* out, size_t count);
