/*
 * Declares the character creation screen, which keeps its choices in plain public fields that
 * UpdatePreview turns into a picture. Each style is stored as an index and an item number that
 * must change together. The child pointers are null until the constructor sets them.
 */
#pragma once
#include <cstdint>
#include <string>

#include "gump/CGump.h"

class CButtonGump;
class CFramedInputControlGump;
class CHueControlGump;
class CInputControlGump;
class CPanelChoiceGump;

// The looks of a new character: name, sex, hair and facial hair styles, five hues, and a preview
// drawn layer by layer.
class CCharCreationGump : public CGump {
public:
    // An item of 0 stands for no hair; which of the two arts is drawn depends on the sex.
    struct Style {
        const char* name;
        int item;
        int maleArt, femaleArt;
    };
    static const Style kHair[11];
    static const Style kFacialHair[8];

    CCharCreationGump();
    ~CCharCreationGump() override;

    void ToggleGender();
    void UpdatePreview();
    std::string Name() const;
    void FocusName();

    // The whole rectangle counts, with x from 0 to width - 1 and y from 0 to height - 1. A hidden
    // screen is never hit.
    bool HitTest(int x, int y) override { return visible && x >= 0 && y >= 0 && x < width && y < height; }
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnChildChanged(CGump* child) override;
    void Update() override;
    void OnEnter() override;
    void OnEscape() override;
    void OnFieldListRequest(CGump* field) override;
    int GetTooltipId(int, int) override { return -1; }
    bool IsGameAreaRelative() const override { return true; }
    bool IsClosedByCloseAll() const override { return false; }
    bool IsCharCreationGump() const override { return true; }

    void OnForward();
    void OnBack();

    CFramedInputControlGump* hairBox = nullptr;
    CFramedInputControlGump* facialHairBox = nullptr;
    CInputControlGump* nameField = nullptr;
    CButtonGump* maleButton = nullptr;
    CButtonGump* femaleButton = nullptr;
    CHueControlGump* skinGrid = nullptr;
    CHueControlGump* hairGrid = nullptr;
    CHueControlGump* facialHairGrid = nullptr;
    CHueControlGump* shirtGrid = nullptr;
    CHueControlGump* pantsGrid = nullptr;
    CPanelChoiceGump* hairPanel = nullptr;
    CPanelChoiceGump* facialHairPanel = nullptr;
    CPanelChoiceGump* skinPanel = nullptr;
    CPanelChoiceGump* shirtPanel = nullptr;
    CPanelChoiceGump* pantsPanel = nullptr;
    CPanelChoiceGump* skirtPanel = nullptr;
    CInputControlGump* facialHairLabel = nullptr;
    // A hue of 0 leaves a layer in its own colours. The skirt uses pantsHue too.
    uint16_t skinHue = 0, hairHue = 0, facialHairHue = 0, pantsHue = 0, shirtHue = 0;
    int hairIndex = 1, facialHairIndex = 0;
    int hairItem = 8251, facialHairItem = 0;
    // Nonzero for a woman. A facial hair choice is kept meanwhile, so code that reads it must test
    // this flag.
    int female = 0;
    int previews = 0;  // how often the preview was drawn (diagnostics)

private:
    // Opens one grid and closes the other four; the pointer is used unchecked and must not be
    // null.
    void ShowGrid(CHueControlGump* grid);
    void SetFacialHairShown(bool on);
};
