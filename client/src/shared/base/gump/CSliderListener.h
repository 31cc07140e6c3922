#pragma once
#include <cstdint>

// What simple buttons, sliders and slider groups report to their owner: the id of the control
// that changed.
class CSliderListener {
public:
    virtual ~CSliderListener() = default;
    virtual void OnSliderChanged(int32_t id) = 0;
};
