// The two tabs the options window builds itself: the filter page (ignore list, obscenity
// filter, profanity list, the filter password) and the macro page.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/CApp.h"
#include "core/Config.h"
#include "core/NVReport.h"
#include "gump/CButtonGump.h"
#include "gump/CDumbGump.h"
#include "gump/CEditListGump.h"
#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "gump/CToggleControlGump.h"
#include "gump/CUnicodeInputControlGump.h"
#include "gump/GumpArt.h"
#include "gump/ShowWaitingGump.h"
#include "render/UnicodeFont.h"
#include "windows/OptionsGump.h"

namespace {

// The page is set before AddGump hands the child to the owner, and the child comes back with its
// own type so that a build call can be nested and its result stored in one step. Page numbers are
// narrowed to a byte; the largest used here is 99.
template <class T> T* OnPage(OptionsGump* owner, T* child, int page) {
    child->page = uint8_t(page);
    CGumpManager::AddGump(child, owner);
    return child;
}

// The id has to match a case in HandlePageButton; reportsId goes with it so that the press is told
// apart by number.
CButtonGump* PageButton(OptionsGump* owner, int x, int y, int normal, int pressed, int highlight, int id, int page) {
    auto* b = new CButtonGump(x, y, nullptr, 0, 0, ButtonCallback(&CGump::DispatchButtonPress), normal, pressed, 0);
    b->hoverArt = highlight;
    b->buttonId = id;
    b->reportsId = 1;
    return OnPage(owner, b, page);
}

CInputControlGump* PasswordField(OptionsGump* owner, int x, int y, int page) {
    auto* f = new CInputControlGump(CInputControlGump::SizedByArt{}, x, y, nullptr, 2440, 0, 0, 30, 1, 902, 1, 0, 0);
    f->masked = 1;
    return OnPage(owner, f, page);
}

// The two hover pictures are set after construction, so the toggle is redrawn before it joins page
// 9.
CToggleControlGump* Toggle(OptionsGump* owner, int x, int y, bool on) {
    auto* t = new CToggleControlGump(x, y, nullptr, 2151, 2153, 1, 902, "", on ? 1 : 0, 0, 0);
    t->hoverOffArt = 2152;
    t->hoverOnArt = 2154;
    t->Redraw();
    return OnPage(owner, t, 9);
}

}  // namespace

// Measures the text, draws it into a buffer of that size and makes a picture of the buffer. With
// wrap 200 and no centring, a caption whose widest line is 90 gives a picture 90 wide; centred
// text takes the full wrap width.
CDumbGump* OptionsGump::TextPicture(const uint16_t* text, int px, int py, int wrap, int font, uint16_t colour,
                                    int centre, int onPage) {
    // Neither Unicode call below takes a font, so this object must stay in scope over both the
    // measuring and the drawing.
    OptionFontState state(font);
    int widest = 0, h = 0, base = 0;
    UnicodeCalcInfoWrap(text, wrap, &widest, &h, &base);
    // Centred lines are placed within the whole wrap width, so the picture can't shrink to the
    // widest line. The floor of 1 keeps the buffer from being empty when there is no text.
    int w = std::max(centre ? wrap : widest, 1);
    // Rounds an odd width up to an even one: 151 becomes 152, and 152 stays.
    w += w & 1;
    h = std::max(h, 1);
    std::vector<uint16_t> pixels(size_t(w) * h, 0);
    UnicodeDrawStringWrap(pixels.data(), wrap, w, text, 0, 0, colour, ClipRect{0, 0, w, h}, centre);
    auto* picture = new CDumbGump(px, py, nullptr, w, h, 0, pixels.data(), -1);
    return OnPage(this, picture, onPage);
}

