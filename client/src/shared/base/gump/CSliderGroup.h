#pragma once
#include <cstdint>
#include <vector>

#include "gump/CSliderListener.h"

class CGump;
class CSliderGump;

// Keeps the values of its sliders at a fixed sum: when one is dragged, the first two others
// take up the difference (twice, so that what one of them could not take goes to the other),
// and a sum left below the floor is made up by the first other slider with room for it. All
// sliders of a group share one minimum and maximum.
class CSliderGroup : public CSliderListener {
public:
    CSliderGroup(int32_t total, int32_t floor, int32_t listenerId, CSliderListener* listener, CGump* owner);
    // Appends a slider and makes the group its listener.
    void Add(CSliderGump* slider);
    // Rebalances around the slider with this id, then tells the listener (listenerId).
    void OnSliderChanged(int32_t id) override;
    // The rebalancing alone; a changed slider of null (an id no slider has) leaves every slider
    // among the others.
    void Rebalance(const CSliderGump* changed);
    int32_t Sum() const;

    int32_t total;
    int32_t floor;
    int32_t listenerId;
    CSliderListener* listener;
    int32_t lastChangedId = 0;
    CGump* owner;
    std::vector<CSliderGump*> sliders;
};
