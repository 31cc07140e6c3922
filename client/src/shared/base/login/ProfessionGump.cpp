/*
 * Runs the profession choice of character creation as a tree of pages. The constructor reads the
 * records and builds the controls; a button press goes to OnProfessionButton, which removes the
 * page's buttons and lets ShowLevel build a page of entries or fill the sliders. The picture, the
 * sliders' groups, the skill fields and the skill list report to OnSliderChanged by number, and it
 * copies the choices into CApp::newCharacter through StoreChoices. The index current (-1 on the
 * first page), advancedChosen and slidersShown decide what Redraw and the description show, so
 * they must be set before either runs.
 */
#include "login/ProfessionGump.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/CApp.h"
#include "core/FileManager.h"
#include "core/MainWindow.h"
#include "core/NVReport.h"
#include "comms/HTMLBox.h"
#include "gump/CGumpManager.h"
#include "gump/CSimpleButtonGump.h"
#include "gump/CSliderGroup.h"
#include "gump/CSliderGump.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "login/CLoginSideButtons.h"
#include "login/CreationFlow.h"
#include "login/LoginPaint.h"
#include "login/LoginServices.h"
#include "login/LoginDescription.h"
#include "login/LoginTexts.h"
#include "render/SpanOps.h"
#include "render/UnicodeFont.h"
#include "render/ViewRender.h"
#include "windows/Skills.h"
#include "LanguageSection.h"

// Set by the advanced button and cleared by a new screen and by each ShowLevel. It is global, so
// it outlives the screen that set it.
uint8_t advancedChosen = 0;

namespace {

constexpr int kButtonArt = 1417;
constexpr int kAdvancedArt = 5504, kAdvancedPressedArt = 5506;
constexpr int kPictureFrameArt = 5545;
constexpr int kPictureX = 231, kPictureY = 51;
constexpr int kStatY[3] = {137, 167, 197};
constexpr int kSkillY[3] = {256, 289, 319};
constexpr int kLabelStyle = 18;
constexpr uint16_t kLabelColour = 0x1882;  // dark ink on the paper, 5-5-5

template <class T>
GumpButtonCallback Callback(void (T::*member)()) {
    return static_cast<GumpButtonCallback>(member);
}

std::u16string Widen(const std::string& s) {
    std::u16string w;
    // Going through unsigned char keeps high bytes positive: 0xE9 becomes 0x00E9, where a signed
    // char would give 0xFFE9.
    for (unsigned char c : s) w += char16_t(c);
    return w;
}

}  // namespace

bool IsSkillAllowedAtCreation(int skillId) {
    // Checked before the table is indexed. The refusal goes by name and not by number, so
    // skillNames must be loaded first.
    if (skillId < 0 || skillId >= kMaxSkills) return false;
    const char* n = skillNames[skillId];
    return strcasecmp(n, "stealth") != 0 && strcasecmp(n, "remove trap") != 0 && strcasecmp(n, "necromancy") != 0;
}

// ---- the buttons

CProfessionButton::CProfessionButton(ProfessionGump* o, int r, int px, int py)
    : CGump(px, py, nullptr, nullptr, 1, GumpArtWidth(kButtonArt), GumpArtHeight(kButtonArt)), owner(o), record(r) {
    name = "profession button";
    Repaint();
}

void CProfessionButton::Repaint() {
    BMP* bmp = loginpaint::MakeFrame(*this);
    if (!bmp) return;
    DrawGumpArt(SpanCopy, kButtonArt, 0, 0, bmp->pixels(), bmp->width, bmp->height);
    // The advanced picture serves record -1 and an index outside the list. Its pressed form is 2
    // further on, while a record's is 1 further on.
    int art = pressed ? kAdvancedPressedArt : kAdvancedArt;
    if (record >= 0 && owner && size_t(record) < owner->records.size())
        art = owner->records[size_t(record)].gump + (pressed ? 1 : 0);
    loginpaint::Art(bmp, art, 9, 8);
    // During construction there is no parent yet, and nothing on the screen to refresh.
    if (parent) DirtyRect(ScreenRect());
}

void CProfessionButton::OnLButtonDown(int, int) {
    pressed = 1;
    Repaint();
    MouseManager::SetCapture(this);
}