// Fills the member pointers that RestoreFilterDefaults, HandlePageButton and ApplyFilters work
// through, and copies the current CApp settings into the controls. Edits stay in the controls
// until ApplyFilters writes them back.
void OptionsGump::BuildFilterPage() {
    // Page 60: the filter password asked before the filters can change.
    pagePassword = PasswordField(this, 210, 171, 60);
    PageButton(this, 272, 203, 2450, 2451, 2452, 1, 60);

    // Page 9: the filters.
    ignoreList = OnPage(this, new CEditListGump(291, 141, 0, 0, 2433, CApp::kMaxIgnored), 9);
    for (int i = 0; i < CApp::numIgnored && i < CApp::kMaxIgnored; ++i) {
        // One byte longer than the stored name and zeroed, so a name that fills all
        // kIgnoreNameBytes still ends in a zero.
        char name[CApp::kIgnoreNameBytes + 1] = {};
        std::memcpy(name, CApp::ignoreNames[i], CApp::kIgnoreNameBytes);
        ignoreList->AddRow(name, int32_t(CApp::ignoreSerials[i]));
    }
    // ApplyFilters knows this row by its text and by being last, so both must stay in step with
    // the check there.
    ignoreList->AddRow("(new)", 0);
    obscenityBox = Toggle(this, 128, 110, CApp::obscenityFilter != 0);
    passwordBox = Toggle(this, 128, 242, CApp::filterPWOn != 0);
    PageButton(this, 300, 242, 2472, 2473, 2474, 3, 9);
    // This button and the caption over it stand in for the profanity list until they are clicked;
    // case 2 of HandlePageButton then swaps them with the list.
    profanitySpot = OnPage(this, new CButtonGump(122, 141, 210, 211, nullptr, 0, 0,
                                                 ButtonCallback(&CGump::DispatchButtonPress), 0),
                           9);
    profanitySpot->buttonId = 2;
    profanitySpot->reportsId = 1;
    static const char16_t kClickToEdit[] = u"Click to edit Profanity List";
    profanityPicture = TextPicture(reinterpret_cast<const uint16_t*>(kClickToEdit), 132, 160, 152, 1,
                                   CUnicodeInputControlGump::HueColor(902, 30), 1, 9);
    // Built at the button's own position but parked on page 99, so the words don't show when page
    // 9 opens.
    profanityList = OnPage(this, new CUnicodeEditListGump(122, 141, 0, 0, 2431, CApp::kMaxObsceneWords,
                                                         CApp::kObsceneWordUnits),
                           99);
    for (int i = 0; i < CApp::numObsceneWords && i < CApp::kMaxObsceneWords; ++i)
        profanityList->AddRow(CApp::obsceneWords[i], 0);
    // An empty last row gives the user somewhere to type a new word; ApplyFilters skips it if it
    // stays empty.
    profanityList->AddRowAscii("", 0);

    // Page 50: a new password, typed twice.
    newPassword[0] = PasswordField(this, 213, 145, 50);
    newPassword[1] = PasswordField(this, 212, 193, 50);
    PageButton(this, 234, 227, 2455, 2454, 2453, 4, 50);
    PageButton(this, 305, 226, 2450, 2451, 2452, 5, 50);

    // The captions of the section's filter tab items label the page (four places).
    static const int kPlaces[4][2] = {{162, 115}, {312, 115}, {162, 247}, {332, 247}};
    int place = 0;
    for (const auto& i : items) {
        // The order of items decides the places: the first tab 9 caption goes to (162, 115),
        // beside the obscenity box at (128, 110), and the third to (162, 247), beside the password
        // box. The limit of 4 keeps place inside kPlaces.
        if (i->tab != 9 || place >= 4) continue;
        TextPicture(i->Caption(), kPlaces[place][0], kPlaces[place][1], 200, 0, OptionTextColour(), 0, 9);
        ++place;
    }
    // Set last, once the pointers that the other methods use behind this flag are filled.
    filterPageBuilt = 1;
}

// Changes only the controls; CApp keeps its values until ApplyFilters runs. The ignore list and
// the password box are left as they are.
void OptionsGump::RestoreFilterDefaults() {
    if (!filterPageBuilt) return;
    obscenityBox->isChecked = 0;
    obscenityBox->Redraw();
    while (profanityList->firstNode) profanityList->RemoveRow(profanityList->firstNode);
    profanityList->AddRowAscii("", 0);
}

