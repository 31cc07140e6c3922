#pragma once
#include <cstdint>
#include <string>

#include "gump/CGump.h"

// The compose window prefilled with a mail the client prepared itself. Least form until the
// mail windows are built: it keeps the fields it was given.
class SendMessageGump : public CGump {
public:
    SendMessageGump(CGump* owner_, int x_, int y_, int w, int h, const uint16_t* address_, const uint16_t* recipient_,
                    const uint16_t* subject_, const uint16_t* body_, const char* title_)
        : owner(owner_) {
        name = "send message gump";
        x = x_, y = y_, width = w, height = h;
        Copy(address, address_), Copy(recipient, recipient_), Copy(subject, subject_), Copy(body, body_);
        if (title_) title = title_;
    }
    CGump* owner = nullptr;
    std::u16string address, recipient, subject, body;
    std::string title;

private:
    static void Copy(std::u16string& to, const uint16_t* from) {
        if (from)
            for (; *from; ++from) to.push_back(static_cast<char16_t>(*from));
    }
};
