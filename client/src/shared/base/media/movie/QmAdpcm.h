#pragma once
#include <cstddef>
#include <cstdint>

// Decoders of the movie's audio chunks into 16-bit stereo PCM (a mono source is written to both
// channels). Positions count sample frames from the start of the chunk's units, so a call can
// resume inside a chunk.

// XA-style 4-bit ADPCM, mono: units of 15 bytes, 28 samples each. Decodes `count` samples from
// the unit holding `*pos`; `data`/`dataBytes` are the units of the chunk. Stops early (without
// reading past the data) when a unit would pass its end.
void XaDecodeMono(int count, int* pos, int* newer, int* older, const uint8_t* data, size_t dataBytes, int16_t** out);
// The same for stereo units of 30 bytes, each channel with its own history.
void XaDecodeStereo(int count, int* pos, int* leftNewer, int* leftOlder, int* rightNewer, int* rightOlder,
                    const uint8_t* data, size_t dataBytes, int16_t** out);

// IMA ADPCM stereo: one frame per byte, high nibble left. The predictors and step indexes (held
// times 64) travel packed as (left | right << 16).
void ImaDecodeStereo(const uint8_t* data, int16_t* out, size_t bytes, uint32_t* predictors, uint32_t* stepIndexes);

// The standard IMA step table (89 entries).
extern const int16_t kImaStepTable[89];
