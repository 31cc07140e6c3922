/*
 * Turns a USB HID keyboard usage into a virtual-key code and a set-1 scan code, and packs such
 * codes into the data word of a key message. Letters, digits and F1 to F10 are computed from their
 * offset within a run; other keys come from a linear search of one table. Neither step keeps any
 * state. A caller maps the usage first and packs the word only if that succeeded.
 */
#include "platform/KeyMap.h"

#include "platform/Events.h"

namespace nvplatform {
namespace {
// The ext flag can be the only difference between two keys: usages 40 and 88 both give 0x0D and
// 0x1C.
struct Row {
    uint16_t usage;
    uint8_t vk;
    uint8_t scan;
    bool ext;
};
// Keys outside the letter and digit runs.
constexpr Row kRows[] = {
    {40, 0x0D, 0x1C, false}, {41, 0x1B, 0x01, false}, {42, 0x08, 0x0E, false}, {43, 0x09, 0x0F, false},
    {44, 0x20, 0x39, false}, {45, 0xBD, 0x0C, false}, {46, 0xBB, 0x0D, false}, {47, 0xDB, 0x1A, false},
    {48, 0xDD, 0x1B, false}, {49, 0xDC, 0x2B, false}, {50, 0xDC, 0x2B, false}, {51, 0xBA, 0x27, false},
    {52, 0xDE, 0x28, false}, {53, 0xC0, 0x29, false}, {54, 0xBC, 0x33, false}, {55, 0xBE, 0x34, false},
    {56, 0xBF, 0x35, false}, {57, 0x14, 0x3A, false}, {68, 0x7A, 0x57, false}, {69, 0x7B, 0x58, false},
    {70, 0x2C, 0x37, true},  {71, 0x91, 0x46, false}, {72, 0x13, 0x45, false}, {73, 0x2D, 0x52, true},
    {74, 0x24, 0x47, true},  {75, 0x21, 0x49, true},  {76, 0x2E, 0x53, true},  {77, 0x23, 0x4F, true},
    {78, 0x22, 0x51, true},  {79, 0x27, 0x4D, true},  {80, 0x25, 0x4B, true},  {81, 0x28, 0x50, true},
    {82, 0x26, 0x48, true},  {83, 0x90, 0x45, true},  {84, 0x6F, 0x35, true},  {85, 0x6A, 0x37, false},
    {86, 0x6D, 0x4A, false}, {87, 0x6B, 0x4E, false}, {88, 0x0D, 0x1C, true},  {89, 0x61, 0x4F, false},
    {90, 0x62, 0x50, false}, {91, 0x63, 0x51, false}, {92, 0x64, 0x4B, false}, {93, 0x65, 0x4C, false},
    {94, 0x66, 0x4D, false}, {95, 0x67, 0x47, false}, {96, 0x68, 0x48, false}, {97, 0x69, 0x49, false},
    {98, 0x60, 0x52, false}, {99, 0x6E, 0x53, false}, {100, 0xE2, 0x56, false}, {101, 0x5D, 0x5D, true},
    {224, 0x11, 0x1D, false}, {225, 0x10, 0x2A, false}, {226, 0x12, 0x38, false}, {227, 0x5B, 0x5B, true},
    {228, 0x11, 0x1D, true},  {229, 0x10, 0x36, false}, {230, 0x12, 0x38, true},  {231, 0x5C, 0x5C, true},
};
// Set-1 codes of A..Z.
constexpr uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                     0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
} // namespace

bool MapHidUsage(int usage, KeyCodes& out) {
    // Cleared first, so an unknown usage leaves zero codes and the runs below need not reset
    // extended.
    out = {};
    if (usage >= 4 && usage <= 29) { // A..Z
        out.vk = 'A' + (usage - 4);
        out.scan = kLetterScan[usage - 4];
        return true;
    }
    if (usage >= 30 && usage <= 39) { // 1..9, 0
        // The digit row ends with 0, so usage 39 leaves the character run; its scan code does not:
        // 0x02 + 9 = 0x0B.
        out.vk = usage == 39 ? '0' : '1' + (usage - 30);
        out.scan = 0x02 + (usage - 30);
        return true;
    }
    if (usage >= 58 && usage <= 67) { // F1..F10
        // Usage 67 gives 0x79 and 0x44. The next key, 68, breaks the scan run with 0x57, so it
        // sits in the table.
        out.vk = 0x70 + (usage - 58);
        out.scan = 0x3B + (usage - 58);
        return true;
    }
    for (const Row& r : kRows)
        if (r.usage == usage) {
            out.vk = r.vk;
            out.scan = r.scan;
            out.extended = r.ext;
            return true;
        }
    return false;
}

uint32_t MakeKeyData(const KeyCodes& k, bool down, bool repeat, bool altHeld) {
    uint32_t d = 1; // repeat count
    // The scan code fills bits 16 to 23: a first press with scan 0x1E and no flags gives
    // 0x001E0001.
    d |= (k.scan & 0xFF) << 16;
    if (k.extended) d |= kKeyDataExtendedBit;
    if (altHeld) d |= kKeyDataAltBit;
    if (!down) d |= kKeyDataRepeatBit | kKeyDataUpBit; // a release always had the key down before
    else if (repeat) d |= kKeyDataRepeatBit;
    return d;
}

} // namespace nvplatform
