/*
 * Answers a client's mail commands from in-memory messages and addresses, and keeps a log of what
 * was asked. Install binds the same lambda to each mail letter; a dispatched line then reaches
 * Handle, which chooses the action by the line's second character, reads or changes contents, and
 * replies through the owner's Send. Requests for the list, the book or a body get a reply.
 * Deletions, read marks, address changes and closings get none, so the client sees their effect
 * only in a later request. The text builders shape contents into the reply formats without
 * changing them.
 */
#include "tools/messenger/lib/Mailbox.h"

#include <algorithm>

#include "tools/messenger/lib/ScriptedMessenger.h"

namespace messenger {
namespace {
std::u16string Num(int v) { return Widen(std::to_string(v)); }

// The positive number an argument begins with, else 0.
int LeadingId(const std::u16string& s) {
    // Digits are taken until the first other character: "102" runs 1, 10, 102, and "102 x" also
    // gives 102.
    long v = 0;
    for (size_t i = 0; i < s.size() && s[i] >= u'0' && s[i] <= u'9' && v < 1000000000; ++i) v = v * 10 + (s[i] - u'0');
    return int(v);
}

// The search for close starts after open, so the same character can serve as both, as with quotes.
// No open gives an empty text; no close gives everything after open.
std::u16string Between(const std::u16string& line, char16_t open, char16_t close) {
    const size_t a = line.find(open);
    if (a == std::u16string::npos) return {};
    const size_t b = line.find(close, a + 1);
    return line.substr(a + 1, b == std::u16string::npos ? std::u16string::npos : b - a - 1);
}
} // namespace

MailboxContents DemoMailbox() {
    MailboxContents c;
    const std::u16string me = u"Tester", myAddress = u"77@messenger.norvane.invalid";
    c.messages = {
        {101, me, myAddress, u"Greta the Smith", u"greta@messenger.norvane.invalid", u"Sat, Dec 12 09:15:00 2026 GMT",
         u"Your sword is ready", 1,
         u"Hello Tester,\r\n\r\nThe blade you ordered is done. Come by the forge in the east market.\r\n\r\nGreta"},
        {102, me, myAddress, u"Aldric", u"aldric@messenger.norvane.invalid", u"Mon, Dec 14 18:40:00 2026 GMT",
         u"Guild meeting tonight", 0, u"We meet at the old mill after sunset. Bring a torch.\r\n\r\nAldric"},
        {103, me, myAddress, u"Mira", u"mira@messenger.norvane.invalid", u"Tue, Dec 15 07:05:30 2026 GMT",
         u"Thanks for the herbs", 1, u"The potions worked. I owe you one.\r\n\r\nMira"},
        {104, u"", myAddress, u"Norvane Support", u"support@messenger.norvane.invalid", u"Thu, Dec 10 12:00:00 2026 GMT",
         u"Welcome to Norvane", 1, u"Welcome! This is the mail of your account.\r\n\r\nThe Norvane team"},
    };
    c.addresses = {
        {u"Greta the Smith", u"greta@messenger.norvane.invalid", u"Smith"},
        {u"Mira", u"mira@messenger.norvane.invalid", u"Healer"},
    };
    return c;
}

std::u16string MessageListText(const std::vector<MailboxMessage>& messages) {
    std::u16string t;
    for (const MailboxMessage& m : messages) {
        t += Num(m.id) + u"\r\n";
        t += u"To: \"" + m.toName + u"\" <" + m.toAddress + u">\r\n";
        t += u"From: \"" + m.fromName + u"\" <" + m.fromAddress + u">\r\n";
        t += u"Date: " + m.date + u"\r\n";
        t += u"Subject: " + m.subject + u"\r\n";
        t += u"Read: " + Num(m.read ? 1 : 0) + u"\r\n";
    }
    return t;
}

std::u16string AddressListText(const std::vector<MailboxAddress>& addresses) {
    // An empty book gives no text at all, not even the closing dot line, so the client gets a bare
    // "/b ".
    if (addresses.empty()) return {};
    std::u16string t;
    for (const MailboxAddress& a : addresses)
        t += u"\"" + a.name + u"\" <" + a.address + u"> (" + a.description + u")\r\n";
    return t + u".\r\n";
}

std::u16string BodyText(const MailboxMessage& m) {
    return Num(m.id) + u"\r\nFrom: \"" + m.fromName + u"\" <" + m.fromAddress + u">\r\nSubject: " + m.subject +
           u"\r\n\r\n" + m.body + u"\r\n.\r\n";
}

void Mailbox::Install() {
    // The range covers the literal's terminating zero too; the break keeps it from being
    // registered as a command.
    for (char16_t letter : u"sbadvrxoyjq") {
        if (!letter) break;
        // The lambda holds this, so the mailbox has to live as long as the handlers stay
        // registered with the owner.
        owner_.On(letter, [this](ScriptedMessenger&, const std::u16string& line, const std::u16string& arg) {
            Handle(line, arg);
        });
    }
}

void Mailbox::Handle(const std::u16string& line, const std::u16string& arg) {
    // The switch reads line[1], so anything shorter has no command letter.
    if (line.size() < 2) return;
    auto& messages = contents.messages;
    auto byId = [&](int id) {
        return std::find_if(messages.begin(), messages.end(), [id](const MailboxMessage& m) { return m.id == id; });
    };
    // Handlers are found by a lower-cased key but the line keeps its own case, so it is folded
    // again here: 'S' 0x53 becomes 's' 0x73.
    switch (line[1] | 0x20) {
    case u's':
        ++listRequests;
        owner_.Send(u"/s " + MessageListText(messages));
        break;
    case u'b':
        ++bookRequests;
        owner_.Send(u"/b " + AddressListText(contents.addresses));
        break;
    case u'r': {
        bodyRequests.push_back(arg);
        const int id = LeadingId(arg);
        auto it = byId(id);
        // An id that is not in the box, say 250, is answered with "/r 250", CR LF, "DEAD".
        // Fetching a body does not mark it read; only "/j" does.
        owner_.Send(u"/r " + (it == messages.end() ? Num(id) + u"\r\nDEAD\r\n" : BodyText(*it)));
        break;
    }
    case u'o': {
        deleted.push_back(arg);
        auto it = byId(LeadingId(arg));
        if (it != messages.end()) messages.erase(it);
        break;
    }
    case u'j': {
        readMarks.push_back(arg);
        auto it = byId(LeadingId(arg));
        if (it != messages.end()) it->read = 1;
        break;
    }
    case u'a': {
        // "<own address> <address> "name" (description)": the entry with that address changes.
        addressChanges.push_back(arg);
        // Starting at 1 steps over the bracket of the player's own address. In '<me> <mira> "Mira"
        // (Healer)' the second '<' is at 5, and the entry is cut from there.
        const size_t second = arg.find(u'<', 1);
        if (second == std::u16string::npos) break;
        const std::u16string entry = arg.substr(second);
        MailboxAddress a{Between(entry, u'"', u'"'), Between(entry, u'<', u'>'), Between(entry, u'(', u')')};
        // The address alone is the key: a known one has its name and description replaced, a new
        // one is appended.
        auto it = std::find_if(contents.addresses.begin(), contents.addresses.end(),
                               [&](const MailboxAddress& b) { return b.address == a.address; });
        if (it != contents.addresses.end()) *it = a;
        else contents.addresses.push_back(a);
        break;
    }
    case u'v':
    case u'd': {
        addressRemovals.push_back(arg);
        // Unlike "/a", the first bracketed address is the one meant here.
        const std::u16string address = Between(arg, u'<', u'>');
        std::erase_if(contents.addresses, [&](const MailboxAddress& b) { return b.address == address; });
        break;
    }
    case u'y': ++closings; break;
    case u'x': {
        // "/x", CR LF, then the mail.
        size_t start = line.find(u"\r\n");
        // The mail is cut from the line, not from arg: arg begins at the fourth unit, which is the
        // LF after "/x" and CR. A command without a line end still adds an empty entry.
        sentMails.push_back(start == std::u16string::npos ? std::u16string() : line.substr(start + 2));
        break;
    }
    default: break;
    }
}

} // namespace messenger
