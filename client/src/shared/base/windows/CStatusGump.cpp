/*
 * Shows a mobile's statistics in two pictures, a full form in frame 0 and a small bar in frame 1,
 * with minimized choosing the one on screen. Redraw repaints both from info and dirties the screen
 * only when a checksum of the pixels changes. Gumps of mobiles other than the player also enter a
 * shared list of fixed size, where a newcomer displaces the oldest. A press feeds the click
 * sequence, a drag moves the window or its whole group and may choose a bar to snap to, and the
 * release docks it and acts on a double click. An optional name field takes the place of the drawn
 * name and sends a rename on Enter.
 */
#include "windows/CStatusGump.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/CApp.h"
#include "core/Globals.h"
#include "core/MemoryManager.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "gump/ShowWaitingGump.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "platform/Platform.h"
#include "render/FontManager.h"
#include "render/GraphicManager.h"
#include "render/SpanOps.h"
#include "render/ViewRender.h"
#include "windows/CMapGump.h"
#include "world/CMobile.h"
#include "world/CObjectManager.h"

// Kept packed and in order of creation: slots below the count are in use and slot 0 is the oldest.
CStatusGump* otherStatusGumps[kMaxOtherStatusGumps] = {};
int otherStatusGumpCount = 0;

namespace {
constexpr int kFullArt = 2050, kPlayerBarArt = 2051, kOtherBarArt = 2052, kWarBarArt = 2055;
constexpr int kBarBackArt = 2053, kBlueFill = 2054, kGreenFill = 2056, kYellowFill = 2057;
constexpr int kBarWidth = 109, kBarHeight = 11;
constexpr int kTextFont = 1, kTextHue = 902;

// The liveness test must come before the read of magic, which would otherwise touch freed memory.
bool Valid(const CGump* g) {
    return g && MemoryManager::isLive(g) && g->magic == MemoryManager::VALID_OBJECT_BIT_PATTERN;
}

CMobile* MobileOf(CDrawItem* object) {
    return object && object->IsMobile() ? static_cast<CMobile*>(static_cast<CObj*>(object)) : nullptr;
}

// An FNV-style hash over 16-bit pixels. The running value is passed in, so several pictures can be
// chained into one sum; a missing picture leaves it unchanged.
uint32_t Checksum(const BMP* b, uint32_t h) {
    if (!b) return h;
    const uint16_t* p = b->pixels();
    for (size_t i = 0, n = b->pixelCount(); i < n; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
}

void TextLine(BMP* b, int x, int y, int right, const char* text) {
    FontManager::DrawStringBufLine(x, y, kTextFont, kTextHue, text, b->pixels(), b->width,
                                   ClipRect{0, 0, std::min(right, int(b->width)), int(b->height)});
}
}  // namespace

void DrawStatusBar(BMP* target, int x, int y, int width, int height, int value, int maximum, int fillArt) {
    if (!target) return;
    uint16_t* px = target->pixels();
    DrawGumpArt(SpanCopyTransparent, kBarBackArt, x, y, px, target->width, target->height);
    // A maximum of zero, or one below the value, counts as a full bar, which also avoids dividing
    // by zero. Otherwise 30 of 120 over a width of 109 gives 27.25, cut to 27 pixels. The fill art
    // is clipped to that width, not scaled.
    const double ratio = maximum >= value && maximum != 0 ? double(value) / double(maximum) : 1.0;
    const int filled = int(ratio * width);
    if (filled <= 0) return;
    const ClipRect clip{x, y, x + filled, y + height};
    DrawGumpArtClipped(SpanCopyTransparent, fillArt, clip, x, y, px, target->width, target->height);
}

CStatusGump::CStatusGump(CDrawItem* mobileItem, int barForm) : CGump(0, 0, nullptr, mobileItem, 2, 0, 0) {
    name = "status gump";
    artId = -1;
    CMobile* mobile = MobileOf(mobileItem);
    const bool player = mobile && mobile->IsPlayer();
    // When the list is full, deleting slot 0 runs the destructor, which moves the rest down and
    // lowers the count, so the next test finds room for this gump.
    if (mobile && !player) {
        if (otherStatusGumpCount == kMaxOtherStatusGumps) delete otherStatusGumps[0];  // leaves the list
        if (otherStatusGumpCount < kMaxOtherStatusGumps) otherStatusGumps[otherStatusGumpCount++] = this;
    }
    info = StatusInfo{};
    if (mobile) {
        // Takes the first free window slot of the mobile; with none free the gump still opens but
        // isn't recorded there.
        for (CGump*& w : mobile->windows)
            if (!w) {
                w = this;
                break;
            }
    }

    int fw = 0, fh = 0, bw = 0, bh = 0;
    GetGumpArtSize(kFullArt, &fw, &fh);
    GetGumpArtSize(player ? kPlayerBarArt : kOtherBarArt, &bw, &bh);
    width = (fw + 7) & ~7;
    height = fh;
    pitch = width;
    minWidth = bw;
    minHeight = bh;
    if (frames && numFrames == 2) {
        if (width > 0 && fh > 0) frames[0].pBMP = CreateBMP(width, fh);
        if (bw > 0 && bh > 0) frames[1].pBMP = CreateBMP(bw, bh);
    }

    int mx = 0, my = 0;
    MouseManager::GetPosition(&mx, &my);
    const int w = barForm ? bw : width, h = barForm ? bh : fh;
    // Centres on the mouse by the bar's size in either form, then pushes the window back inside
    // the screen: on a 640 wide screen, a 200 wide form at 500 moves to 439. The final clamp to 0
    // wins if the form is larger than the screen.
    int px = std::max(0, mx - bw / 2), py = std::max(0, my - bh / 2);
    if (px + w >= screenWidth - 1) px = screenWidth - w - 1;
    if (py + h >= screenHeight - 1) py = screenHeight - h - 1;
    x = normalX = minimizedX = std::max(0, px);
    y = normalY = minimizedY = std::max(0, py);
    minimized = barForm ? 1 : 0;
    curFrame = minimized;

    Redraw(1, 1, 1, 1);
    auto* spot = new CButtonGump(240, 112, 263, 136, nullptr, 0, 0,
                                 static_cast<GumpButtonCallback>(&CStatusGump::MinimizeForm), 0);
    CGumpManager::AddGump(spot, this);
}

CStatusGump::~CStatusGump() {
    for (int i = 0; i < otherStatusGumpCount; ++i) {
        if (otherStatusGumps[i] != this) continue;
        // Moving the later entries down keeps them in order of age, which the eviction of slot 0
        // in the constructor relies on.
        std::copy(otherStatusGumps + i + 1, otherStatusGumps + otherStatusGumpCount, otherStatusGumps + i);
        otherStatusGumps[--otherStatusGumpCount] = nullptr;
        break;
    }
    // Drag and close walk the group's links, so this gump has to drop out before its memory goes.
    LeaveGroup();
    nameField = nullptr;  // a child: the base deletes it
}

bool CStatusGump::IsPlayerGump() const {
    return object && object->IsPlayer();
}

// ------------------------------------------------------------------ pictures

void CStatusGump::Redraw(int, int, int, int) {
    ++redraws;
    BMP* full = frames && numFrames == 2 ? frames[0].pBMP : nullptr;
    BMP* bar = frames && numFrames == 2 ? frames[1].pBMP : nullptr;
    CMobile* mobile = MobileOf(object);
    const bool player = IsPlayerGump();
    if (full) {
        // The art is copied with transparency, so without clearing first, old text and bar pixels
        // would remain in the holes.
        std::fill_n(full->pixels(), full->pixelCount(), uint16_t(0));
        DrawGumpArt(SpanCopyTransparent, kFullArt, 0, 0, full->pixels(), full->width, full->height);
    }
    if (bar) {
        std::fill_n(bar->pixels(), bar->pixelCount(), uint16_t(0));
        if (player) {
            DrawGumpArt(SpanCopyTransparent, mobile->warMode ? kWarBarArt : kPlayerBarArt, 0, 0, bar->pixels(),
                        bar->width, bar->height);
        } else {
            const int hue = mobile ? GetNotorietyHue(mobile) : 0;
            const int notoriety = mobile ? mobile->GetNotoriety() : 0;
            GumpRowOp op = SpanCopyTransparent;
            // The bar is tinted only with a non-zero hue and a notoriety other than 3 or 4;
            // otherwise the art keeps its own colours.
            if (hue != 0 && notoriety != 3 && notoriety != 4) {
                drawHue = hue;
                op = SpanHueTransparent;
            }
            DrawGumpArt(op, kOtherBarArt, 0, 0, bar->pixels(), bar->width, bar->height);
        }
    }
    // Until a name has arrived only the bare art is shown. The field counts too, because
    // CreateNameField blanks the stored name and the bars must still be drawn.
    if (info.name[0] || nameField) {
        DrawBars(bar, player);
        DrawTexts(full, player);
    }
    // The form is mixed into the seed, so switching between full and bar counts as a change even
    // with equal pixels. The sum is stored while hidden too, though nothing is dirtied then.
    const uint32_t sum = Checksum(bar, Checksum(full, 2166136261u + uint32_t(minimized)));
    if (sum != shownChecksum) {
        shownChecksum = sum;
        if (visible) {
            ClipRect r = ScreenRect();
            DirtyRect(r);
        }
    }
}

void CStatusGump::DrawBars(BMP* bar, bool player) {
    if (!bar) return;
    if (!player) {
        DrawStatusBar(bar, 34, 38, kBarWidth, kBarHeight, info.hits, info.maxHits, kBlueFill);
        return;
    }
    const uint8_t flags = object ? MobileOf(object)->statusFlags : 0;
    // Flag 0x04 takes precedence: with both bits set the hits bar is green, not yellow.
    const int hitsFill = (flags & 0x04) ? kGreenFill : (flags & 0x08) ? kYellowFill : kBlueFill;
    DrawStatusBar(bar, 34, 12, kBarWidth, kBarHeight, info.hits, info.maxHits, hitsFill);
    DrawStatusBar(bar, 34, 25, kBarWidth, kBarHeight, info.mana, info.maxMana, kBlueFill);
    DrawStatusBar(bar, 34, 38, kBarWidth, kBarHeight, info.stamina, info.maxStamina, kBlueFill);
}

void CStatusGump::DrawTexts(BMP* full, bool player) {
    int w = 0, h = 0, b = 0;
    FontManager::CalcInfo(kTextFont, "Aq", &w, &h, &b);
    // The extra zero byte ends the string even when the name fills its whole array.
    char name[sizeof info.name + 1] = {};
    std::memcpy(name, info.name, sizeof info.name);
    if (!player) {
        BMP* bar = frames && numFrames == 2 ? frames[1].pBMP : nullptr;
        // With a name field present the name is left to that child, or it would be painted twice.
        if (bar && !nameField) TextLine(bar, 16, b + 14, 138, name);
    }
    if (!full) return;
    char t[32];
    TextLine(full, 86, b + 43, 260, name);
    const unsigned stats[3] = {info.strength, info.dexterity, info.intelligence};
    const unsigned pairs[3][2] = {{info.hits, info.maxHits}, {info.mana, info.maxMana}, {info.stamina, info.maxStamina}};
    // Rows are 12 pixels apart, at 62, 74 and 86 below the baseline offset; the lines at 98 and
    // 110 carry on the same spacing.
    for (int i = 0; i < 3; ++i) {
        std::snprintf(t, sizeof t, "%u", stats[i]);
        TextLine(full, 86, b + 62 + 12 * i, full->width, t);
        std::snprintf(t, sizeof t, "%u/%u", pairs[i][0], pairs[i][1]);
        TextLine(full, 173, b + 62 + 12 * i, full->width, t);
    }
    TextLine(full, 86, b + 98, full->width, info.sex == 0 ? "M" : "F");
    std::snprintf(t, sizeof t, "%u", unsigned(info.gold));
    TextLine(full, 173, b + 98, full->width, t);
    std::snprintf(t, sizeof t, "%u", unsigned(info.armor));
    TextLine(full, 86, b + 110, full->width, t);
    std::snprintf(t, sizeof t, "%u", unsigned(info.weight));
    TextLine(full, 173, b + 110, full->width, t);
}

// Does nothing if the field exists. The name is copied into the field before its first byte is
// cleared in info; the reverse order would open an empty field.
void CStatusGump::CreateNameField() {
    if (nameField) return;
    const int w = std::max(1, BarWidth() - 32);
    nameField = new CInputControlGump(13, 12, this, w, 16, 0, 29, kTextFont, 0, 1, 0, 0);
    char current[sizeof info.name + 1] = {};
    std::memcpy(current, info.name, sizeof info.name);
    nameField->SetText(current);
    CGumpManager::AddGump(nameField, this);
    nameField->Redraw();
    info.name[0] = 0;
    ShowChildrenOfForm();
}

void CStatusGump::ShowChildrenOfForm() {
    if (nameField) nameField->visible = minimized ? 1 : 0;
}

void CStatusGump::Draw(const ClipRect& dirty) {
    if (!visible) return;
    curFrame = minimized ? 1 : 0;
    ShowChildrenOfForm();
    // Buttons belong to one form: the others are left out while this one is drawn.
    CGump* first = firstChild;
    CGump* last = lastChild;
    // Detaching the children makes the base draw only this gump's own picture. The links are put
    // back before the loop, which draws the children itself from last to first.
    firstChild = lastChild = nullptr;
    CGump::Draw(dirty);
    firstChild = first;
    lastChild = last;
    for (CGump* c = lastChild; c; c = c->prev) {
        if (!Valid(c)) break;
        // A negative group means the button belongs to both forms; 0 is the full form and 1 the
        // bar.
        if (c->IsButtonGump() && c->MinimizedGroup() >= 0 && c->MinimizedGroup() != (minimized ? 1 : 0)) continue;
        c->Draw(dirty);
    }
}

bool CStatusGump::HitTest(int px, int py) {
    curFrame = minimized ? 1 : 0;
    ShowChildrenOfForm();
    const BMP* bmp = frames && numFrames == 2 ? frames[curFrame].pBMP : nullptr;
    if (!bmp || px < 0 || py < 0 || px >= bmp->width || py >= bmp->height) return false;
    // Zero pixels are the transparent ones, so a click on a hole in the art isn't taken by this
    // gump.
    return bmp->pixels()[size_t(py) * bmp->width + px] != 0;
}

void CStatusGump::MinimizeForm() {
    // The two forms differ in size and can differ in place, so the rectangle from before the
    // switch is dirtied as well as the new one.
    ClipRect r = ScreenRect();
    if (!minimized) Minimize();
    ShowChildrenOfForm();
    DirtyRect(r);
    ClipRect now = ScreenRect();
    DirtyRect(now);
}

void CStatusGump::RestoreForm() {
    ClipRect r = ScreenRect();
    if (minimized) Restore();
    ShowChildrenOfForm();
    DirtyRect(r);
    ClipRect now = ScreenRect();
    DirtyRect(now);
}

// ------------------------------------------------------------------ the mouse

void CStatusGump::OnLButtonDown(int px, int py) {
    pressX = px;
    pressY = py;
    if (CApp::targeting) PacketManager::SendTargetForObject(object);
    // Checked again after the target is sent, in case that call removed this gump; members are
    // touched only if it is still live.
    if (!Valid(this)) return;
    if (group) {
        for (CStatusGump* m = group; m; m = m->nextInGroup) m->BringToFront(0);
    } else {
        BringToFront(0);
    }
    click.Press(px, py, CApp::TickCount());
}

void CStatusGump::OnDrag(int px, int py) {
    if (!click.buttonDown) return;
    click.Move(px, py);
    if (px == pressX && py == pressY) return;
    const int oldX = x, oldY = y;
    MoveBy(px - pressX, py - pressY, 1);
    // Group members follow the distance really covered, not the one asked for, so they stay
    // aligned if MoveBy shortens the move.
    const int dx = x - oldX, dy = y - oldY;
    if (group) {
        for (CStatusGump* m = group; m; m = m->nextInGroup)
            if (m != this) m->MoveBy(dx, dy, 0);
        return;
    }
    if (!minimized) return;
    // Cleared on every move, so dragging away from a neighbour cancels the docking. Only an
    // ungrouped bar gets here, and the first visible bar within reach wins.
    snapTarget = nullptr;
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) {
        if (!Valid(g)) break;
        if (g == this || !g->IsStatusGump() || !g->minimized || !g->visible) continue;
        auto* other = static_cast<CStatusGump*>(g);
        const int side = SnapSide(this, other);
        if (!side) continue;
        snapTarget = other;
        snapSide = side;
        int nx = other->x, ny = other->y;
        // Side 1 places this bar to the right of the other, 2 to the left, 4 below and any other
        // value above. With the other at x 100 and a bar width of 150, side 1 gives x 250.
        if (side == 1) nx = other->x + other->BarWidth();
        else if (side == 2) nx = other->x - BarWidth();
        else if (side == 4) ny = other->y + other->BarHeight();
        else ny = other->y - BarHeight();
        MoveBy(nx - x, ny - y, 0);
        break;
    }
}

