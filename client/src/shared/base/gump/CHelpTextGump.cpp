/*
 * Builds and runs the popup help window from a chat text box, a scroll bar and four border strips,
 * and also settles the popup help default and steers the guide arrow. The constructor fills and
 * lays out the children and adds the window to the manager; the destructor deletes them. Scroll
 * callbacks pass between the children: OnScrollChanged updates the bar, while OnScrollTrack and
 * OnScrollStep move the text. Dragging stores the position in the manager, where the next window
 * finds it when popup help is sticky.
 */
#include "gump/CHelpTextGump.h"

#include <strings.h>

#include <algorithm>
#include <vector>

#include "comms/ChatScrollBar.h"
#include "comms/ChatTextBox.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "core/LanguageManager.h"
#include "core/MemoryManager.h"
#include "gump/CGumpManager.h"
#include "gump/GumpArt.h"
#include "render/SpanOps.h"
#include "windows/CPointerGump.h"

namespace {
bool popupDefaultSettled = false;

bool Live(const CGump* g) { return g && MemoryManager::isLive(g) && g->magic == MemoryManager::VALID_OBJECT_BIT_PATTERN; }

// The help window lets its text box measure and draw in the popup help font.
class HelpFont {
public:
    HelpFont() { ChatTextBox::helpTextFontActive = 1; }
    // Writes 0 and not the earlier value, so these scopes must not be nested: the inner one would
    // switch the font off for the rest of the outer.
    ~HelpFont() { ChatTextBox::helpTextFontActive = 0; }
};

// A border strip of the chat family: presses on it reach this window, so the frame drags it.
ChatBorder* Border(CGump* owner, bool vertical, int art, int bx, int by, int length) {
    auto* strip = new ChatBorder(owner);
    strip->Place(vertical ? 1 : 0, art, bx, by, length);
    return strip;
}
}  // namespace

CHelpTextGump::CHelpTextGump(int gx, int gy, int w, int h, const char16_t* t) {
    name = "help text gump";
    width = pitch = w;
    height = h;
    x = normalX = gx;
    y = normalY = gy;
    text = t ? t : u"";
    // Children in this order: the text box, the scroll bar, the four borders.
    textBox = new ChatTextBox(this, 1, 0, 1, 0, 0);
    scrollBar = new ChatScrollBar(this);
    {
        HelpFont font;
        std::vector<uint16_t> line(text.begin(), text.end());
        // AddLine gets no length, and the copied range lacks the closing zero, so it is added
        // here.
        line.push_back(0);
        textBox->AddLine(line.data(), CApp::popupHelpTextColor, 0, -1, -1, nullptr);
        // The text gets what the borders and bar leave. With a window of 300 by 200, T 10, L 8 and
        // S 15, the bar stands at x 8 and the text at x 23 with width 269, ending at 292 where the
        // right border begins; both are 180 high.
        const int T = GumpArtHeight(2700), L = GumpArtWidth(2701), S = GumpArtWidth(252);
        topBorder = Border(this, false, 2700, 0, 0, width);
        bottomBorder = Border(this, false, 2700, 0, height - T, width);
        leftBorder = Border(this, true, 2701, 0, T, height - 2 * T);
        rightBorder = Border(this, true, 2701, width - L, T, height - 2 * T);
        scrollBar->Place(L, T, height - 2 * T);
        textBox->SetRect(L + S, T, width - 2 * L - S, height - 2 * T);
        // The line was added before the box had its final size, so the view is set to the top once
        // the size is known.
        textBox->ScrollTo(0);
    }
    CGumpManager::AddGump(this, nullptr, 1);
    moving = 0;
    // Replaces the position given by the caller. A negative saved x counts as no saved position.
    if (CApp::popupHelpSticky && CGumpManager::savedHelpX >= 0) {
        x = normalX = CGumpManager::savedHelpX;
        y = normalY = CGumpManager::savedHelpY;
    }
}