void CProfessionButton::OnLButtonUp(int, int) {
    pressed = 0;
    // The capture goes before the owner is called, or it would still name this button after its
    // deletion. The release counts wherever the pointer is, since the position is not looked at.
    MouseManager::SetCapture(nullptr);
    Repaint();
    // The screen deletes its buttons (this one too) when it shows the next page.
    if (owner) owner->OnProfessionButton(this);
}

// ---- the skill list and its fields

CSkillChoiceList::CSkillChoiceList(ProfessionGump* o)
    : CScrollChoiceGump(o, 3000, 120, 137, 224, 214, static_cast<CGump*>(nullptr), 0, 0), screen(o) {
    name = "skill choice list";
    font = 9;
    closeOnRightClick = 0;
    // The names are needed for the entries below; without a started file manager they are not
    // loaded here.
    if (numSkills <= 0 && FileManager::isStarted()) LoadSkillNames();
    for (int k = 0; k < numSkills && k < kMaxSkills; ++k) {
        const int skill = skillOrder[k];
        if (!skillNames[skill][0] || !IsSkillAllowedAtCreation(skill)) continue;
        // The entry's id is its row in skillOrder, not the skill number. Rows left out make gaps,
        // so an entry's position in the list differs from its id after the first one skipped.
        AddEntry(k, skillNames[skill], 0);
    }
    Redraw();
}

void CSkillChoiceList::ChooseAt(int px, int py) {
    const int index = IndexAt(px, py);
    if (index < 0) return;
    // Stored before the screen is told, because its case 10 reads chosenRow. A click beside the
    // entries returned above and leaves the list open.
    chosenRow = entries[size_t(index)].id;
    visible = 0;
    buttonDown = 0;
    MouseManager::SetCapture(nullptr);
    DirtyRect(ScreenRect());
    if (screen) screen->OnSliderChanged(10);
}

void CSkillChoiceList::OnRButtonUp(int, int) {
    MouseManager::SetCapture(nullptr);
    // Closes without a choice: chosenRow and the field's skill stay as they were.
    visible = 0;
    DirtyRect(ScreenRect());
}

CSkillPickerField::CSkillPickerField(ProfessionGump* o, int t, int px, int py)
    : CFramedInputControlGump(px, py, o, 105, 25, kInputText, 30, 1, 902, 0, 0, 0), screen(o), type(t) {
    name = "skill picker field";
    SetText("Click here");
    visible = 0;
    Redraw();
}

void CSkillPickerField::OnLButtonUp(int, int) {
    MouseManager::SetCapture(nullptr);
    // The type, 7 to 9, tells the screen which of the three fields asks for the list.
    if (screen) screen->OnSliderChanged(type);
}

// ---- the screen

ProfessionGump::ProfessionGump() : CGump(0, 0, nullptr, nullptr, 1, 640, 480) {
    name = "profession gump";
    advancedChosen = 0;
    AddLoginSideButtons(this);
    // Must be 0 before the first Redraw, which reads the sliders' values when it is set; they are
    // made only further down.
    slidersShown = 0;
    // Only through a started file manager: a screen never starts it on its own.
    if (std::FILE* f = FileManager::isStarted() ? FileManager::open("prof.txt", "r") : nullptr) {
        records = ParseProfessionFile(f);
        FileManager::close(f);
    } else {
        NVReport::error("ProfessionGump: could not open 'prof.txt'; only the advanced choice is offered.\n");
    }
    // With no file the list is empty, this does nothing, and the first page holds only the
    // advanced button.
    LinkProfessionParents(records);
    current = previous = -1;
    Redraw();
    ShowDescription();

    levelUpButton = new CSimpleButtonGump(4506, 4509, 4510, this, 0);
    levelUpButton->x = 200;
    levelUpButton->y = 356;
    CGumpManager::AddGump(levelUpButton, this, 0);
    statGroup = new CSliderGroup(65, 65, 11, this, this);
    // The start values add up to the group's 65 (44 + 11 + 10) and lie within each slider's 10 to
    // 45.
    const int statStart[3] = {44, 11, 10};
    for (int i = 0; i < 3; ++i) {
        auto* s = new CSliderGump();
        s->x = 500;
        s->y = kStatY[i];
        s->sliderId = i + 1;
        s->minValue = 10;
        s->maxValue = 45;
        CGumpManager::AddGump(s, this, 0);
        s->SetValue(statStart[i]);
        statGroup->Add(s);
        statSlider[i] = s;
    }
    skillGroup = new CSliderGroup(100, 100, 12, this, this);
    // Again the group's sum: 50 + 50 + 0 = 100.
    const int skillStart[3] = {50, 50, 0};
    for (int i = 0; i < 3; ++i) {
        auto* s = new CSliderGump();
        s->x = 500;
        s->y = kSkillY[i];
        s->sliderId = i + 4;
        s->minValue = 0;
        s->maxValue = 50;
        CGumpManager::AddGump(s, this, 0);
        s->SetValue(skillStart[i]);
        skillGroup->Add(s);
        skillSlider[i] = s;
    }
    for (int i = 0; i < 3; ++i) {
        // Types 7, 8 and 9 are the cases that OnSliderChanged turns back into field 0, 1 and 2.
        skillField[i] = new CSkillPickerField(this, 7 + i, 350, kSkillY[i]);
        CGumpManager::AddGump(skillField[i], this, 0);
    }
    skillList = new CSkillChoiceList(this);
    skillList->visible = 0;
    CGumpManager::AddGump(skillList, this, 0);
    AddLoginButton(this, 610, 445, 5540, 5541, 5542, Callback(&ProfessionGump::OnForward), 100045);
    AddLoginButton(this, 586, 445, 5537, 5538, 5539, Callback(&ProfessionGump::OnBack), 100044);
    ShowSliders(false, false);

    ShowLevel(-1);
    for (int i = 0; i < 3; ++i) {
        // newCharacter outlives the screen, so skills chosen on an earlier one are wiped here.
        CApp::newCharacter.skillIds[i] = 0;
        chosenSkill[i] = 0;
    }
}

