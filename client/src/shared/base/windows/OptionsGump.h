#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gump/CGump.h"
#include "gump/OptScrollBar.h"
#include "windows/OptionItems.h"

class CButtonGump;
class CDumbGump;
class CEditListGump;
class CHueGump;
class CInputControlGump;
class CMacro;
class CMacroListGump;
class CToggleControlGump;
class CUnicodeEditListGump;
class ColorOptionItem;

// The client configuration window (gump type 5000), built from the "options" language
// section: ten tabs of option items. The items hold the working values; nothing changes the
// running client until Apply. Its key field takes the key presses for macro keys: the main
// window hands them over through OnChildChanged after storing lastKeyCode and lastKeyData.
class OptionsGump : public CGump, public OptScrollBarOwner {
public:
    // An empty window; Build makes its items, pages and buttons (CreateOptionsGump does both).
    OptionsGump();
    ~OptionsGump() override;
    // Reads the section (its strings in order; null for a missing one) and lays the window out.
    void Build(const std::vector<const uint16_t*>& section);
    void BuildFromLanguage();

    bool IsOptionsGump() const override { return true; }
    CGump* KeyField() const override { return keyField; }
    void OnChildChanged(CGump* child) override;

    void Draw(const ClipRect& dirty) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnDrag(int x, int y) override;
    void HandleButtonPress(int id) override;
    void ScrollByLine(int down) override;
    void ScrollToThumb(int position, int range) override;

    // Redraws the window's picture: frame, tabs, the tab's texts and its items.
    void Repaint();
    void ShowTab(int k);
    void Apply();
    // A colour item asks for the hue picker (nothing while one is open).
    void OpenHuePicker(ColorOptionItem* item);
    // The picker closed with a hue, or -1 when cancelled.
    void HueChosen(int hue);
    // The page shown: the window's own page field, which the base hit test compares with its
    // children's pages.
    void SetPage(int p) {
        currentPage = p;
        page = uint8_t(p);
    }
    // Whether a child is shown on the current page (page 0 always).
    bool OnCurrentPage(const CGump* child) const { return child->page == 0 || child->page == currentPage; }
    // The item of the current tab whose band holds y, and its top; null for none.
    OptionItem* ItemAt(int y, int* top);
    // Tab k's art placement and whether a window point is on its art.
    void TabPlace(int k, int* tx, int* ty) const;
    bool PointOnTab(int k, int px, int py) const;
    int ItemsOfTab(int k) const;
    // The current tab's items as they stand from y 104 down to 400 (after the first scrollLine),
    // with each one's top and height, until the visit answers true.
    void ForEachShownItem(const std::function<bool(OptionItem*, int, int)>& visit);
    // A picture of a text wrapped at wrap (centred in it when centre), in the window's font
    // state with the font given, linked as a child on the page.
    CDumbGump* TextPicture(const uint16_t* text, int x, int y, int wrap, int font, uint16_t colour, int centre,
                           int page);

    static inline uint8_t resolutionChanged = 0;
    static constexpr int kNormalTabArt[10] = {218, 220, 222, 224, 237, 226, 228, 230, 232, 235};
    static constexpr int kShownTabArt[10] = {217, 219, 221, 223, 236, 225, 227, 229, 231, 234};

    std::vector<std::unique_ptr<OptionItem>> items;
    std::u16string tabTitles[10];
    std::u16string tabDescriptions[10];
    std::u16string restartNotice;
    int currentTab = -1;
    int currentPage = 0;
    int scrollLine = 0, lineCount = 0;
    uint8_t pressed = 0;
    OptionItem* pressedItem = nullptr;
    int pressedItemTop = 0;
    OptScrollBar* scrollBar = nullptr;
    uint8_t needsRepaint = 0;
    uint8_t built = 0;
    CHueGump* huePicker = nullptr;
    ColorOptionItem* hueItem = nullptr;
    // How often the picture was drawn again (tests, benchmarks).
    long repaints = 0;

    // The filter page (tab 9).
    CInputControlGump* pagePassword = nullptr;
    CInputControlGump* newPassword[2] = {nullptr, nullptr};
    CEditListGump* ignoreList = nullptr;
    CUnicodeEditListGump* profanityList = nullptr;
    CToggleControlGump* obscenityBox = nullptr;
    CToggleControlGump* passwordBox = nullptr;
    CButtonGump* profanitySpot = nullptr;
    CDumbGump* profanityPicture = nullptr;
    uint8_t filterPageBuilt = 0;

    // The macro page (tab 4): the working copy of the macro list and the macro edited.
    CMacro* macroCopy = nullptr;
    CMacro* currentMacro = nullptr;
    CMacroListGump* macroList = nullptr;
    CToggleControlGump* modifierBoxes[3] = {nullptr, nullptr, nullptr};  // shift, alt, ctrl
    uint8_t macroPageBuilt = 0;
    // Shows the current macro: its key's name, its modifiers and a row per action.
    void RefreshMacroPage();
    // The current macro's actions read from the rows of the action list.
    void SyncMacroFromRows();
    int MacroCount() const;

    CGump* keyField = nullptr;
    int keyChanges = 0;
    int seenKeyCode = 0;
    int seenKeyData = 0;
    // The two hue fields the hue gump writes a picked hue into.
    uint16_t hueFields[2] = {0, 0};

private:
    void BuildFilterPage();
    void BuildMacroPage();
    void RestoreFilterDefaults();
    void HandlePageButton(int id);
    void HandleMacroButton(int id);
    void ApplyFilters();
    void ApplyMacros();
    void OnPageChildChanged(CGump* child);
    GumpFrame frameTable_;
};

// The factory OpenGump's type 5000 calls: the window built from the user's "options" section.
CGump* CreateOptionsGump();
