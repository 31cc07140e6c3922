#pragma once
// The scripted messenger's mailbox: the mail half of the messenger's commands, kept apart from
// GM chat and pages so that a fuller mail store can replace it. Today it answers the message
// list ("/s") and the address list ("/b") with the texts it is given (empty at first), keeps the
// mails the client sends ("/x") and records the other mail commands.
#include <string>
#include <vector>

namespace messenger {

class ScriptedMessenger;

class Mailbox {
public:
    explicit Mailbox(ScriptedMessenger& owner) : owner_(owner) {}
    virtual ~Mailbox() = default;

    // Registers the mail commands' handlers with the messenger.
    virtual void Install();
    // One mail command from the client: the whole line (CR LF removed) and its argument.
    virtual void Handle(const std::u16string& line, const std::u16string& arg);

    // The argument of the "/s" and "/b" answers.
    std::u16string messageList;
    std::u16string addressList;
    // The whole mails the client sent (the text after "/x" and its line end).
    std::vector<std::u16string> sentMails;

protected:
    ScriptedMessenger& owner_;
};

} // namespace messenger
