#pragma once

class CDynamicObj;

// Non-zero when a worn layer is covered by another and not drawn: layers 3 and 4 under
// layer 24, layer 11 under a hood (graphic 8270) on layer 22, layers 13 and 19 under anything
// on layer 22. layers is a mobile's 30-entry table.
int IsEquipmentLayerHidden(int layer, CDynamicObj* const* layers);
