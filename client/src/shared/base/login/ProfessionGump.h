#pragma once
#include <cstdint>
#include <vector>

#include "gump/CGump.h"
#include "gump/CInputControlGump.h"
#include "gump/CScrollChoiceGump.h"
#include "gump/CSliderListener.h"
#include "login/ProfessionFile.h"

class CSimpleButtonGump;
class HTMLBox;
class CSliderGroup;
class CSliderGump;
class ProfessionGump;

// Set while the advanced entry of the profession screen is chosen (the city map reads it).
extern uint8_t advancedChosen;

// Whether a skill may be picked for a new character (not stealth, remove trap or necromancy).
bool IsSkillAllowedAtCreation(int skillId);

// A profession or category on the screen: the frame art with the picture on it.
class CProfessionButton : public CGump {
public:
    CProfessionButton(ProfessionGump* owner, int record, int x, int y);
    void Repaint();
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    bool IsClosedByCloseAll() const override { return false; }
    ProfessionGump* owner;
    int record;  // -1: the advanced entry
    uint8_t pressed = 0;
};

// The list of the skills a new character may start with, in name order.
class CSkillChoiceList : public CScrollChoiceGump {
public:
    explicit CSkillChoiceList(ProfessionGump* owner);
    void ChooseAt(int x, int y) override;
    bool HitTest(int x, int y) override { return visible && CScrollChoiceGump::HitTest(x, y); }
    void OnRButtonUp(int, int) override;
    ProfessionGump* screen;
    int field = 0;      // the skill field it fills (0-2)
    int chosenRow = -1;
};

// A "Click here" field that opens the skill list.
class CSkillPickerField : public CFramedInputControlGump {
public:
    CSkillPickerField(ProfessionGump* owner, int type, int x, int y);
    void OnLButtonUp(int x, int y) override;
    ProfessionGump* screen;
    int type;
};

// The first screen of a new character: a tree of categories and professions from prof.txt, and
// the advanced entry with free stats and skills on sliders of fixed sums.
class ProfessionGump : public CGump, public CSliderListener {
public:
    ProfessionGump();
    ~ProfessionGump() override;

    void OnProfessionButton(CProfessionButton* button);
    void OnSliderChanged(int32_t type) override;
    void ShowLevel(int record);
    void ShowDescription();
    void Redraw();
    void StoreChoices();
    void DeleteButtons();
    // The description text for the current page (the box's contents).
    std::string DescriptionText() const;

    bool HitTest(int, int) override { return visible != 0; }
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    bool IsClosedByCloseAll() const override { return false; }
    bool IsGameAreaRelative() const override { return true; }

    void OnForward();
    void OnBack();

    HTMLBox* descriptionBox = nullptr;
    CSkillChoiceList* skillList = nullptr;
    CSimpleButtonGump* levelUpButton = nullptr;
    CSkillPickerField* skillField[3] = {};
    CSliderGroup* statGroup = nullptr;
    CSliderGump* statSlider[3] = {};
    CSliderGroup* skillGroup = nullptr;
    CSliderGump* skillSlider[3] = {};
    int chosenSkill[3] = {0, 0, 0};
    int current = -1, previous = -1;
    std::vector<ProfessionRecord> records;
    std::vector<CProfessionButton*> buttons;
    uint8_t slidersShown = 0;

private:
    void AddButton(int record, int k);
    void ShowSliders(bool on, bool fields);
};
