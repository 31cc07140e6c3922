#pragma once
#include <cstdint>

#include "comms/HTMLGump.h"

// Edits a one-line description: the prompt above a single-line box holding the text; OK (3)
// hands the edited text to the owner's OnDialogAnswer, cancel (4) closes.
class EditDescriptionGump : public HTMLGump {
public:
    EditDescriptionGump(CGump* owner, int x, int y, int width, int height, int dialogId, const uint16_t* prompt,
                        const uint16_t* text);
    void HandleButtonPress(int id) override;
    CGump* owner = nullptr;
};
