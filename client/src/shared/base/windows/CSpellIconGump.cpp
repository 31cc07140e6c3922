/*
 * Shows one spell's icon as a window that can be dragged about and double-clicked to cast. The
 * constructor paints the icon once into frame 0, and the mouse handlers then feed presses, moves,
 * ticks and releases to click. A release that completes a double click leads to Cast. FollowMouse
 * sets up a press that did not happen here, so that a drag begun elsewhere carries on in this
 * window.
 */
#include "windows/CSpellIconGump.h"

#include <algorithm>
#include <cstdio>

#include "core/CApp.h"
#include "core/MemoryManager.h"
#include "gump/CGumpManager.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "platform/Platform.h"
#include "render/SpanOps.h"
#include "windows/SpellTable.h"

namespace {
}  // namespace

CSpellIconGump::CSpellIconGump(int gx, int gy, int spellIndex)
    : CGump(gx, gy, nullptr, nullptr, 1, 0, 0), spell(std::clamp(spellIndex, 0, kSpellCount - 1)) {
    name = "spellicon gump";
    artId = kFirstIconArt + spell;
    int w = 0, h = 0;
    GetGumpArtSize(artId, &w, &h);
    // Rounds the width up to a multiple of 8, so 44 becomes 48; the added columns stay 0.
    width = (w + 7) & ~7;
    height = h;
    pitch = width;
    if (frames && width > 0 && height > 0) {
        frames[0].pBMP = CreateBMP(width, height);
        std::fill_n(frames[0].pBMP->pixels(), frames[0].pBMP->pixelCount(), uint16_t(0));
        DrawGumpArt(SpanCopyTransparent, artId, 0, 0, frames[0].pBMP->pixels(), width, height);
    }
}

CSpellIconGump* CSpellIconGump::Find(int spellIndex) {
    for (CGump* g = CGumpManager::firstGump; g; g = g->next)
        if (g->IsSpellIconGump() && static_cast<CSpellIconGump*>(g)->spell == spellIndex)
            return static_cast<CSpellIconGump*>(g);
    return nullptr;
}

bool CSpellIconGump::HitTest(int px, int py) { return visible && px >= 0 && py >= 0 && px < width && py < height; }

void CSpellIconGump::FollowMouse() {
    click = ClickSequence{};
    click.buttonDown = 1;
    click.heldPastDoubleClick = 1;  // the release that ends the drag is no click
    // OnDrag moves the window until the press point lies under the pointer, so this centres the
    // icon on it.
    click.pressX = width / 2;
    click.pressY = height / 2;
    MouseManager::SetCapture(this);
}

void CSpellIconGump::OnLButtonDown(int px, int py) {
    BringToFront(0);
    click.Press(px, py, CApp::TickCount());
}

void CSpellIconGump::OnDrag(int px, int py) {
    if (!click.buttonDown) return;
    click.Move(px, py);
    if (px != click.pressX || py != click.pressY) MoveBy(px - click.pressX, py - click.pressY, 1);
}

void CSpellIconGump::OnMouseTick() { click.Tick(CApp::TickCount(), nvplatform::DoubleClickTime()); }

void CSpellIconGump::OnLButtonUp(int, int) {
    const ClickSequence::Result r = click.Release();
    MouseManager::SetCapture(nullptr);
    if (r == ClickSequence::Result::DoubleClick) Cast();
}

void CSpellIconGump::Cast() {
    char text[16];
    // The command counts spells from 1, while spell and lastSpell count from 0.
    std::snprintf(text, sizeof text, "%d", spell + 1);
    CApp::SendTextCommand(kCastCommand, text);
    CApp::lastSpell = spell;
}
