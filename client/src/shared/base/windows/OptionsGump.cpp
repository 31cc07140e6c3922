/*
 * Builds the options window from a language section's strings, paints its frame, tabs and items
 * into one bitmap, and routes presses, drags, scrolling and button ids to the items or to the page
 * code. Build parses the items, creates the child gumps and ends by showing tab 0. From then on
 * currentTab and scrollLine decide what Repaint draws, and SetPage decides which child gumps Draw
 * leaves visible. Painting and hit testing walk the items through the same ForEachShownItem, so a
 * press finds the item drawn at that height. Edited values wait in the items and in the macro copy
 * until Apply.
 */
#include "windows/OptionsGump.h"

#include <algorithm>
#include <functional>
#include <cstring>
#include <string>
#include <utility>

#include "LanguageSection.h"
#include "core/CApp.h"
#include "core/CUnicodeString.h"
#include "core/Config.h"
#include "core/Globals.h"
#include "core/LanguageManager.h"
#include "core/MemoryManager.h"
#include "core/NVReport.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CMacro.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "gump/ShowWaitingGump.h"
#include "render/CHueGump.h"
#include "render/HueManager.h"
#include "render/SpanOps.h"
#include "render/UnicodeFont.h"
#include "render/ViewRender.h"

namespace {

// The band for items is 296 pixels high, and an item is shown only when it fits whole: one 20
// pixels high may start at y 380 but not at 381.
constexpr int kItemsTop = 104, kItemsBottom = 400;


// Works on UTF-16 units, so a character outside the basic plane, stored as two units, becomes two
// question marks.
std::string Narrow(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) out += c < 0x80 ? char(c) : '?';
    return out;
}

// Children off the current page are neither drawn nor offered to the mouse: they are hidden
// for the length of the call.
class HideOffPage {
public:
    // Records just the children it hides itself, so one that was already invisible stays so
    // afterwards. The pointers are written through again at the end, so no recorded child may be
    // deleted while the object lives.
    explicit HideOffPage(OptionsGump* g) {
        for (CGump* c = g->firstChild; c; c = c->next)
            if (!g->OnCurrentPage(c) && c->visible) {
                hidden_.push_back(c);
                c->visible = 0;
            }
    }
    ~HideOffPage() {
        for (CGump* c : hidden_) c->visible = 1;
    }

private:
    std::vector<CGump*> hidden_;
};

}  // namespace

OptionsGump::OptionsGump() { name = "OptionsGump"; }

OptionsGump::~OptionsGump() {
    FreeMacros(macroCopy);
    // currentMacro points into the macroCopy list, so both must be cleared together.
    macroCopy = currentMacro = nullptr;
    hueItem = nullptr;  // the picker's close must not reach an item that goes now
    // The picker is not a child of this window, so it may have gone before; the liveness test
    // keeps it from being deleted twice.
    if (huePicker && MemoryManager::isLive(huePicker)) {
        CGump* picker = huePicker;
        huePicker = nullptr;
        delete picker;
    }
    huePicker = nullptr;
    // frames points at a member of this object. It is cleared with the bitmap so that the base
    // destructor, which runs next, finds no frame table.
    if (frames == &frameTable_) {
        FreeBMP(frameTable_.pBMP);
        frameTable_.pBMP = nullptr;
        frames = nullptr;
        numFrames = 0;
    }
}

void OptionsGump::BuildFromLanguage() {
    std::vector<const uint16_t*> strings;
    LanguageSection* section =
        LanguageManager::loadSection("options", LanguageManager::getUserLanguageCodeString(), "options");
    if (section) {
        for (int i = 0; i < section->getStringCount(); ++i) {
            CUnicodeString* s = section->getStr(i, true);
            // A missing string still takes its place as null, so the later strings keep their
            // positions for the parser.
            strings.push_back(s && s->GetBuffer() ? s->GetBuffer() : nullptr);
        }
    } else {
        NVReport::warning("OptionsGump::OptionsGump: the section 'options' cannot be loaded; the window has no "
                          "items.\n");
    }
    Build(strings);
}

