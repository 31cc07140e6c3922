/*
 * Passes a control's events up to its parent gump. Mouse points are shifted by this control's x
 * and y on the way, so they arrive in the parent's coordinates, while a clicked line climbs
 * through chat-family parents, each hop naming itself as the sender.
 */
#include "comms/ChatControl.h"

#include "core/MemoryManager.h"

namespace {
// The order matters: magic is read after the memory manager has confirmed the object.
bool Live(const CGump* g) { return g && MemoryManager::isLive(g) && g->magic == MemoryManager::VALID_OBJECT_BIT_PATTERN; }
}  // namespace

ChatControl* ChatControl::ChatParent() const {
    if (!Live(parent) || !parent->IsChatFamilyGump()) return nullptr;
    return dynamic_cast<ChatControl*>(parent);
}

void ChatControl::OnLineClicked(const uint16_t* text, ChatControl*) {
    if (ChatControl* p = ChatParent()) p->OnLineClicked(text, this);
}

void ChatControl::PassLButtonDown(int px, int py) {
    if (Live(parent)) parent->OnLButtonDown(px + x, py + y);
}
void ChatControl::PassLButtonUp(int px, int py) {
    if (Live(parent)) parent->OnLButtonUp(px + x, py + y);
}
void ChatControl::PassRButtonUp(int px, int py) {
    if (Live(parent)) parent->OnRButtonUp(px + x, py + y);
}
void ChatControl::PassDrag(int px, int py) {
    if (Live(parent)) parent->OnDrag(px + x, py + y);
}
void ChatControl::PassMouseTick() {
    if (Live(parent)) parent->OnMouseTick();
}
