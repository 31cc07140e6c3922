#pragma once
#include <cstdint>

struct VerdataHueEntry;

// One hue: 32 colours from dark to light, the range of the table it came from and its name.
// 88 bytes, the layout of a record of hues.mul.
struct HueEntry {
    uint16_t colors[32];
    uint16_t tableStart;
    uint16_t tableEnd;
    char name[20]; // not necessarily terminated
};
static_assert(sizeof(HueEntry) == 88, "a hue entry is one record of hues.mul");

// Holds the hue table: entry k is the k-th record of hues.mul, corrected so that no colour is
// transparent.
class HueManager {
public:
    static constexpr int kHueCount = 3000;
    static constexpr int kEntriesPerBlock = 8;
    static constexpr int kBlockHeader = 4;
    static constexpr int kRecordSize = 88;
    static constexpr int kFileSize = (kHueCount / kEntriesPerBlock) * (kBlockHeader + kEntriesPerBlock * kRecordSize);

    // Reads hues.mul through the FileManager and registers the verdata hue patch handler.
    static void startup();
    // Unregisters the patch handler (the table stays as it is).
    static void shutdown();

    // Fills the table from the bytes of a hues.mul (a short file leaves the missing entries 0,
    // which the correction turns into 1); then corrects every colour. Returns the number of
    // whole entries read.
    static int LoadFromMemory(const uint8_t* data, int64_t size);
    // Every colour that is 0 or above 0x7FFF becomes 1, so a hued pixel is never transparent.
    static void CorrectColors();
    // A verdata patch: replaces the 8 entries of the group (colours as stored, uncorrected).
    static void ApplyHuePatch(int group, const VerdataHueEntry (&entries)[8]);

    static inline HueEntry hueTable[kHueCount] = {};
    static inline int started = 0;
};

// A configuration colour: "#rrggbb" (hexadecimal), "-n" (a hue number, returned unchanged) or
// a decimal 0xRRGGBB; the result is the 15-bit 5-5-5 colour for the first and the last.
int ParseColor(const char* text);