void CStatusGump::Update() {
    click.Tick(CApp::TickCount(), nvplatform::DoubleClickTime());
}

void CStatusGump::OnLButtonUp(int, int) {
    // The neighbour may have been deleted between the last drag and the release, so it is tested
    // before docking.
    if (snapTarget) {
        if (Valid(snapTarget)) Dock();
        snapTarget = nullptr;
    }
    MouseManager::SetCapture(nullptr);
    if (click.Release() == ClickSequence::Result::DoubleClick) DoubleClick();
}

void CStatusGump::OnRButtonUp(int, int) {
    MouseManager::SetCapture(nullptr);
    // A docked bar closes its whole group (each member leaves it as it goes).
    std::vector<CStatusGump*> members;
    // Members are gathered first because each deletion changes the links being walked. This gump
    // goes last, and nothing may be read from it afterwards.
    for (CStatusGump* m = group; m; m = m->nextInGroup) members.push_back(m);
    for (CStatusGump* m : members)
        if (m != this && Valid(m)) delete m;
    delete this;
}

void CStatusGump::DoubleClick() {
    // Restoring comes before the second test, so a player's bar that has opened skips the block
    // and leaves its group. Another mobile's bar stays minimised, passes the double click on to
    // the mobile and returns still docked.
    if (minimized && IsPlayerGump()) RestoreForm();
    if (minimized) {
        // As a double click on the mobile in the world: in war mode that is an attack.
        if (GraphicManager::pMapGump)
            if (CMobile* m = MobileOf(object)) DoubleClickObject(m);
        return;
    }
    LeaveGroup();
}

void CStatusGump::OnEnter() {
    if (!nameField) return;
    const char* typed = nameField->text;
    // A refused name returns before the focus is dropped, so the player can go on editing it.
    if (CApp::IsInvalidCharacterName(typed)) {
        ShowWaitingGump("Unacceptable name.", nullptr, 1, 0, 0);
        return;
    }
    CMobile* m = MobileOf(object);
    if (!m) return;
    uint8_t packet[PacketBuffer::kMaxPacket];
    // Only a request carrying the mobile's serial is sent; info keeps its old contents here.
    PacketManager::BuildRename(packet, m->serial, typed);
    PacketManager::Send(packet);
    CGumpManager::KillFocus();
}
