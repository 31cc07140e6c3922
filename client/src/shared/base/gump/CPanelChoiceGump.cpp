/*
 * Keeps its entries in fixed parallel arrays and paints them into the panel's own bitmap. Pointer
 * movement changes the hover state and repaints only when that state changes. A press is noted by
 * OnLButtonDown, and the next OnMouseTick hands its position to choose, which fills the target
 * field and informs the owner. The owner and the target can be destroyed before the panel, so both
 * are checked with alive before they are called.
 */
#include "gump/CPanelChoiceGump.h"

#include <algorithm>
#include <cstdio>

#include "core/CApp.h"
#include "core/MainWindow.h"
#include "core/MemoryManager.h"
#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "gump/CScrollChoiceGump.h"
#include "gump/MouseManager.h"
#include "login/LoginPaint.h"
#include "render/FontManager.h"
#include "render/ViewRender.h"

namespace {
// The order matters: the magic value may be read only after the memory manager has confirmed that
// the object still exists.
bool alive(const CGump* g) { return g && MemoryManager::isLive(g) && g->magic == MemoryManager::VALID_OBJECT_BIT_PATTERN; }
}  // namespace

CPanelChoiceGump::CPanelChoiceGump(int px, int py, int w, int h, CGump* o, CGump* t, int art, int wide)
    : CGump(px, py, nullptr, nullptr, 1, w, h), owner(o), target(t), wideEntries(wide) {
    name = "CPanelChoiceGump";
    artId = art;
    listRect = {0, 0, w, h};
    // Creates the bitmap that DrawRows paints into, so it has to come first.
    loginpaint::MakeFrame(*this);
    DrawRows();
}

CPanelChoiceGump::~CPanelChoiceGump() {
    // Keeps the manager from holding a pointer to a deleted panel.
    if (CGumpManager::modalGump == this) CGumpManager::modalGump = nullptr;
    // The owner hears of the closing only if a target was given. The target is merely compared
    // with null here, so it may already be gone.
    if (target && alive(owner)) owner->OnChoiceClosed(this);
}

// Fills the narrow text only. A panel with wideEntries set draws from entryWideTexts, which has to
// be filled separately. Nothing is repainted here, so call DrawRows after adding entries.
void CPanelChoiceGump::AddEntry(int id, const char* text, int hue) {
    if (entryCount >= kMaxEntries) return;
    entryIds[entryCount] = id;
    entryHues[entryCount] = static_cast<uint16_t>(hue);
    // The precision stops at 79 characters, which leaves room for the closing zero in the 80-byte
    // row. A null text is stored as empty.
    std::snprintf(entryTexts[entryCount], sizeof entryTexts[entryCount], "%.*s", kMaxEntryText, text ? text : "");
    ++entryCount;
}

void CPanelChoiceGump::DrawRows() {
    ++redraws;
    BMP* bmp = frames && numFrames > 0 ? frames[0].pBMP : nullptr;
    if (!bmp) return;
    if (caption[0]) loginpaint::WrappedText(bmp, 6, 0, caption, 28, height - 88, width - 40);
    int lw = 0, lh = 0, base = 0;
    FontManager::CalcInfo(kFont, "Aq", &lw, &lh, &base);
    if (lh <= 0) lh = 14;
    for (int k = 0;; ++k) {
        const int top = listRect.top + k * lh;
        const int index = firstShown + k;
        // A row is drawn if its top is still within the list. With a list 60 high and rows of 14
        // the tops are 0, 14, 28, 42 and 56, so five rows appear.
        if (top > listRect.bottom || index >= entryCount || index < 0) break;
        // Each marker has its own column, at x 26, 40 and 54, so one entry can carry all three.
        for (int m = 0; m < 3; ++m)
            if (entryIds[index] == sortMarkIds[m]) loginpaint::Art(bmp, 2360 + m, 26 + 14 * m, top);
        // The condition groups as (row hovered or panel hovered), so every row lights up while the
        // pointer is inside. An entry hue of 0 selects the default.
        const int hue = index == hoverIndex || panelHovered ? kHoverHue : (entryHues[index] ? entryHues[index] : kDefaultHue);
        if (wideEntries)
            CScrollChoiceGump::WideText(bmp, kFont, hue, entryWideTexts[index], listRect.left, top,
                                        listRect.right - listRect.left);
        else
            loginpaint::Text(bmp, kFont, hue, entryTexts[index], listRect.left, top, listRect.right - listRect.left);
    }
    if (visible) DirtyRect(ScreenRect());
}