ProfessionGump::~ProfessionGump() {
    // Only its own entry is cleared: by now the manager may already hold another screen or null.
    if (CGumpManager::professionGump == this) CGumpManager::professionGump = nullptr;
    // The groups were not handed to AddGump as the sliders were, so the screen deletes them
    // itself.
    delete statGroup;
    delete skillGroup;
    statGroup = skillGroup = nullptr;
}

void ProfessionGump::OnForward() { OnProfessionNext(this); }
void ProfessionGump::OnBack() { OnProfessionBack(); }

// The two flags are separate because a listed profession shows sliders with fixed skills, while
// the advanced choice shows the skill fields as well.
void ProfessionGump::ShowSliders(bool on, bool fields) {
    for (int i = 0; i < 3; ++i) {
        if (statSlider[i]) statSlider[i]->visible = on;
        if (skillSlider[i]) skillSlider[i]->visible = on;
        if (skillField[i]) skillField[i]->visible = fields;
    }
    slidersShown = on;
}

void ProfessionGump::DeleteButtons() {
    std::vector<CProfessionButton*> old;
    // The list is emptied before the first delete, so it does not hold a dead pointer while
    // buttons are being destroyed.
    old.swap(buttons);
    for (CProfessionButton* b : old) delete b;
}

void ProfessionGump::AddButton(int record, int k) {
    // Rows stand 79 apart: y is 100, 179, 258 and so on.
    auto* b = new CProfessionButton(this, record, 500, 100 + 79 * k);
    CGumpManager::AddGump(b, this, 0);
    buttons.push_back(b);
}

// Shows the first page for an index outside the list, a category's entries, or a profession's
// values on the sliders. It only adds buttons, so the caller must have removed the old ones, and
// it leaves current to the caller.
void ProfessionGump::ShowLevel(int record) {
    ShowSliders(false, false);
    advancedChosen = 0;
    if (record < 0 || size_t(record) >= records.size()) {
        int k = 0;
        for (size_t i = 0; i < records.size(); ++i)
            if (records[i].topLevel) AddButton(int(i), k++);
        // The advanced choice comes after the top-level records, and only on this page.
        AddButton(-1, k);
    } else if (records[size_t(record)].isCategory) {
        int k = 0;
        for (const std::string& child : records[size_t(record)].children) {
            const int c = FindProfession(records, child);
            if (c < 0) {
                char text[300];
                std::snprintf(text, sizeof text,
                              "Couldn't find Profession %s in profession.txt.  Please insure that NV is fully "
                              "installed on your computer.",
                              child.c_str());
                ShowErrorBox(text, "Profession Gump", 0);
                // Entries added before the missing one stay on the page. Redraw is skipped here,
                // but both handlers that call this redraw afterwards.
                return;
            }
            AddButton(c, k++);
        }
    } else {
        const ProfessionRecord& r = records[size_t(record)];
        ShowSliders(true, false);
        const int16_t stats[3] = {r.str, r.dex, r.intel};
        // The file's numbers are forced into the slider's range: 60 becomes 45, and a stat the
        // file leaves out is 0 and becomes 10.
        for (int i = 0; i < 3; ++i) statSlider[i]->SetValue(std::clamp(int(stats[i]), 10, 45));
        for (int i = 0; i < 3; ++i) {
            // A profession with fewer than three skills gets id -1 and value 0 for the rest, and
            // Redraw shows those without a name.
            const ProfessionRecord::Skill s = size_t(i) < r.skills.size() ? r.skills[size_t(i)] : ProfessionRecord::Skill{};
            skillSlider[i]->SetValue(std::clamp(int(s.value), 0, 50));
            chosenSkill[i] = s.id;
        }
    }
    Redraw();
}

