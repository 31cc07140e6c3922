/*
 * Turns a messenger mail into UTF-16 text, or hands its fields to a message window. The longer
 * SendMessengerMail chooses between the two by its flags; on the direct path it has MailSenderLine
 * and MailText compose the text and sends it if there is a messenger socket. The shorter one
 * passes zero for the window flags and for accountAsSender, so it stays on the direct path and
 * signs with the character's name.
 */
#include "net/MessengerMail.h"

#include <string>
#include <vector>

#include "comms/SendMessageGump.h"
#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "net/CGMSSock.h"

int messengerMailsSent = 0;

namespace {
// Widens each byte to one unit; a null s adds nothing. The cast through uint8_t prevents sign
// extension where char is signed: 0xE9 becomes 0x00E9, not 0xFFE9.
void Put(std::vector<uint16_t>& out, const char* s) {
    if (s)
        for (; *s; ++s) out.push_back(static_cast<uint8_t>(*s));
}
// A fixed-size 8-bit field of the play state, read up to its end even without a terminator.
template <size_t N> void PutField(std::vector<uint16_t>& out, const char (&field)[N]) {
    for (size_t i = 0; i < N && field[i]; ++i) out.push_back(static_cast<uint8_t>(field[i]));
}
// A null pointer gives an empty string, so a caller may leave out a field.
std::u16string Str(const uint16_t* s) {
    std::u16string out;
    if (s)
        for (; *s; ++s) out.push_back(char16_t(*s));
    return out;
}
} // namespace

std::u16string MailSenderLine(bool account) {
    std::vector<uint16_t> text;
    if (account) {
        PutField(text, CApp::acctID);
    } else {
        const int slot = CApp::defaultChar;
        // The slot is tested before it indexes charNames, so a value out of range, like an empty
        // slot name, falls back to CApp::name.
        if (slot >= 0 && slot < CApp::kCharSlots && CApp::charNames[slot][0]) PutField(text, CApp::charNames[slot]);
        else PutField(text, CApp::name);
        Put(text, " of ");
        if (CApp::serverName[0]) PutField(text, CApp::serverName);
        else Put(text, "Nowhere");
    }
    return std::u16string(text.begin(), text.end());
}

std::u16string MailText(const std::u16string& toAddress, const std::u16string& toName,
                        const std::u16string& description, const std::u16string& senderId,
                        const std::u16string& sender, const std::u16string& subject, const std::u16string& body) {
    std::u16string id = senderId;
    // Without a sender id the decimal digits of the messenger id stand in, so 42 gives "From:
    // <42@" and the domain.
    if (id.empty())
        for (char c : std::to_string(CApp::messengerId)) id.push_back(char16_t(c));
    std::u16string domain;
    for (const char* d = MessengerMailDomain(); *d; ++d) domain.push_back(char16_t(uint8_t(*d)));
    return u"To: <" + toAddress + u"> \"" + toName + u"\" (" + description + u")\r\nFrom: <" + id + u"@" + domain +
           u"> \"" + sender + u"\"\r\nSubject: " + subject + u"\r\n\r\n" + body;
}

void SendMessengerMail(int openWindow, const uint16_t* address, const uint16_t* name, int accountAsSender,
                       int fixedName, const uint16_t* subject, int fixedSubject, const uint16_t* body,
                       const char* title, const uint16_t* senderId) {
    if (openWindow || fixedName || fixedSubject) {
        CGump* list = CGumpManager::messagesGump;
        int x = list ? list->x + 20 : 20, y = list ? list->y + 20 : 20;
        // The recipient is chosen in the window when none is given and the name is not fixed.
        const bool choose = !fixedName && (!address || !*address);
        new SendMessageGump(list, x, y, 400, 300, choose, address, name, accountAsSender != 0, !fixedSubject, subject,
                            true, body, title);
        return;
    }
    const std::u16string text = MailText(Str(address), Str(name), u"dummy", Str(senderId),
                                         MailSenderLine(accountAsSender != 0), Str(subject), Str(body));
    // Counted before the socket is tested, so a mail composed without a connection still counts.
    ++messengerMailsSent;
    if (pGMSSock) SendMessengerCommand(7, reinterpret_cast<const uint16_t*>(text.c_str()));
}

void SendMessengerMail(const uint16_t* address, const uint16_t* name, const uint16_t* subject, const uint16_t* body,
                       const char* title, const uint16_t* sender) {
    SendMessengerMail(0, address, name, 0, 0, subject, 0, body, title, sender);
}
