/*
 * Builds the screen where a new character's looks are chosen and paints the result as a stack of
 * art layers. The constructor makes the child gumps, takes the first hues from the grids and ends
 * in UpdatePreview. After that a press on a colour panel reaches OnChildChanged, which opens the
 * matching grid; a pick in a grid or a style list arrives by the same method, which stores it and
 * repaints. The sex flag decides which art, styles and panels are in use. UpdatePreview writes to
 * both style boxes, so it must not run before they exist.
 */
#include "login/CCharCreationGump.h"

#include <algorithm>

#include "core/CApp.h"
#include "gump/CButtonGump.h"
#include "gump/CDropDownListGump.h"
#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "gump/CPanelChoiceGump.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "login/CLoginSideButtons.h"
#include "login/CreationFlow.h"
#include "login/LoginPaint.h"
#include "render/CHueGump.h"
#include "render/HueManager.h"
#include "render/SpanOps.h"
#include "render/ViewRender.h"

// The position in the table is also the row id in the drop-down list and the value of hairBox, so
// the order matters. Row 10, Buns, is for women alone.
const CCharCreationGump::Style CCharCreationGump::kHair[11] = {
    {"NONE", 0, 0, 0},           {"Short", 8251, 1875, 1847},    {"Long", 8252, 1876, 1842},
    {"Pony Tail", 8253, 1879, 1845}, {"Mohawk", 8260, 1877, 1843}, {"Pageboy", 8261, 1871, 1844},
    {"Topknot", 8266, 1874, 1840}, {"Curly", 8263, 1873, 1839},    {"Receding", 8264, 1880, 1846},
    {"2 Tails", 8265, 1870, 1836}, {"Buns", 8262, 1841, 1841}};
// femaleArt stays 0 here because UpdatePreview draws facial hair for men alone and reads maleArt.
const CCharCreationGump::Style CCharCreationGump::kFacialHair[8] = {
    {"NONE", 0, 0, 0},          {"Goatee", 8256, 1881, 0},      {"Long beard", 8254, 1883, 0},
    {"Short beard", 8255, 1885, 0}, {"Moustache", 8257, 1884, 0}, {"Short beard/moustache", 8267, 1886, 0},
    {"Long beard/moustache", 8268, 1882, 0}, {"Vandyke", 8269, 1887, 0}};

