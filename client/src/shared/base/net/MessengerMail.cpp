#include "net/MessengerMail.h"

#include <string>
#include <vector>

#include "comms/SendMessageGump.h"
#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "net/CGMSSock.h"

int messengerMailsSent = 0;

namespace {
void Put(std::vector<uint16_t>& out, const char* s) {
    if (s)
        for (; *s; ++s) out.push_back(static_cast<uint8_t>(*s));
}
void Put(std::vector<uint16_t>& out, const uint16_t* s) {
    if (s)
        for (; *s; ++s) out.push_back(*s);
}
// A fixed-size 8-bit field of the play state, read up to its end even without a terminator.
template <size_t N> void PutField(std::vector<uint16_t>& out, const char (&field)[N]) {
    for (size_t i = 0; i < N && field[i]; ++i) out.push_back(static_cast<uint8_t>(field[i]));
}
} // namespace

void SendMessengerMail(int openWindow, const uint16_t* address, const uint16_t* name, int accountAsSender,
                       int fixedName, const uint16_t* subject, int fixedSubject, const uint16_t* body,
                       const char* title, const uint16_t* senderId) {
    if (openWindow || fixedName || fixedSubject) {
        CGump* list = CGumpManager::messagesGump;
        int x = list ? list->x + 20 : 20, y = list ? list->y + 20 : 20;
        auto* g = new SendMessageGump(list, x, y, 400, 300, address, name, subject, body, title);
        CGumpManager::AddGump(g, nullptr, 0);
        return;
    }
    std::vector<uint16_t> text;
    Put(text, "To: <");
    Put(text, address);
    Put(text, "> \"");
    Put(text, name);
    Put(text, "\" (dummy)\r\nFrom: <");
    if (senderId && *senderId) Put(text, senderId);
    else Put(text, std::to_string(CApp::messengerId).c_str());
    Put(text, "@");
    Put(text, MessengerMailDomain());
    Put(text, "> \"");
    if (accountAsSender) {
        PutField(text, CApp::acctID);
    } else {
        const int slot = CApp::defaultChar;
        if (slot >= 0 && slot < CApp::kCharSlots && CApp::charNames[slot][0]) PutField(text, CApp::charNames[slot]);
        else PutField(text, CApp::name);
        Put(text, " of ");
        if (CApp::serverName[0]) PutField(text, CApp::serverName);
        else Put(text, "Nowhere");
    }
    Put(text, "\"\r\nSubject: ");
    Put(text, subject);
    Put(text, "\r\n\r\n");
    Put(text, body);
    text.push_back(0);
    ++messengerMailsSent;
    if (pGMSSock) SendMessengerCommand(7, text.data());
}

void SendMessengerMail(const uint16_t* address, const uint16_t* name, const uint16_t* subject, const uint16_t* body,
                       const char* title, const uint16_t* sender) {
    SendMessengerMail(0, address, name, 0, 0, subject, 0, body, title, sender);
}
