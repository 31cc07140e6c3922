#pragma once
#include <cstdint>

#include "GumpArtWriter.h"

namespace datagen {

// The strips around the game area: 2700 repeated along the top and bottom, 2701 down the
// sides. Each piece is two-toned (a dark and a light half along its length) so that a picture
// shows where the copies join.
namespace edges {
constexpr int kHorizontalArt = 2700, kVerticalArt = 2701;
constexpr int kLength = 40, kThickness = 6;
constexpr uint16_t kDark = 0x2108, kLight = 0x4A52; // 5-5-5 greys
} // namespace edges
void AddGameAreaEdgeArt(GumpArtWriter& g);

} // namespace datagen
