#pragma once
#include <cstdint>

#include "gump/CGump.h"
#include "gump/CSliderListener.h"

class CSliderGump;

// The draggable thumb of a slider (gump art 216); it moves along its row only.
class CSliderThumbGump : public CGump {
public:
    explicit CSliderThumbGump(CSliderGump* slider);
    ~CSliderThumbGump() override;
    // Drag by dx: the new left edge stays within 0 .. the slider's width - 5; a change of x goes
    // to the slider as its new thumb position.
    void DragTo(int pointerX);
    // Paints art 216 into the bitmap again, every pixel copied.
    void Redraw();
    // Moves to column nx of the slider (same row), repainting the old and new places.
    void MoveToX(int nx);

    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnDrag(int x, int y) override;

    CSliderGump* slider;
    uint8_t dragging = 0;
    int dragStartX = 0;

private:
    GumpFrame frame;
};

// A horizontal slider whose thumb sets a value between minValue and maxValue; the value goes
// to the listener as OnSliderChanged (sliderId).
class CSliderGump : public CGump, public CSliderListener {
public:
    // Thumb positions span 0..96 pixels of the track.
    static constexpr int kThumbSpan = 96;
    CSliderGump();
    ~CSliderGump() override;
    // Hit on the track's non-zero pixels while the slider is shown.
    bool HitTest(int x, int y) override;
    // A press or release on the track only lets the mouse go.
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    bool IsClosedByCloseAll() const override { return false; }
    // From the thumb: its new x gives the value, then the listener hears of it.
    void OnSliderChanged(int32_t thumbX) override;
    // Sets the value (kept within the range) and moves the thumb to it.
    void SetValue(int32_t v);
    // The thumb at value x 96 / maxValue (measured from 0, not from the minimum).
    void MoveThumbToValue();
    static int32_t ValueAt(int32_t thumbX, int32_t minValue, int32_t maxValue);
    static int32_t ThumbXFor(int32_t value, int32_t maxValue);

    CSliderThumbGump* thumb = nullptr;
    int32_t sliderId = 0;
    CSliderListener* listener = nullptr;
    int32_t minValue = 0;
    int32_t maxValue = 100;
    int32_t value = 0;

private:
    GumpFrame trackFrame;
};
