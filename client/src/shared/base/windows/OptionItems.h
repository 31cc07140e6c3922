#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/Bmp.h"

class OptionsGump;

// One option item of the options window: a caption and the configuration value it shows,
// written back through the option functions only when the window applies.
class OptionItem {
public:
    virtual ~OptionItem() = default;
    // Height in pixels (the Unicode font state of the window in force).
    virtual int Measure() = 0;
    virtual void Draw(BMP* picture, int y, const ClipRect& clip) = 0;
    virtual void Apply() = 0;
    // A press (or a drag move) at x, y of the window on the item whose top is itemTop; nonzero
    // when the item wants the following drag moves.
    virtual int OnClick(int x, int y, int itemTop) = 0;
    virtual void RestoreDefault() {}

    const uint16_t* Caption() const { return reinterpret_cast<const uint16_t*>(caption.c_str()); }
    const uint16_t* Name() const { return reinterpret_cast<const uint16_t*>(name.c_str()); }

    int32_t tab = 0;
    std::u16string caption;
    std::u16string name;
    OptionsGump* owner = nullptr;
};

// The steps every item kind gives, declared once for all of them.
#define NV_OPTION_ITEM_STEPS                                          \
    int Measure() override;                                           \
    void Draw(BMP* picture, int y, const ClipRect& clip) override;    \
    void Apply() override;                                            \
    int OnClick(int x, int y, int itemTop) override;                  \
    void RestoreDefault() override

class CheckboxOptionItem : public OptionItem {
public:
    NV_OPTION_ITEM_STEPS;
    uint8_t value = 0;
};

class ColorOptionItem : public OptionItem {
public:
    NV_OPTION_ITEM_STEPS;
    // The swatch's colour as the display shows it.
    uint16_t DisplayColour() const;
    int32_t value = 0;
    uint8_t isHue = 0;
};

class RadioOptionItem : public OptionItem {
public:
    static constexpr int kMaxChoices = 12;
    NV_OPTION_ITEM_STEPS;
    // Takes the text (the first choice when it is none of them, letter case ignored).
    void Choose(const std::string& text);
    std::vector<std::u16string> choices;
    int chosen = 0;
};

class UnifontOptionItem : public OptionItem {
public:
    NV_OPTION_ITEM_STEPS;
    int32_t value = 0;
};

class SliderOptionItem : public OptionItem {
public:
    NV_OPTION_ITEM_STEPS;
    static int TrackWidth();
    int32_t value = 0, minValue = 0, maxValue = 0;
};

// Shows nothing and applies nothing; its caption may label a page the window builds itself.
class DummyOptionItem : public OptionItem {
public:
    int Measure() override { return 0; }
    void Draw(BMP*, int, const ClipRect&) override {}
    void Apply() override {}
    int OnClick(int, int, int) override { return 0; }
};

// What the "options" section gives: the items in section order, the tab texts and the notice.
struct OptionsSectionContent {
    std::vector<std::unique_ptr<OptionItem>> items;
    std::u16string tabTitles[10];
    std::u16string tabDescriptions[10];
    std::u16string restartNotice;
};

// Reads the section's strings (a null entry is a missing string) by the descriptor grammar;
// whatever parsed before a rule ends the list is kept. Items read their saved values.
OptionsSectionContent ParseOptionsSection(const std::vector<const uint16_t*>& strings, OptionsGump* owner);

// The colour of the window's texts as the display shows it: 0x0842, dark grey, for the light
// frames it is drawn for; light grey when the frame's middle (gump art 2604) is dark, so that
// the texts stay readable on any frame art.
uint16_t OptionTextColour();
// The same choice over the pixel (x, y) of an art: for texts that stand on another piece of
// the frame than its middle.
uint16_t OptionTextColourOver(int art, int x, int y);

// The Unicode font state of the window's texts (font 0, space width 6, no anti-aliasing) for
// the life of the object; the previous state comes back after.
class OptionFontState {
public:
    explicit OptionFontState(int font = 0);
    ~OptionFontState();
    OptionFontState(const OptionFontState&) = delete;
    OptionFontState& operator=(const OptionFontState&) = delete;

private:
    int font_, space_, antiAlias_;
};

// The caption's height wrapped at width, in the current Unicode font state.
int WrappedTextHeight(const uint16_t* text, int width);
