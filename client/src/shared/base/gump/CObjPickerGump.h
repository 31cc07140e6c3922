#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gump/CGump.h"
#include "gump/ClickSequence.h"

class CButtonGump;
class CInputControlGump;

// The server's item menu (0x7C whose first entry has a graphic): the items' pictures in their
// hues in a strip that scrolls sideways one item at a time, the name of the item under the
// pointer below it. A double click on an item chooses it; the window answers 0x7D when it
// closes (index 0, graphic 0 and hue 0 when nothing was chosen).
class CObjPickerGump : public CGump {
public:
    static constexpr int kArt = 2320;
    static constexpr int kMaxTitle = 79;
    static constexpr int kNoArtWidth = 44;
    static constexpr ClipRect kStrip = {40, 47, 257, 91};  // edges included

    CObjPickerGump(int x, int y, const char* title, uint32_t serial, uint16_t menuId, int count,
                   const uint16_t* graphics, const uint16_t* hues, const char* const* names);
    ~CObjPickerGump() override;

    void DrawItems();
    void ScrollLeft();
    void ScrollRight();
    // The entry under x (gump coordinates) from firstShown, -1 for none; noArtWidth is the width
    // counted for an entry that has no picture.
    int ItemAt(int x, int noArtWidth) const;
    // The width of an entry's picture (its own art or the placeholder art), 0 with neither.
    int ItemWidth(int index) const;

    void Update() override;
    void OnMouseOver(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override { ReleaseCaptureAndDelete(x, y); }
    void OnDrag(int x, int y) override;
    void OnMouseTick() override;

    ClickSequence click;
    int32_t animating = 0;
    uint32_t menuSerial = 0;
    int32_t entryCount = 0;
    int32_t firstShown = 0;
    int32_t scrollOffset = 0;
    int32_t scrollStep = 0;
    int32_t movingLeft = 0;
    int32_t hoverIndex = -1;
    int32_t chosenIndex = 0;  // 1-based, 0 none
    uint16_t menuId = 0;
    std::vector<uint16_t> graphics;
    std::vector<uint16_t> hues;
    std::string title;
    std::vector<std::string> names;
    CInputControlGump* nameField = nullptr;
    CButtonGump* leftArrow = nullptr;
    CButtonGump* rightArrow = nullptr;
    int stripRedraws = 0;  // diagnostics
};