void ProfessionGump::OnProfessionButton(CProfessionButton* button) {
    if (!button) return;
    // Copied first, because DeleteButtons destroys the button this came from.
    const int record = button->record;
    if (record >= 0) {
        DeleteButtons();
        ShowLevel(record);
        if (current != record) previous = current;
        current = record;
    } else {
        // The advanced button exists only on the first page, where current is -1; that lets
        // DescriptionText and the picture fall through to the advanced choice.
        advancedChosen = 1;
        DeleteButtons();
        ShowSliders(true, true);
        for (int& s : chosenSkill) s = 0;
        for (CSkillPickerField* f : skillField) {
            f->SetText("Click here");
            f->Redraw();
        }
        delete descriptionBox;
        // Cleared because ShowDescription hands this pointer to ReplaceDescriptionBox, which must
        // not get the deleted box.
        descriptionBox = nullptr;
        Redraw();
    }
    ShowDescription();
    Redraw();
}

// Takes the messages of the screen's controls: 0 the picture, 7 to 9 the skill fields, 10 the
// skill list, 11 and 12 the slider groups. Whatever the number, the choices are stored and the
// screen is redrawn at the end.
void ProfessionGump::OnSliderChanged(int32_t type) {
    switch (type) {
    case 0:
        // One level up: from a profession to its category, from a top-level record to -1. From the
        // advanced choice current is already -1, and ShowLevel clears advancedChosen.
        if (current >= 0) current = records[size_t(current)].parent;
        DeleteButtons();
        ShowLevel(current);
        ShowDescription();
        break;
    case 7:
    case 8:
    case 9:
        if (skillList) {
            // Remembered so that the later message 10 knows which field to fill.
            skillList->field = type - 7;
            skillList->visible = 1;
            skillList->BringToFront(1);
            DirtyRect(skillList->ScreenRect());
        }
        break;
    case 10:
        if (skillList && skillList->chosenRow >= 0 && skillList->chosenRow < kMaxSkills) {
            // The list gives a row; skillOrder turns it into the skill number that is stored.
            const int skill = skillOrder[skillList->chosenRow];
            const int f = std::clamp(skillList->field, 0, 2);
            chosenSkill[f] = skill;
            skillField[f]->SetText(skillNames[skill]);
            skillField[f]->Redraw();
        }
        break;
    default: break;  // 11, 12: the group has kept its sum
    }
    StoreChoices();
    Redraw();
}

void ProfessionGump::StoreChoices() {
    CharacterCreation& c = CApp::newCharacter;
    for (int i = 0; i < 3; ++i) {
        // The value is narrowed to a byte, so a skill id of -1 is stored as 255.
        c.skillIds[i] = uint8_t(chosenSkill[i]);
        c.skillValues[i] = uint8_t(skillSlider[i] ? skillSlider[i]->value : 0);
        // A stat is at least 10, also when its slider does not exist.
        c.stats[i] = uint8_t(std::max(10, statSlider[i] ? statSlider[i]->value : 10));
    }
}

std::string ProfessionGump::DescriptionText() const {
    // n is the name's string number: desc + 1 for a record, 0 for the advanced choice, -1 when
    // nothing is chosen yet.
    const int n = current >= 0 ? records[size_t(current)].desc + 1 : advancedChosen ? 0 : -1;
    const LanguageSection* s = LoginSection("professn");
    if (!s) return {};
    // The section holds the names, an empty string at e, the general text at e + 1 and then one
    // description for each name. With e 10 and desc 3, n is 4: the name is string 4 and its
    // description string 16.
    int e = 0;
    const int count = s->getStringCount();
    while (e < count && !SectionString(s, e).empty()) ++e;
    if (n == -1) return SectionString(s, e + 1);
    return SectionString(s, n) + "\n" + SectionString(s, e + n + 2);
}

