/*
 * Checks fixed pairs of layers in the worn table; without a table, no layer counts as hidden.
 */
#include "windows/IsEquipmentLayerHidden.h"

#include "world/CObj.h"

int IsEquipmentLayerHidden(int layer, CDynamicObj* const* layers) {
    if (!layers) return 0;
    if ((layer == 3 || layer == 4) && layers[24]) return 1;
    if (layer == 11 && layers[22] && layers[22]->graphic == 8270) return 1;
    if ((layer == 13 || layer == 19) && layers[22]) return 1;
    return 0;
}
