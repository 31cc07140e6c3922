/*
 * Paints one two-toned pattern into a flat and an upright pixel buffer and stores both as gump
 * pictures. One loop fills them with row and column swapped, so the two pieces stay transposes of
 * each other.
 */
#include "GameAreaEdgeArt.h"

#include <vector>

namespace datagen {

void AddGameAreaEdgeArt(GumpArtWriter& g) {
    using namespace edges;
    std::vector<uint16_t> across(size_t(kLength) * kThickness), down(size_t(kThickness) * kLength);
    for (int along = 0; along < kLength; ++along)
        for (int t = 0; t < kThickness; ++t) {
            const uint16_t c = along < kLength / 2 ? kDark : kLight;
            across[size_t(t) * kLength + along] = c;
            down[size_t(along) * kThickness + t] = c;
        }
    g.setImage(kHorizontalArt, kLength, kThickness, across);
    g.setImage(kVerticalArt, kThickness, kLength, down);
}

} // namespace datagen
