#pragma once
#include <cstdint>
#include "gump/CGump.h"

// The options window. Its key field takes the key presses for macro keys: the main window hands
// them over through OnChildChanged after storing lastKeyCode and lastKeyData.
class OptionsGump : public CGump {
public:
    OptionsGump();
    bool IsOptionsGump() const override { return true; }
    CGump* KeyField() const override { return keyField; }
    void OnChildChanged(CGump* child) override;

    static inline uint8_t resolutionChanged = 0;
    CGump* keyField = nullptr;
    int keyChanges = 0;
    int seenKeyCode = 0;
    int seenKeyData = 0;
    // The two hue fields the hue gump writes a picked hue into.
    uint16_t hueFields[2] = {0, 0};
};