int CPanelChoiceGump::IndexAt(int px, int py) const {
    if (px < listRect.left || px > listRect.right || py < listRect.top || py > listRect.bottom) return -1;
    int lw = 0, lh = 0, base = 0;
    FontManager::CalcInfo(kMeasureFont, "Aq", &lw, &lh, &base);
    // With rows 14 high, firstShown 2 and a point 30 below the top, the result is 2 + 2 = 4, valid
    // only if there are at least five entries.
    const int index = firstShown + (py - listRect.top) / (lh > 0 ? lh : 14);
    return index < entryCount ? index : -1;
}

bool CPanelChoiceGump::HitTest(int px, int py) { return visible && px >= 0 && py >= 0 && px < width && py < height; }

void CPanelChoiceGump::OnMouseOver(int px, int py) {
    CGump::OnMouseOver(px, py);
    // Entering the panel forces a repaint even when the pointer is over no entry, because all rows
    // change colour.
    bool changed = !panelHovered;
    panelHovered = 1;
    const int index = IndexAt(px, py);
    if (index != hoverIndex) changed = true;
    hoverIndex = index;
    if (changed) DrawRows();
}

void CPanelChoiceGump::OnMouseLeave() {
    CGump::OnMouseLeave();
    if (!panelHovered && hoverIndex == -1) return;
    panelHovered = 0;
    hoverIndex = -1;
    DrawRows();
}

void CPanelChoiceGump::OnLButtonDown(int px, int py) {
    pressX = px;
    pressY = py;
    buttonDown = 1;
    // Starting at 1 lets the first tick reach 2, the value OnMouseTick waits for.
    pressTicks = 1;
    BringToFront(0);
    click.Press(px, py, CApp::TickCount());
    if (alive(owner)) owner->OnChildChanged(this);
}

void CPanelChoiceGump::OnLButtonUp(int, int) {
    // A release that arrives before the tick cancels the pending choice.
    buttonDown = 0;
    click.Release();
    MouseManager::SetCapture(nullptr);
}

void CPanelChoiceGump::OnRButtonUp(int, int) { MouseManager::SetCapture(nullptr); }

// A press chooses at the first mouse tick after it while the button is still down; one choice
// a press.
void CPanelChoiceGump::OnMouseTick() {
    click.Tick(CApp::TickCount(), ClickSequence::SystemDoubleClickTime());
    if (!buttonDown) return;
    if (++pressTicks < 2) return;
    // Both are reset before choose, so a held button cannot choose again on later ticks and
    // nothing is written here after the owner's handlers have run.
    pressTicks = 0;
    buttonDown = 0;
    choose(pressX, pressY);
}

void CPanelChoiceGump::choose(int px, int py) {
    const int index = IndexAt(px, py);
    if (index < 0) return;
    if (alive(target) && target->IsInputControlGump()) {
        auto* field = static_cast<CInputControlGump*>(target);
        field->value = entryIds[index];
        field->SetText(entryTexts[index]);
        field->Redraw();
        if (alive(owner)) owner->OnChildChanged(field);
    }
    // The owner's handler above may have deleted this panel, so that is checked before the owner
    // member is read.
    if (alive(this) && alive(owner)) owner->OnChildChanged(this);
}

void CPanelChoiceGump::OnThumbMove(int position, int range, CGump*) {
    if (range <= 0 || entryCount <= 0) return;
    // Scales the thumb position to an entry: 50 of 200 with 40 entries gives 10. The far end, 200
    // of 200, would give 40 and is held at 39.
    firstShown = std::clamp(position * entryCount / range, 0, entryCount - 1);
    DrawRows();
}