// The items must be parsed before the pages are built, because BuildMacroPage takes its labels
// from the captions of the items on tab 4.
void OptionsGump::Build(const std::vector<const uint16_t*>& section) {
    OptionsSectionContent content = ParseOptionsSection(section, this);
    items = std::move(content.items);
    for (int k = 0; k < 10; ++k) {
        tabTitles[k] = std::move(content.tabTitles[k]);
        tabDescriptions[k] = std::move(content.tabDescriptions[k]);
    }
    restartNotice = std::move(content.restartNotice);

    width = pitch = GumpArtWidth(202) + GumpArtWidth(203) + 555;
    height = 480;
    x = normalX = (screenWidth - width) / 2;
    y = normalY = (screenHeight - height) / 2;
    FreeBMP(frameTable_.pBMP);
    frameTable_.pBMP = CreateBMP(width, height);
    frames = &frameTable_;
    numFrames = 1;
    curFrame = 0;

    struct Bottom {
        int x, normal, pressed, highlight, id;
    };
    // The ids go to HandleButtonPress: from left to right 20 closes, 22 applies, 23 restores
    // defaults and 21 applies and closes.
    for (const Bottom& b : {Bottom{164, 243, 241, 242, 20}, Bottom{258, 239, 240, 238, 22},
                            Bottom{356, 246, 244, 245, 23}, Bottom{453, 249, 248, 247, 21}}) {
        auto* button = new CButtonGump(b.x, 405, nullptr, 0, 0, ButtonCallback(&CGump::DispatchButtonPress), b.normal,
                                       b.pressed, 0);
        button->hoverArt = b.highlight;
        button->buttonId = b.id;
        button->reportsId = 1;
        CGumpManager::AddGump(button, this);
    }
    BuildFilterPage();
    BuildMacroPage();
    // Without art for any of its three pieces there is no scroll bar, which is why its users test
    // the pointer for null.
    if (GumpArtWidth(255) > 0 || GumpArtWidth(256) > 0 || GumpArtWidth(257) > 0) {
        scrollBar = new OptScrollBar(this);
        scrollBar->SetBounds(565, 45, 360);
    }
    built = 1;
    // currentTab starts at -1, so this call is not dropped as a repeat of the tab already shown.
    ShowTab(0);
    Repaint();
}

CGump* CreateOptionsGump() {
    auto* g = new OptionsGump;
    g->BuildFromLanguage();
    return g;
}

// ------------------------------------------------------------------ drawing

void OptionsGump::TabPlace(int k, int* tx, int* ty) const {
    *tx = k < 5 ? 10 : width - 57;
    *ty = 45 + 66 * (k % 5);
}

// A zero pixel counts as a miss, so presses on the empty corners of a tab fall through. Tab 7, for
// example, is tested with its top left at x width - 57, y 45 + 66 * 2 = 177, against the shown or
// normal art, whichever is painted.
bool OptionsGump::PointOnTab(int k, int px, int py) const {
    int tx = 0, ty = 0;
    TabPlace(k, &tx, &ty);
    const int art = k == currentTab ? kShownTabArt[k] : kNormalTabArt[k];
    return GetGumpArtPixel(art, px - tx, py - ty) != 0;
}

int OptionsGump::ItemsOfTab(int k) const {
    int n = 0;
    for (const auto& i : items) n += i->tab == k;
    return n;
}

void OptionsGump::Repaint() {
    BMP* b = frames ? frames[0].pBMP : nullptr;
    if (!b) return;
    ++repaints;
    std::fill_n(b->pixels(), b->pixelCount(), uint16_t(0));
    DrawResizePicAt(50, 0, 550, 450, 2600, b);
    for (int k = 0; k < 10; ++k) {
        int tx = 0, ty = 0;
        TabPlace(k, &tx, &ty);
        DrawGumpArt(SpanCopy, k == currentTab ? kShownTabArt[k] : kNormalTabArt[k], tx, ty, b->pixels(), b->width,
                    b->height);
    }
    const ClipRect all{0, 0, b->width, b->height};
    // Must stay in force through the item walk below, since Measure and Draw depend on the font
    // state.
    OptionFontState state;
    if (currentTab >= 0 && currentTab < 10) {
        const uint16_t colour = OptionTextColour();
        // The title stands on the frame's top band (art 2601) when that is deeper than y 20.
        int bandWidth = 0, bandHeight = 0;
        GetGumpArtSize(2601, &bandWidth, &bandHeight);
        // The sample is taken in the band's middle column at row 26, or in its last row if it is
        // shallower: a band 22 high is read at row 21, while one 20 high leaves the title in the
        // common colour.
        const uint16_t titleColour =
            bandHeight > 20 ? OptionTextColourOver(2601, bandWidth / 2, std::min(bandHeight - 1, 26)) : colour;
        UnicodeDrawStringWrap(b->pixels(), width, b->width, reinterpret_cast<const uint16_t*>(tabTitles[currentTab].c_str()),
                              0, 20, titleColour, all, 1);
        UnicodeDrawStringWrap(b->pixels(), 70, b->width,
                              reinterpret_cast<const uint16_t*>(tabDescriptions[currentTab].c_str()), width - 150, 60,
                              colour, all, 0);
    }
    ForEachShownItem([&](OptionItem* i, int top, int) {
        i->Draw(b, top, all);
        return false;
    });
}