CHelpTextGump::~CHelpTextGump() {
    // The children go in this order: text box, scroll bar, borders.
    for (CGump** child : {reinterpret_cast<CGump**>(&textBox), reinterpret_cast<CGump**>(&scrollBar),
                          reinterpret_cast<CGump**>(&topBorder), reinterpret_cast<CGump**>(&bottomBorder),
                          reinterpret_cast<CGump**>(&leftBorder), reinterpret_cast<CGump**>(&rightBorder)}) {
        // A child may already be gone, so it is checked before the delete, and its pointer is
        // cleared either way.
        if (*child && Live(*child)) delete *child;
        *child = nullptr;
    }
    // The manager may already point to another help window, which must stay registered.
    if (CGumpManager::helpTextGump == this) CGumpManager::helpTextGump = nullptr;
}

void CHelpTextGump::Draw(const ClipRect& dirty) {
    if (!visible) return;
    HelpFont font;
    // Drawn from last to first, so the first child ends up on top; HitTest asks in the opposite
    // order.
    for (CGump* c = lastChild; c; c = c->prev)
        if (Live(c)) c->Draw(dirty);
}

bool CHelpTextGump::HitTest(int px, int py) {
    int sx = px, sy = py;
    // The point is relative to this window, so it goes through screen coordinates to reach each
    // child's own.
    GumpToScreenCoords(this, &sx, &sy);
    for (CGump* c = firstChild; c; c = c->next) {
        if (!Live(c) || !c->visible) continue;
        int cx = sx, cy = sy;
        ScreenToGumpCoords(c, &cx, &cy);
        // The strips never take the mouse themselves; their rectangle counts for the window.
        if (c->HitTest(cx, cy) || (cx >= 0 && cy >= 0 && cx < c->width && cy < c->height)) return true;
    }
    return false;
}

void CHelpTextGump::OnLButtonDown(int px, int py) {
    moving = 1;
    grabX = px;
    grabY = py;
}

void CHelpTextGump::OnLButtonUp(int, int) { moving = 0; }

void CHelpTextGump::OnDrag(int px, int py) {
    // Grabbed at (20, 5) with the pointer now at (26, 5), the window moves by (6, 0), which brings
    // the grabbed spot back under the pointer.
    if (moving) MoveBy(px - grabX, py - grabY, 1);
    CGumpManager::savedHelpX = x;
    CGumpManager::savedHelpY = y;
}

void CHelpTextGump::OnScrollChanged(int position, int range, int) {
    // The bar is null until the constructor has made it and again once the destructor has removed
    // it; a notice in between is dropped.
    if (scrollBar) scrollBar->SetPosition(position, range);
}

void CHelpTextGump::OnScrollTrack(int position, int range, ChatControl*) {
    HelpFont font;
    if (textBox) textBox->ScrollToFraction(position, range);
}

int CHelpTextGump::OnScrollStep(int down, ChatControl*) {
    HelpFont font;
    if (textBox) textBox->ScrollStep(down);
    return 0;
}

void InitPopupHelpDefault() {
    if (popupDefaultSettled) return;
    popupDefaultSettled = true;
    if (CApp::popupHelpOn) return;  // the configuration chose; the language does not matter
    // The language name is asked for next, so the language manager has to be running.
    if (!LanguageManager::isStarted()) LanguageManager::startup();
    const char* language = LanguageManager::getLanguageName();
    // The comparison ignores case. A missing language name counts as not English, so the help is
    // switched on.
    bool english = language && strcasecmp(language, "english") == 0;
    CApp::popupHelpEnabled = english ? 0 : 1;
}

void ResetPopupHelpDefaultForTests() { popupDefaultSettled = false; }

// The first call makes the arrow even when it is to be hidden; later calls reuse it. Switching it
// off leaves its old target in place.
void CGumpManager::SetPointerGump(int tx, int ty, int on) {
    auto* arrow = static_cast<CPointerGump*>(pointerGump);
    if (!arrow) {
        arrow = new CPointerGump(tx, ty, on);
        arrow->visible = on ? 1 : 0;
        AddGump(arrow, nullptr, 1);
        pointerGump = arrow;
        return;
    }
    if (on) {
        arrow->targetX = tx;
        arrow->targetY = ty;
        arrow->visible = 1;
    } else {
        arrow->visible = 0;
    }
}
