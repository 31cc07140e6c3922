/*
 * Builds a small dialog that renames or deletes one skill group. The constructor draws the frame
 * and labels once into a bitmap, then adds a text field holding the current name and three
 * buttons. Rename and the Enter key share one path; Delete goes through the skill window when it
 * is open. Both change the shared group tables, save them and then delete the dialog, so callers
 * must not use it after either handler.
 */
#include "windows/CEditGroupGump.h"

#include <cstdio>
#include <cstring>

#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "gump/CToggleControlGump.h"
#include "gump/DialogMoving.h"
#include "gump/GumpArt.h"
#include "render/FontManager.h"
#include "render/GraphicManager.h"
#include "windows/CSkillGump.h"
#include "windows/Skills.h"

namespace {
CSkillGump* OpenSkillGump() { return static_cast<CSkillGump*>(CGumpManager::skillGump); }
}  // namespace

CEditGroupGump::CEditGroupGump(int g)
    : CGump(GraphicManager::getGameplayWindowCenterX() - kWidth / 2, GraphicManager::getGameplayWindowCenterY() - kHeight / 2,
            nullptr, nullptr, 1, kWidth, kHeight),
      group(g) {
    name = "EditGroup gump";
    BMP* bmp = frames[0].pBMP = CreateBMP(kWidth, kHeight);
    if (bmp) {
        DrawResizePic(5100, bmp, 1);
        const ClipRect all{0, 0, kWidth, kHeight};
        const struct {
            const char* text;
            int x, y;
        } labels[] = {{"Group Name:", 20, 20}, {"Rename", 16, kHeight - 50}, {"Delete", 84, kHeight - 50},
                      {"Cancel", 140, kHeight - 50}};
        // Labels are drawn into the bitmap, not added as child gumps, so they cannot be clicked;
        // the buttons below them take the clicks.
        for (const auto& l : labels)
            FontManager::DrawStringBufLine(l.x, l.y, 1, 902, l.text, bmp->pixels(), bmp->width, all);
    }
    field = new CInputControlGump(CInputControlGump::SizedByArt{}, 20, 28, this, 5210, 5210, kInputText, 12, 1, 902, 1,
                                  0, 160);
    CGumpManager::AddGump(field, this, 0);
    // An index outside the table leaves the field empty, and the cursor then goes to the end of
    // whatever text there is.
    if (group >= 0 && group < numSkillGroups) field->SetText(skillGroupNames[group]);
    field->cursor = field->TextLength();
    field->Redraw();
    const int buttonY = kHeight - 40;
    CGumpManager::AddGump(new CButtonGump(20, buttonY, this, 0, 0, ButtonCallback(&CEditGroupGump::OnEditGroupOk), 5050, 5051, 0), this, 0);
    CGumpManager::AddGump(
        new CButtonGump(84, buttonY, this, 0, 0, ButtonCallback(&CEditGroupGump::OnEditGroupDelete), 5052, 5053, 0), this, 0);
    CGumpManager::AddGump(new CButtonGump(144, buttonY, this, 0, 0, &CGump::CloseSelf, 5052, 5053, 0), this, 0);
}

void CEditGroupGump::TakeFocus() { CGumpManager::SetFocus(field); }

void CEditGroupGump::OnEditGroupOk() {
    // Group 0 and an empty name are left unchanged, and nothing is saved; the dialog closes all
    // the same.
    if (field && field->text[0] && group > 0 && group < numSkillGroups) {
        SetSkillGroupName(group, field->text);
        if (CSkillGump* open = OpenSkillGump()) open->Redraw(-1);
        SaveSkillGroups();
    }
    delete this;
}

void CEditGroupGump::OnEditGroupDelete() {
    // An open skill window does the deletion itself so its display can follow the tables; with
    // none open, the tables are changed directly.
    if (CSkillGump* open = OpenSkillGump()) open->DeleteGroup(group, false);
    else DeleteSkillGroupTables(group);
    SaveSkillGroups();
    delete this;
}

void CEditGroupGump::Draw(const ClipRect& dirty) {
    if (!visible) return;
    CToggleControlGump::DrawBitmap(*this, dirty);
    // Runs from the last child to the first, so the first child is painted on top.
    for (CGump* c = lastChild; c; c = c->prev) c->Draw(dirty);
}

bool CEditGroupGump::HitTest(int px, int py) { return px >= 0 && py >= 0 && px < width && py < height; }

void CEditGroupGump::OnLButtonDown(int px, int py) { DialogPress(this, moving, px, py, true); }
void CEditGroupGump::OnLButtonUp(int, int) { DialogRelease(moving); }
void CEditGroupGump::OnDrag(int px, int py) { DialogDrag(this, moving, px, py); }