// Only the height is compared; the item judges x itself. top is written only when an item is
// found.
OptionItem* OptionsGump::ItemAt(int py, int* top) {
    OptionFontState state;
    OptionItem* found = nullptr;
    ForEachShownItem([&](OptionItem* i, int itemTop, int h) {
        if (py < itemTop || py >= itemTop + h) return false;
        *top = itemTop;
        found = i;
        return true;
    });
    return found;
}

// Scrolling skips whole items, not pixels. The walk ends at the first item that does not fit, even
// if a shorter one follows: heights 100, 150 and 60 give tops 104 and 204, and the third would end
// at 414, so it is left out. The caller must hold an OptionFontState, or the heights differ from
// those painted.
void OptionsGump::ForEachShownItem(const std::function<bool(OptionItem*, int, int)>& visit) {
    int skip = scrollLine, top = kItemsTop;
    for (const auto& i : items) {
        if (i->tab != currentTab) continue;
        if (skip > 0) {
            --skip;
            continue;
        }
        const int h = i->Measure();
        if (top + h > kItemsBottom) return;
        if (visit(i.get(), top, h)) return;
        top += h;
    }
}

void OptionsGump::Draw(const ClipRect& dirty) {
    HideOffPage hide(this);
    CGump::Draw(dirty);
}

// ------------------------------------------------------------------ tabs and scrolling

void OptionsGump::ShowTab(int k) {
    if (k == currentTab || k < 0 || k > 9) return;
    // Tabs 4 and 9 are made of child gumps on their own pages; leaving one goes back to page 0,
    // which hides them.
    if (currentTab == 4 || currentTab == 9) SetPage(0);
    currentTab = k;
    scrollLine = 0;
    // This is the furthest scroll position, not the item count: 8 items give 7, which brings the
    // last one to the top.
    lineCount = (k == 4 || k == 9) ? 0 : std::max(ItemsOfTab(k) - 1, 0);
    if (scrollBar) scrollBar->SetPosition(0, lineCount);
    Repaint();
    if (k == 4) SetPage(4);
    // Page 60 stands in for the filter page while the filter password is switched on and one is
    // set.
    if (k == 9) SetPage(CApp::filterPWOn && HasFilterPassword() ? 60 : 9);
}

void OptionsGump::ScrollToThumb(int position, int range) {
    if (position == scrollLine) return;
    // Scales the thumb to items, rounding down: position 5 of 10 with lineCount 7 gives 35 / 10 =
    // 3. An empty range gives 0 and avoids the division.
    scrollLine = range > 0 ? std::clamp(position * lineCount / range, 0, lineCount) : 0;
    Repaint();
}

void OptionsGump::ScrollByLine(int down) {
    if (down && scrollLine < lineCount) ++scrollLine;
    else if (!down && scrollLine > 0) --scrollLine;
    if (scrollBar) scrollBar->SetPosition(scrollLine, lineCount);
    Repaint();
}

// ------------------------------------------------------------------ mouse

void OptionsGump::OnLButtonDown(int px, int py) {
    pressed = 1;
    pressX = px;
    pressY = py;
    BringToFront(0);
    for (int k = 0; k < 10; ++k)
        if (PointOnTab(k, px, py)) {
            ShowTab(k);
            return;
        }
    int top = 0;
    if (OptionItem* item = ItemAt(py, &top)) {
        OptionFontState state;
        if (item->OnClick(px, py, top)) {
            // The top is kept with the item so that later moves are measured from where it stood
            // at the press.
            pressedItem = item;
            pressedItemTop = top;
        }
    }
}

