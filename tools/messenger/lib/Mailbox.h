#pragma once
// The scripted messenger's mailbox: the mail half of the messenger's commands, kept apart from
// GM chat and pages. It holds messages and an address book and answers the client in the
// link's formats: the message list ("/s"), a body ("/r <id>", "DEAD" for one that has gone) and
// the address list ("/b"). It records what the client sends: whole mails ("/x"), deletions
// ("/o"), address-book additions and edits ("/a"), removals ("/v", "/d"), read marks ("/j") and
// the mail window's closing ("/y").
#include <string>
#include <vector>

namespace messenger {

class ScriptedMessenger;

struct MailboxMessage {
    int id = 0;
    std::u16string toName, toAddress;  // an empty name: mail to the account
    std::u16string fromName, fromAddress;
    std::u16string date;               // "Www, Mmm D hh:mm:ss YYYY zone"
    std::u16string subject;
    int read = 0;
    std::u16string body;               // lines end with CR LF
};

struct MailboxAddress {
    std::u16string name, address, description;
};

struct MailboxContents {
    std::vector<MailboxMessage> messages;
    std::vector<MailboxAddress> addresses;
};

// The demo's mailbox: three messages for the character "Tester" (one unread), one for the
// account, and two addresses.
MailboxContents DemoMailbox();

// The texts of the link's formats.
std::u16string MessageListText(const std::vector<MailboxMessage>& messages);
std::u16string AddressListText(const std::vector<MailboxAddress>& addresses);
std::u16string BodyText(const MailboxMessage& m);

class Mailbox {
public:
    explicit Mailbox(ScriptedMessenger& owner) : owner_(owner) {}
    virtual ~Mailbox() = default;

    // Registers the mail commands' handlers with the messenger.
    virtual void Install();
    // One mail command from the client: the whole line (CR LF removed) and its argument.
    virtual void Handle(const std::u16string& line, const std::u16string& arg);

    MailboxContents contents;
    // What the client sent, in order.
    std::vector<std::u16string> sentMails;       // the text after "/x" and its line end
    std::vector<std::u16string> deleted;         // "/o" arguments (message ids)
    std::vector<std::u16string> addressChanges;  // "/a" arguments
    std::vector<std::u16string> addressRemovals; // "/v" and "/d" arguments
    std::vector<std::u16string> readMarks;       // "/j" arguments
    std::vector<std::u16string> bodyRequests;    // "/r" arguments
    int listRequests = 0, bookRequests = 0, closings = 0;

protected:
    ScriptedMessenger& owner_;
};

} // namespace messenger
