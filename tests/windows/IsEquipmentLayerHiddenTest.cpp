// Which worn layers another layer covers.
#include <gtest/gtest.h>

#include "windows/IsEquipmentLayerHidden.h"
#include "world/CMobile.h"

// Hands hand-filled layer arrays to IsEquipmentLayerHidden, one covering item at a time, and
// checks both the layers that item covers and one it leaves alone.
TEST(IsEquipmentLayerHiddenTest, CoveringLayers) {
    CDynamicObj cloak(0x40000001u, 100, 0), hood(0x40000002u, 8270, 0), mask(0x40000003u, 8271, 0);
    CDynamicObj* layers[kEquipmentLayers] = {};
    for (int l = 0; l < kEquipmentLayers; ++l) EXPECT_EQ(IsEquipmentLayerHidden(l, layers), 0) << l;
    layers[24] = &cloak;
    EXPECT_NE(IsEquipmentLayerHidden(3, layers), 0);
    EXPECT_NE(IsEquipmentLayerHidden(4, layers), 0);
    EXPECT_EQ(IsEquipmentLayerHidden(5, layers), 0);
    // Layer 24 is emptied first, so the answers below come from the item on 22 alone.
    layers[24] = nullptr;
    layers[22] = &mask; // any item on 22 covers 13 and 19, only the hood covers 11
    EXPECT_NE(IsEquipmentLayerHidden(13, layers), 0);
    EXPECT_NE(IsEquipmentLayerHidden(19, layers), 0);
    EXPECT_EQ(IsEquipmentLayerHidden(11, layers), 0);
    layers[22] = &hood;
    EXPECT_NE(IsEquipmentLayerHidden(11, layers), 0);
    EXPECT_EQ(IsEquipmentLayerHidden(16, layers), 0);
    // A null array counts as nothing worn.
    EXPECT_EQ(IsEquipmentLayerHidden(3, nullptr), 0);
}