void ProfessionGump::ShowDescription() {
    // Read-only plain text on the alternative frame.
    descriptionBox = ReplaceDescriptionBox(this, descriptionBox, HBF_READ_ONLY | HBF_PLAIN_TEXT | HBF_ALT_FRAME, 120,
                                           137, 219, 214, DescriptionText());
    // The skill list, when open, stays above the text.
    if (skillList && skillList->visible) skillList->BringToFront(1);
}

// Repaints the whole frame from the back to the front: paper and frame, slider names and values,
// button labels, then the picture. The labels belong to this bitmap and not to the buttons, so a
// change of buttons needs a Redraw.
void ProfessionGump::Redraw() {
    BMP* bmp = loginpaint::MakeFrame(*this);
    if (!bmp) return;
    loginpaint::NinePiece(bmp, 2600, 80, 80, 546, 352);
    DrawGumpArt(SpanCopy, 1419, 145, 57, bmp->pixels(), bmp->width, bmp->height);
    loginpaint::Art(bmp, kButtonArt, 222, 44);
    if (slidersShown) {
        const char* statNames[3] = {"Strength", "Dexterity", "Intelligence"};
        char value[16];
        for (int i = 0; i < 3; ++i) {
            loginpaint::Text(bmp, 1, 1, statNames[i], 360, 146 + 30 * i, 100);
            std::snprintf(value, sizeof value, "%d", statSlider[i]->value);
            loginpaint::Text(bmp, 1, 1, value, 460, 146 + 30 * i, 40);
        }
        const int skillTextY[3] = {270, 303, 333};
        for (int i = 0; i < 3; ++i) {
            const int s = chosenSkill[i];
            // An id outside the table, such as -1 for a missing skill, draws an empty name.
            loginpaint::Text(bmp, 1, 1, s >= 0 && s < kMaxSkills ? skillNames[s] : "", 360, skillTextY[i], 80);
            std::snprintf(value, sizeof value, "%d", skillSlider[i]->value);
            loginpaint::Text(bmp, 1, 1, value, 460, skillTextY[i], 40);
        }
    }
    const LanguageSection* names = LoginSection("professn");
    const ClipRect clip{0, 0, bmp->width, bmp->height};
    // Without the language section the loop runs over an empty list, and no labels are drawn.
    for (const CProfessionButton* b : names ? buttons : std::vector<CProfessionButton*>{}) {
        const int n = b->record >= 0 ? records[size_t(b->record)].desc + 1 : 0;
        const std::u16string label = Widen(SectionString(names, n));
        const auto* text = reinterpret_cast<const uint16_t*>(label.c_str());
        // Set before measuring, so that the measured height is that of the text as drawn.
        UnicodeSetStyle(kLabelStyle);
        int widest = 0, h = 0, base = 0;
        UnicodeCalcInfoWrap(text, 145, &widest, &h, &base);
        // The label takes the 145 pixels left of the button, 355 to 500 for a button at 500, and
        // is centred on a height of 85: text 30 high starts 27 down.
        UnicodeDrawStringWrap(bmp->pixels(), 145, bmp->width, text, b->x - 145, b->y + (85 - h) / 2, kLabelColour,
                              clip, 0);
        // Kept for this screen only: other windows' Unicode text stays in its own style.
        UnicodeSetStyle(0);
    }
    const int picture = current >= 0 ? records[size_t(current)].gump : kAdvancedArt;
    loginpaint::Art(bmp, picture, kPictureX, kPictureY);
    DirtyRect(ScreenRect());
}

void ProfessionGump::OnLButtonDown(int px, int py) {
    int w = 0, h = 0;
    GetGumpArtSize(kPictureFrameArt, &w, &h);
    // A press inside the picture's frame goes one level up; the right and bottom edges are not
    // part of it.
    if (px >= kPictureX && py >= kPictureY && px < kPictureX + w && py < kPictureY + h) OnSliderChanged(0);
}

void ProfessionGump::OnLButtonUp(int, int) { MouseManager::SetCapture(nullptr); }
