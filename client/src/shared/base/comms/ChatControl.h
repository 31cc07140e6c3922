#pragma once
#include <cstdint>

#include "gump/CGump.h"

class ChatDialog;

// A part of the chat family of windows: a gump with eight more operations through which a child
// reports to its parent (a line clicked, a line entered, a scroll change, a dialog's answer).
// Texts are NUL-terminated UTF-16.
class ChatControl : public CGump {
public:
    using CGump::CGump;

    // Passed on to the parent (when it is of the family) with this control as the sender.
    virtual void OnLineClicked(const uint16_t* text, ChatControl* sender);
    virtual void OnScrollChanged(int position, int range, int senderId) {}
    // Whether the entered line is accepted (the input box then starts a new line).
    virtual bool OnLineEntered(const uint16_t* text, ChatControl* sender) { return true; }
    virtual void OnScrollTrack(int position, int range, ChatControl* sender) {}
    virtual int OnScrollStep(int down, ChatControl* sender) { return 0; }
    virtual void OnChatDialogCancelled(ChatDialog* dialog) {}
    virtual void OnChatDialogAnswer(ChatDialog* dialog, const uint16_t* first, const uint16_t* second) {}
    // The keyboard focus went elsewhere (CGumpManager::KillFocus).
    virtual void OnFocusLost() {}

    bool IsChatFamilyGump() const override { return true; }
    bool UsesColorKey() const override { return false; }
    bool IsClosedByCloseAll() const override { return true; }

    // The parent as a member of the family, or null.
    ChatControl* ChatParent() const;
    // Hands a mouse operation at (x, y) in this gump's coordinates to the parent, in its own.
    void PassLButtonDown(int x, int y);
    void PassLButtonUp(int x, int y);
    void PassRButtonUp(int x, int y);
    void PassDrag(int x, int y);
    void PassMouseTick();
};
