#pragma once
#include <cstdint>

#include "ArtWriter.h"
#include "IndexedFileWriter.h"

namespace datagen {

// The cursor art (art ids 24659 .. 24697): the war set from 24659 and the peace set from 24682,
// each direction arrows 0-7, then the unused 16, the normal pointer (two arts), 18, the target,
// the busy cursor, 21 and 22. Row 0 and column 0 carry the hot-spot marker (colour 992) at the
// hot spot's column and row; the picture itself starts at (1, 1) and shows the hot point in
// kCursorHotColour.
namespace cursors {
constexpr int kFirstArt = 24659;
constexpr int kArtCount = 39;
constexpr int kPeaceArt = 24682;
constexpr uint16_t kMarker = 992;
constexpr uint16_t kCursorHotColour = 0x7C1F;  // magenta
constexpr int kSide = 26;  // art width and height: a 24 x 24 picture inside the marker edges
} // namespace cursors

// The art of cursor art index i (0 .. 38), with its hot spot (in art coordinates).
Picture DrawCursorArt(int index, int* hotX, int* hotY);
void AddCursorArt(IndexedFileWriter& art);

} // namespace datagen
