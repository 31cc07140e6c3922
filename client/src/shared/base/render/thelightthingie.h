#pragma once
#include <cstddef>
#include <cstdint>

class CMMF;

// One light shape of light.mul: width x height bytes, row by row, each the amount (0..31) by
// which the light lifts the darkness at that pixel.
struct LightShape {
    const uint8_t* values = nullptr;
    int width = 0;
    int height = 0;
};

// A lightidx.mul record (12 bytes, little-endian).
struct LightIdxEntry {
    int32_t offset;
    int32_t length;
    uint16_t width;
    uint16_t height;
};

constexpr int kLightShapeCount = 100;
constexpr size_t kLightIdxEntrySize = 12;

// Reads shape `id` from the two files' bytes, checking the record, its offset, its length and
// its size against both files. False (and nothing written) for a bad or empty record.
bool ParseLightShape(const uint8_t* idx, size_t idxSize, const uint8_t* data, size_t dataSize, int id,
                     LightShape* out);

// Owns the light files: lightidx.mul and light.mul stay mapped for the whole run.
class thelightthingie {
public:
    static void startup();
    static void shutdown();
    // Shape `id` of the mapped files; false for an id of 100 or more, a missing file or a bad
    // record (reported once per id).
    static bool GetShape(int id, LightShape* out);
    // Points the shapes at bytes in memory instead of the mapped files (tests, benchmarks);
    // null clears them.
    static void SetDataForTests(const uint8_t* idx, size_t idxSize, const uint8_t* data, size_t dataSize);

    static inline int started = 0;
    static inline const uint8_t* lightIdx = nullptr;
    static inline const uint8_t* lightData = nullptr;
    static inline size_t lightIdxSize = 0;
    static inline size_t lightDataSize = 0;
};
