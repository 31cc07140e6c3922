#include "tools/messenger/lib/Mailbox.h"

#include "tools/messenger/lib/ScriptedMessenger.h"

namespace messenger {

void Mailbox::Install() {
    for (char16_t letter : u"sbadvrxoyjq") {
        if (!letter) break;
        owner_.On(letter, [this](ScriptedMessenger&, const std::u16string& line, const std::u16string& arg) {
            Handle(line, arg);
        });
    }
}

void Mailbox::Handle(const std::u16string& line, const std::u16string& arg) {
    if (line.size() < 2) return;
    switch (line[1] | 0x20) {
    case u's': owner_.Send(u"/s " + messageList); break;
    case u'b': owner_.Send(u"/b " + addressList); break;
    case u'x': {
        // "/x", CR LF, then the mail.
        size_t start = line.find(u"\r\n");
        sentMails.push_back(start == std::u16string::npos ? std::u16string() : line.substr(start + 2));
        break;
    }
    default: break; // recorded by the messenger; nothing to answer yet
    }
}

} // namespace messenger
