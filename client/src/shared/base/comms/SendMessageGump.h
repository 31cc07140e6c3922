#pragma once
#include <cstdint>

#include "comms/ComposeMessageGump.h"

// The compose window prefilled with a mail the client prepared itself: a fixed addressee (or a
// recipient to choose), the account or the character as sender, a subject and body that may be
// fixed. It shares the compose window's slot and actions; it quotes nothing.
class SendMessageGump : public ComposeMessageGump {
public:
    SendMessageGump(CGump* owner, int x, int y, int width, int height, bool chooseRecipient, const uint16_t* address,
                    const uint16_t* name, bool senderIsAccount, bool subjectEditable, const uint16_t* subject,
                    bool bodyEditable, const uint16_t* body, const char* title);
};
