// The small dialogs of the HTML window family: yes/no, OK and the description editor.
#include "comms/HTMLOkGump.h"
#include "comms/HTMLYesNoGump.h"

#include "core/MemoryManager.h"
#include "gump/CGumpManager.h"

namespace {
// The magic field is read last, after the null test and the manager's own check, so a pointer to a
// destroyed window is turned down before it is dereferenced.
bool Live(const CGump* g) { return g && MemoryManager::isLive(g) && g->magic == MemoryManager::VALID_OBJECT_BIT_PATTERN; }

// The owner as a window of the family, when it still lives.
HTMLGump* Owner(CGump* owner) {
    if (!Live(owner) || !owner->IsHTMLGump()) return nullptr;
    return static_cast<HTMLGump*>(owner);
}
} // namespace

HTMLYesNoGump::HTMLYesNoGump(CGump* o, int gx, int gy, int w, int h, int id, const uint16_t* question) : owner(o) {
    name = "HTMLYesNoGump";
    dialogId = id;
    minimumWidth = 150;
    minimumHeight = 100;
    SetText(message, question);
    AddFrameButton(3, 1);
    AddFrameButton(4, 5);
    Finish(owner, gx, gy, w, h);
}

// Button 3 puts the answer to the owner first, and a false result leaves the dialog open; button 4
// closes it without telling anyone.
void HTMLYesNoGump::HandleButtonPress(int button) {
    if (button == 3) {
        if (owner) {
            // An owner that has died since gives null here, so the dialog just closes. The chat
            // request below is for dialogs created with no owner at all.
            HTMLGump* o = Owner(owner);
            if (o && !o->OnDialogAnswer(dialogId, nullptr, 0)) return;
        } else if (dialogId == kGMChatRequest) {
            CGumpManager::OpenGMChatGump();
        }
        delete this;
    } else if (button == 4) {
        delete this;
    }
}

HTMLOkGump::HTMLOkGump(CGump* o, int gx, int gy, int w, int h, int id, const uint16_t* text) : owner(o) {
    name = "HTMLOkGump";
    dialogId = id;
    minimumWidth = 150;
    minimumHeight = 100;
    SetText(message, text);
    AddFrameButton(3, 2);
    Finish(owner, gx, gy, w, h);
}

void HTMLOkGump::HandleButtonPress(int button) {
    if (button != 3) return;
    // A missing or dead owner cannot object, so the dialog closes; a living one keeps it open by
    // returning false.
    if (HTMLGump* o = owner ? Owner(owner) : nullptr; o && !o->OnDialogAnswer(dialogId, nullptr, 0)) return;
    delete this;
}