// Ids 1 to 5 belong to the filter pages and anything else goes to the macro page, so macro buttons
// must not use those numbers.
void OptionsGump::HandlePageButton(int id) {
    switch (id) {
    case 1:
        if (CheckFilterPassword(pagePassword->text)) {
            SetPage(9);
        } else {
            ShowWaitingGump("Password incorrect!", nullptr, 0, 0, 0);
        }
        // The field is emptied after a right or a wrong password, so the typed text doesn't wait
        // there for the next visit.
        pagePassword->SetText("");
        pagePassword->Repaint();
        break;
    case 2:
        profanitySpot->page = 99;
        profanityPicture->page = 99;
        profanityList->page = 9;
        break;
    case 3:
        SetPage(50);
        for (CInputControlGump* f : newPassword) {
            f->SetText("");
            f->Repaint();
        }
        break;
    case 4:
        SetPage(9);
        break;
    case 5:
        // On a mismatch the page stays at 50 for another try; on a match it returns to page 9.
        // Both fields are cleared either way.
        if (std::strcmp(newPassword[0]->text, newPassword[1]->text) != 0) {
            ShowWaitingGump("Passwords did not match!", nullptr, 0, 0, 0);
        } else {
            SetFilterPassword(newPassword[0]->text);  // kept as a salted hash only
            SetPage(9);
        }
        for (CInputControlGump* f : newPassword) {
            f->SetText("");
            f->Repaint();
        }
        break;
    default:
        HandleMacroButton(id);
        break;
    }
}

// Copies the controls into the CApp tables and then saves them. Rows past the table limits are not
// stored.
void OptionsGump::ApplyFilters() {
    // Without the built page the control pointers have nothing behind them, and the stored filters
    // stay unchanged.
    if (!filterPageBuilt) return;
    NVReport::message("OptionsGump::Apply: handle filters.\n");
    CApp::filterPWOn = passwordBox->isChecked;
    int n = 0;
    for (auto* node = ignoreList->firstNode; node && n < CApp::kMaxIgnored; node = node->next) {
        const CInputControlGump* row = node->control;
        // Only an untouched last row is left out; a row reading "(new)" higher up is stored like
        // any other name.
        if (node == ignoreList->lastNode && std::strcmp(row->text, "(new)") == 0) break;
        // Clearing the slot first removes the tail of a longer old name, and copying one byte less
        // than the slot holds keeps the closing zero.
        std::memset(CApp::ignoreNames[n], 0, CApp::kIgnoreNameBytes);
        std::memcpy(CApp::ignoreNames[n], row->text, strnlen(row->text, CApp::kIgnoreNameBytes - 1));
        CApp::ignoreSerials[n] = uint32_t(row->value);
        ++n;
    }
    CApp::numIgnored = n;
    CApp::obscenityFilter = obscenityBox->isChecked;
    n = 0;
    for (auto* node = profanityList->firstNode; node && n < CApp::kMaxObsceneWords; node = node->next) {
        const CUnicodeInputControlGump* row = node->control;
        // Skipping does not advance n, so the stored words have no gaps: rows "a", empty, "b" fill
        // slots 0 and 1 and give a count of 2.
        if (!row->text[0]) continue;  // the fresh last row
        std::memset(CApp::obsceneWords[n], 0, sizeof CApp::obsceneWords[n]);
        for (int k = 0; k < CApp::kObsceneWordUnits - 1 && row->text[k]; ++k) CApp::obsceneWords[n][k] = row->text[k];
        ++n;
    }
    CApp::numObsceneWords = n;
    NVReport::message("OptionsGump::Apply: save filters.\n");
    // Saving comes after both tables and their counts are complete.
    CApp::SaveFilterList(0);
    CApp::SaveFilterList(1);
}