void OptionsGump::OnDrag(int px, int py) {
    if (!pressed) return;
    if (pressedItem) {
        OptionFontState state;
        pressedItem->OnClick(px, py, pressedItemTop);
    } else if (px != pressX || py != pressY) {
        // The coordinates are relative to the window, so the press point needs no update: a press
        // at (200, 30) dragged to (205, 28) moves the window by (5, -2), which puts the pointer
        // over the press point again.
        MoveBy(px - pressX, py - pressY, 1);
    }
}

void OptionsGump::OnLButtonUp(int, int) {
    pressed = 0;
    pressedItem = nullptr;
    MouseManager::SetCapture(nullptr);
}

void OptionsGump::OnRButtonUp(int px, int py) { ReleaseCaptureAndDelete(px, py); }

// ------------------------------------------------------------------ buttons, Apply

void OptionsGump::HandleButtonPress(int id) {
    NVReport::message("OptionsGump::HandleButtonPress: begin. param=%d\n", id);
    switch (id) {
    case 20:
        // No member may be touched after this, hence the immediate return.
        delete this;
        return;
    case 21:
        Apply();
        delete this;
        return;
    case 22:
        Apply();
        return;
    case 23: {
        // Cleared first, so that afterwards it tells whether this restore asked for a redraw. Only
        // the current tab is restored.
        needsRepaint = 0;
        for (const auto& i : items)
            if (i->tab == currentTab) i->RestoreDefault();
        if (currentTab == 9) RestoreFilterDefaults();
        if (needsRepaint) Repaint();
        needsRepaint = 0;
        return;
    }
    default:
        HandlePageButton(id);
        return;
    }
}

void OptionsGump::Apply() {
    NVReport::message("OptionsGump::Apply: begin.\n");
    resolutionChanged = 0;
    // Cleared before the items apply and read back after them, so the notice below answers to this
    // Apply alone.
    configValues().resolutionChanged = 0;
    NVReport::message("OptionsGump::Apply: handle generic items.\n");
    for (const auto& i : items) i->Apply();
    resolutionChanged = configValues().resolutionChanged;
    NVReport::message("OptionsGump::Apply: handle macros.\n");
    ApplyMacros();
    ApplyFilters();
    NVReport::message("OptionsGump::Apply: save config options.\n");
    CGumpManager::SaveDesktop();
    ForceDirtyWholeView();
    if (resolutionChanged && !restartNotice.empty()) ShowWaitingGump(Narrow(restartNotice).c_str(), nullptr, 0, 0, 0);
}

// ------------------------------------------------------------------ colour picking

void OptionsGump::OpenHuePicker(ColorOptionItem* item) {
    // A second picker would redirect hueItem while the first is still open.
    if (huePicker) return;
    auto* picker = new CHueGump(100, 100, 120, 0, "", 3);
    picker->toColorOption = 1;
    // Added without a parent, so the picker is not deleted along with this window's children; the
    // destructor does that.
    CGumpManager::AddGump(picker, nullptr);
    huePicker = picker;
    hueItem = item;
}

void OptionsGump::HueChosen(int hue) {
    ColorOptionItem* item = hueItem;
    // Both are cleared even on a cancel, otherwise OpenHuePicker would refuse from then on.
    huePicker = nullptr;
    hueItem = nullptr;
    if (hue == -1 || !item) return;
    const int before = item->value;
    if (item->isHue) {
        item->value = hue;
    } else {
        const int h = std::clamp(hue, 0, HueManager::kHueCount - 1);
        // An item that is not a hue stores a 15-bit colour, entry 16 of the hue's ramp with the
        // top bit removed: 0xFFFF becomes 0x7FFF.
        item->value = HueManager::hueTable[h].colors[16] & 0x7FFF;
    }
    if (item->value != before) Repaint();
}

void OptionsGump::OnChildChanged(CGump* child) {
    if (child == keyField) {
        ++keyChanges;
        seenKeyCode = lastKeyCode;
        seenKeyData = lastKeyData;
    }
    // Reached for the key field too, since the macro page stores the key in the current macro.
    OnPageChildChanged(child);
}
