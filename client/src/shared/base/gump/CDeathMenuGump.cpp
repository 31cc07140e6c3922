/*
 * Shows a small centred panel with two buttons and sends the player's choice to the server. The
 * constructor paints the background and labels into the panel's own bitmap once, then adds the
 * buttons as children whose callbacks run on this gump. Both callbacks go through SendChoice.
 */
#include "gump/CDeathMenuGump.h"

#include "core/MainWindow.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "net/PacketManager.h"
#include "render/FontManager.h"
#include "render/GraphicManager.h"

namespace {
void SendChoice(int choice) {
    uint8_t packet[8] = {};
    PacketManager::BuildResurrectionChoice(packet, choice);
    PacketManager::Send(packet);
}
}  // namespace

CDeathMenuGump::CDeathMenuGump()
    : CGump(GraphicManager::getGameplayWindowCenterX() - 140, GraphicManager::getGameplayWindowCenterY() - 50,
            nullptr, nullptr, 1, 280, 100) {
    name = "DeathMenu gump";
    pitch = width;
    // If the bitmap cannot be created the buttons are still added, but the panel itself has no
    // picture and HitTest reports no hit.
    if (frames && (frames[0].pBMP = CreateBMP(width, height))) {
        BMP* b = frames[0].pBMP;
        DrawResizePic(5100, b, 0);
        int w = 0, h = 0, base = 0;
        FontManager::CalcInfo(1, "Aq", &w, &h, &base);
        const ClipRect all{0, 0, width, height};
        // The labels use the buttons' y positions, 20 and 60, plus the font's base, which keeps
        // text and buttons in the same rows.
        FontManager::DrawStringBufLine(60, base + 20, 1, 902, "Play As Ghost", b->pixels(), b->width, all);
        FontManager::DrawStringBufLine(60, base + 60, 1, 902, "Resurrect With Penalties", b->pixels(), b->width, all);
    }
    CGumpManager::AddGump(new CButtonGump(20, 20, nullptr, 0, 0,
                                          static_cast<GumpButtonCallback>(&CDeathMenuGump::PlayAsGhost), 5050, 5051, 0),
                          this);
    CGumpManager::AddGump(
        new CButtonGump(20, 60, nullptr, 0, 0, static_cast<GumpButtonCallback>(&CDeathMenuGump::ResurrectWithPenalties),
                        5050, 5051, 0),
        this);
}

CDeathMenuGump::~CDeathMenuGump() {
    // Clears the manager's pointer so that it does not refer to a deleted gump.
    if (CGumpManager::modalGump == this) CGumpManager::modalGump = nullptr;
}

void CDeathMenuGump::PlayAsGhost() {
    SendChoice(2);
    // Runs inside the button's Report. That is workable because a mode 0 button touches none of
    // its members after reporting.
    delete this;
}

void CDeathMenuGump::ResurrectWithPenalties() { SendChoice(1); }

bool CDeathMenuGump::HitTest(int px, int py) {
    const BMP* b = frames ? frames[0].pBMP : nullptr;
    return visible && b && px >= 0 && py >= 0 && px < b->width && py < b->height;
}

void CDeathMenuGump::OnLButtonUp(int, int) { MouseManager::SetCapture(nullptr); }
void CDeathMenuGump::OnRButtonUp(int, int) { MouseManager::SetCapture(nullptr); }
void CDeathMenuGump::OnMouseOver(int, int) { RestoreDefaultCursor(17); }
