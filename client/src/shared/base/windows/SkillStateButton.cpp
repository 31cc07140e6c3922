/*
 * Shows one skill's lock state and steps it on a click. The state lives in the shared skillLocks
 * table and is read at each Redraw, so a change made elsewhere appears at the next Draw. A click
 * changes the table first and then sends the new state, without waiting for an answer.
 */
#include "windows/SkillStateButton.h"

#include "gump/MouseManager.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "render/ViewRender.h"
#include "windows/Skills.h"

SkillStateButton::SkillStateButton(int bx, int by, int skillNumber) : skill(skillNumber) {
    name = "skill state button";
    x = normalX = bx;
    y = normalY = by;
    Redraw();
}

int SkillStateButton::ArtOf(int state) {
    switch (state) {
    case 0: return kUpArt;
    case 1: return kDownArt;
    default: return kLockedArt;
    }
}

void SkillStateButton::Redraw() {
    // A skill number outside the table counts as state 2 and shows locked.
    const int art = ArtOf(skill >= 0 && skill < kMaxSkills ? skillLocks[skill] : 2);
    normalArt = hoverArt = pressedArt = art;
    CSimpleButtonGump::Redraw();
}

void SkillStateButton::Draw(const ClipRect& dirty) {
    Redraw();
    CSimpleButtonGump::Draw(dirty);
}

void SkillStateButton::OnLButtonUp(int, int) {
    pressed = 0;
    if (skill >= 0 && skill < kMaxSkills) {
        uint8_t& state = skillLocks[skill];
        // Goes 0, 1, 2 and round again: (2 + 1) % 3 is 0.
        if (state <= 2) state = uint8_t((state + 1) % 3);  // any other value stays
        uint8_t packet[PacketBuffer::kMaxPacket];
        PacketManager::BuildSkillLock(packet, uint16_t(skill), state);
        PacketManager::Send(packet);
    }
    Redraw();
    DirtyRect(ScreenRect());
    MouseManager::SetCapture(nullptr);
}