namespace {

// All layers of the figure are drawn at this one point, so the arts line up without offsets of
// their own.
constexpr int kPreviewX = 238, kPreviewY = 98;

// Buttons take callbacks of one common type. The cast checks nothing at run time, so the callback
// must be called on an object that really is a T.
template <class T>
GumpButtonCallback Callback(void (T::*member)()) {
    return static_cast<GumpButtonCallback>(member);
}

CInputControlGump* Label(CGump* owner, int x, int y, const char* text, int tooltip) {
    auto* l = new CInputControlGump(x, y, owner, 160, 30, kInputText, 40, 9, 1153, 0, 0, 0);
    l->noArt = 1;
    l->tooltipId = tooltip;
    l->SetText(text);
    l->Redraw();
    CGumpManager::AddGump(l, owner, 0);
    return l;
}

CFramedInputControlGump* StyleBox(CGump* owner, int x, int y, int font, int tooltip) {
    auto* b = new CFramedInputControlGump(x, y, owner, 121, 24, kInputChoice, 30, font, 902, 0, 0, 0);
    b->iconArt = 253;
    b->tooltipId = tooltip;
    CGumpManager::AddGump(b, owner, 0);
    return b;
}

// The five grids share one place and start hidden; ShowGrid makes sure that no two are seen
// together.
CHueControlGump* Grid(CGump* owner, int layout, int tooltip, int randomPick) {
    auto* g = new CHueControlGump(489, 138, 125, 280, layout, owner, 3604, randomPick);
    g->tooltipId = tooltip;
    g->visible = 0;
    CGumpManager::AddGump(g, owner, 0);
    return g;
}

// A hue outside the table falls back to hue 0. Table colours are 5-5-5; for a 5-6-5 display red
// and green move up one bit and the new low green bit is 0, so 0x7FFF becomes 0xFFDF.
uint16_t MiddleColour(int hue) {
    if (hue < 0 || hue >= HueManager::kHueCount) hue = 0;
    const uint16_t c = HueManager::hueTable[hue].colors[16];
    return CApp::use565 ? uint16_t(((c >> 5) << 6) | (c & 0x1F)) : c;
}

// A rectangle that sticks out is cut, not moved: x0 = -5 with w = 20 fills columns 0 to 14. One
// wholly outside the bitmap writes nothing.
void Fill(BMP* b, int x0, int y0, int w, int h, uint16_t c) {
    for (int y = std::max(0, y0); y < std::min(int(b->height), y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(int(b->width), x0 + w); ++x) b->pixels()[size_t(y) * b->width + x] = c;
}

// The art at the preview's place, recoloured with the hue (plain when it is 0).
void Layer(BMP* b, int art, int hue) {
    // The NONE styles have art 0 and so add no layer.
    if (art <= 0) return;
    if (hue) {
        // The span function is not handed a hue; it works from this shared variable, which must be
        // set before the draw.
        drawHue = hue;
        DrawGumpArt(SpanHueTransparent, art, kPreviewX, kPreviewY, b->pixels(), b->width, b->height);
    } else {
        DrawGumpArt(SpanCopyTransparent, art, kPreviewX, kPreviewY, b->pixels(), b->width, b->height);
    }
}

}  // namespace

// ---- the screen

CCharCreationGump::CCharCreationGump() : CGump(0, 0, nullptr, nullptr, 1, 640, 480) {
    name = "character creation gump";
    artId = 1260;
    loginpaint::MakeFrame(*this);
    female = 0;
    // Index and item number describe the same row of kHair, here row 1, and have to be changed
    // together.
    hairIndex = 1;
    hairItem = 8251;
    facialHairIndex = 0;
    facialHairItem = 0;

    hairGrid = Grid(this, 1, 100035, 0);
    facialHairGrid = Grid(this, 2, 100037, 0);
    skinGrid = Grid(this, 0, 100039, 0);
    shirtGrid = Grid(this, 3, 100040, 1);
    pantsGrid = Grid(this, 4, 100041, 1);
    // The hues are read back from the grids, so the first preview matches what each grid has
    // selected, including the two made with randomPick 1.
    hairHue = uint16_t(hairGrid->selectedHue);
    facialHairHue = uint16_t(facialHairGrid->selectedHue);
    skinHue = uint16_t(skinGrid->selectedHue);
    shirtHue = uint16_t(shirtGrid->selectedHue);
    pantsHue = uint16_t(pantsGrid->selectedHue);

    nameField = new CInputControlGump(250, 63, this, 210, 30, kInputText, 16, 5, 902, 1, 0, 0);
    nameField->noArt = 1;
    nameField->marginX = 7;
    nameField->marginY = 2;
    nameField->tooltipId = 100043;
    nameField->nameCharsOnly = 1;
    nameField->Redraw();
    CGumpManager::AddGump(nameField, this, 0);

    Label(this, 97, 140, "Hair Style", 100036);
    hairBox = StyleBox(this, 97, 154, 9, 100036);
    hairBox->maxLength = 10;
    facialHairLabel = Label(this, 97, 185, "Facial Hair Style", 100037);
    facialHairBox = StyleBox(this, 97, 199, 1, 100037);

    // One labelled row each; no target: a press only tells the screen, which opens the grid.
    auto panel = [this](int py, const char* text, int tooltip) {
        auto* p = new CPanelChoiceGump(490, py, 130, 40, this, nullptr, 3500, 0);
        p->tooltipId = tooltip;
        p->AddEntry(0, text, 0);
        p->DrawRows();
        CGumpManager::AddGump(p, this, 0);
        return p;
    };
    skinPanel = panel(140, "Skin Tone", 100039);
    shirtPanel = panel(185, "Shirt Color", 100040);
    pantsPanel = panel(230, "Pants Color", 100041);
    // Lies on the same spot as the pants panel; ToggleGender swaps which of the two is visible.
    skirtPanel = panel(230, "Skirt Color", 100042);
    skirtPanel->visible = 0;
    hairPanel = panel(275, "Hair Color", 100035);
    facialHairPanel = panel(320, "Facial Hair Color", 100037);

    // Two buttons on one spot, one visible at a time. Both call ToggleGender, so pressing the one
    // in view swaps the sex.
    maleButton = AddLoginButton(this, 310, 408, 1808, 1809, 1810, Callback(&CCharCreationGump::ToggleGender), 100038);
    femaleButton = AddLoginButton(this, 310, 408, 1805, 1806, 1807, Callback(&CCharCreationGump::ToggleGender), 100038);
    femaleButton->visible = 0;
    AddLoginButton(this, 610, 445, 5540, 5541, 5542, Callback(&CCharCreationGump::OnForward), 100045);
    AddLoginButton(this, 586, 445, 5537, 5538, 5539, Callback(&CCharCreationGump::OnBack), 100044);
    CGumpManager::AddGump(new CLoginSideButtons(640, 480, false), this, 0);
    UpdatePreview();
}

CCharCreationGump::~CCharCreationGump() {
    // The pointer is cleared only while it still names this screen, so another screen registered
    // in the meantime keeps its entry.
    if (CGumpManager::charCreationGump == this) CGumpManager::charCreationGump = nullptr;
}

std::string CCharCreationGump::Name() const { return nameField ? std::string(nameField->text) : std::string(); }

void CCharCreationGump::FocusName() {
    if (!nameField) return;
    CGumpManager::KillFocus();
    CGumpManager::SetFocus(nameField);
    nameField->Redraw();
}

void CCharCreationGump::OnForward() { OnCharCreationNext(this); }
void CCharCreationGump::OnBack() { OnCharCreationBack(); }
void CCharCreationGump::OnEnter() { OnCharCreationNext(this); }
void CCharCreationGump::OnEscape() { OnCharCreationBack(); }

void CCharCreationGump::Update() {
    // The next pointer is read after the child's Update, so the child must still exist when that
    // call returns.
    for (CGump* c = firstChild; c; c = c->next) c->Update();
}

void CCharCreationGump::OnLButtonDown(int px, int py) {
    pressX = px;
    pressY = py;
}
void CCharCreationGump::OnLButtonUp(int, int) { MouseManager::SetCapture(nullptr); }
void CCharCreationGump::OnRButtonUp(int, int) { MouseManager::SetCapture(nullptr); }

void CCharCreationGump::ShowGrid(CHueControlGump* grid) {
    // Each grid that closes marks its own rectangle dirty, or its picture would stay on the
    // screen.
    for (CHueControlGump* g : {skinGrid, hairGrid, facialHairGrid, shirtGrid, pantsGrid})
        if (g != grid && g->visible) {
            g->visible = 0;
            DirtyRect(g->ScreenRect());
        }
    grid->visible = 1;
    grid->RenderSwatches();
    // The grid lies over the panels: it spans y 138 to 418, they span 140 to 360. It has to be in
    // front to be seen and clicked.
    grid->BringToFront(1);
    DirtyRect(grid->ScreenRect());
}

void CCharCreationGump::OnChildChanged(CGump* child) {
    // Panels open grids. Pants and skirt lead to the same grid because both garments are coloured
    // by pantsHue.
    if (child == skinPanel) ShowGrid(skinGrid);
    else if (child == shirtPanel) ShowGrid(shirtGrid);
    else if (child == pantsPanel || child == skirtPanel) ShowGrid(pantsGrid);
    else if (child == hairPanel) ShowGrid(hairGrid);
    else if (child == facialHairPanel) {
        if (!female) ShowGrid(facialHairGrid);
    } else if (auto* grid = dynamic_cast<CHueControlGump*>(child)) {
        const auto hue = uint16_t(grid->selectedHue);
        if (grid == skinGrid) skinHue = hue;
        else if (grid == shirtGrid) shirtHue = hue;
        else if (grid == pantsGrid) pantsHue = hue;
        else if (grid == hairGrid) hairHue = hue;
        else if (grid == facialHairGrid) facialHairHue = hue;
        UpdatePreview();
    } else if (child == hairBox) {
        // The value becomes an index into kHair, so it is held to 0..10; a 12 would pick row 10.
        // The item number follows at once to keep the pair in step.
        hairIndex = std::clamp(int(hairBox->value), 0, 10);
        hairItem = kHair[hairIndex].item;
        UpdatePreview();
    } else if (child == facialHairBox) {
        facialHairIndex = std::clamp(int(facialHairBox->value), 0, 7);
        facialHairItem = kFacialHair[facialHairIndex].item;
        UpdatePreview();
    }
}

void CCharCreationGump::OnFieldListRequest(CGump* field) {
    CDropDownListGump* list = nullptr;
    if (field == hairBox) {
        list = new CDropDownListGump(97, 154, 3000, 130, 30, 0, 1, 902, 0);
        // Row ids are table indices, so the value that comes back through the box can index kHair
        // directly. A man's list ends at row 9.
        for (int i = 0; i <= (female ? 10 : 9); ++i) list->AddItem(i, kHair[i].name);
        list->target = hairBox;
    } else if (field == facialHairBox && !female) {
        list = new CDropDownListGump(100, 199, 3000, 170, 30, 0, 1, 902, 0);
        for (int i = 0; i < 8; ++i) list->AddItem(i, kFacialHair[i].name);
        list->target = facialHairBox;
    }
    if (!list) return;
    // Nothing preselected: the field's own row is not marked in the list.
    CGumpManager::AddGump(list, nullptr, 0);
    list->Open();
    // The pointer may already be over the new list, so its position is turned into list
    // coordinates and passed on as a drag once the list is open.
    int mx = 0, my = 0;
    MouseManager::GetPosition(&mx, &my);
    CGump::ScreenToGumpCoords(list, &mx, &my);
    list->OnDrag(mx, my);
}

// Shows or hides the controls but leaves the chosen style and hue alone, so they return when the
// character is male again.
void CCharCreationGump::SetFacialHairShown(bool on) {
    for (CGump* g : {static_cast<CGump*>(facialHairBox), static_cast<CGump*>(facialHairLabel),
                     static_cast<CGump*>(facialHairPanel)}) {
        g->visible = on;
        DirtyRect(g->ScreenRect());
    }
    // An open grid would otherwise stay usable after its panel has gone.
    if (!on && facialHairGrid->visible) {
        facialHairGrid->visible = 0;
        DirtyRect(facialHairGrid->ScreenRect());
    }
}

void CCharCreationGump::ToggleGender() {
    female = !female;
    maleButton->visible = !female;
    femaleButton->visible = female;
    if (!female) {
        // Buns is not in the male list, so a woman wearing it becomes a man with no hair. Other
        // styles carry over.
        if (hairIndex == 10) {
            hairIndex = 0;
            hairItem = 0;
        }
        SetFacialHairShown(true);
        facialHairBox->Redraw();
        pantsPanel->visible = 1;
        skirtPanel->visible = 0;
    } else {
        SetFacialHairShown(false);
        skirtPanel->visible = 1;
        pantsPanel->visible = 0;
    }
    // One rectangle covers both panels, as they have the same place and size.
    DirtyRect(pantsPanel->ScreenRect());
    UpdatePreview();
}

void CCharCreationGump::UpdatePreview() {
    ++previews;
    BMP* bmp = loginpaint::MakeFrame(*this);
    // Without a bitmap the method stops here and the style boxes keep their old text.
    if (!bmp) return;
    const int body = female ? 1888 : 1889;
    int bw = 0, bh = 0;
    GetGumpArtSize(body, &bw, &bh);
    // A size of 0 means there is no body art to draw. The painting is skipped, yet the style boxes
    // below are still brought up to date.
    if (bw > 0 && bh > 0) {
        loginpaint::NinePiece(bmp, 3600, 82, 125, 151, 310);
        loginpaint::NinePiece(bmp, 3600, 475, 125, 151, 310);
        loginpaint::Art(bmp, 1800, 238, 98);
        loginpaint::Art(bmp, 1801, 280, 53);
        loginpaint::Art(bmp, 1802, 240, 73);
        loginpaint::Art(bmp, 1803, 247, 73);
        loginpaint::Art(bmp, 1804, 463, 73);
        // Later layers cover earlier ones, so the order runs from the body outwards: body, a layer
        // in its own colours, pants, shirt, hair, facial hair.
        Layer(bmp, body, skinHue);
        Layer(bmp, female ? 1891 : 1890, 0);
        Layer(bmp, female ? 1892 : 1848, pantsHue);
        Layer(bmp, female ? 1812 : 1849, shirtHue);
        if (hairItem) Layer(bmp, female ? kHair[hairIndex].femaleArt : kHair[hairIndex].maleArt, hairHue);
        // facialHairItem survives a change of sex, so the flag must be tested here as well.
        if (facialHairItem && !female) Layer(bmp, kFacialHair[facialHairIndex].maleArt, facialHairHue);
        // The order follows the panels from top to bottom, each swatch 14 pixels below its panel's
        // top: k = 2 gives y 244 for the panel at 230. Facial hair comes last so that a woman's
        // loop can stop at 4.
        const uint16_t hues[5] = {skinHue, shirtHue, pantsHue, hairHue, facialHairHue};
        for (int k = 0; k < (female ? 4 : 5); ++k) Fill(bmp, 490, 154 + 45 * k, 121, 24, MiddleColour(hues[k]));
    }
    // The index can change without the box, as when ToggleGender drops Buns; the box would then
    // still show the old name.
    hairBox->value = hairIndex;
    hairBox->SetText(kHair[hairIndex].name);
    hairBox->Redraw();
    facialHairBox->value = facialHairIndex;
    facialHairBox->SetText(kFacialHair[facialHairIndex].name);
    facialHairBox->Redraw();
    DirtyRect(ScreenRect());
}
