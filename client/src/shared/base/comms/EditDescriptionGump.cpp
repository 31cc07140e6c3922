/*
 * Builds a small dialog around a single-line HTMLBox and returns the edited string to its owner.
 * The constructor prepares title, prompt and box before Finish places the window; a press of
 * either button ends with the dialog deleting itself.
 */
#include "comms/EditDescriptionGump.h"

#include <string>
#include <vector>

#include "comms/HTMLBox.h"
#include "core/MemoryManager.h"

namespace {
// Single line, no scroll bar, an ellipsis, plain text, shrunk to fit.
constexpr int32_t kDescriptionFlags = 0x135;

bool Live(const CGump* g) { return g && MemoryManager::isLive(g) && g->magic == MemoryManager::VALID_OBJECT_BIT_PATTERN; }
} // namespace

EditDescriptionGump::EditDescriptionGump(CGump* o, int gx, int gy, int w, int h, int id, const uint16_t* prompt,
                                         const uint16_t* text)
    : owner(o) {
    name = "EditDescriptionGump";
    dialogId = id;
    minimumWidth = 150;
    minimumHeight = 75;
    centreTitle = 1;
    const char16_t* title16 = u"Edit Description";
    SetText(title, reinterpret_cast<const uint16_t*>(title16));
    SetText(message, prompt);
    compactBody = 1;
    bodyBox = new HTMLBox(this, 0, kDescriptionFlags, 0);
    const uint16_t empty[1] = {0};
    bodyBox->SetText(text ? text : empty);
    // The text given is there to be edited, so the first click must not empty it.
    bodyBox->clearOnFirstClick = 0;
    AddFrameButton(3, 1);
    AddFrameButton(4, 5);
    Finish(owner, gx, gy, w, h);
}

void EditDescriptionGump::HandleButtonPress(int button) {
    if (button == 3) {
        const std::u16string edited = Live(bodyBox) ? bodyBox->EditableText() : std::u16string();
        // The callback takes a zero-terminated pointer, which is good only during the call: the
        // vector ends with this block.
        std::vector<uint16_t> value(edited.begin(), edited.end());
        value.push_back(0);
        if (Live(owner) && owner->IsHTMLGump()) static_cast<HTMLGump*>(owner)->OnDialogAnswer(dialogId, value.data(), 0);
        delete this;
    } else if (button == 4) {
        delete this;
    }
}
