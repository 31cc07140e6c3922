/*
 * Shows one stored message in a window and carries out its reply, forward and delete buttons. The
 * window keeps only the message's index, so each action looks the record up again under
 * messengerLock and works on a copy after releasing it. Deleting goes through a yes/no dialog
 * whose answer comes back to OnDialogAnswer, which may destroy the window. The single open window
 * is tracked in CGumpManager::readMessageGump.
 */
#include "comms/ReadMessageGump.h"

#include "comms/ComposeMessageGump.h"
#include "comms/HTMLBox.h"
#include "comms/HTMLYesNoGump.h"
#include "comms/MailWindowText.h"
#include "comms/MessengerStore.h"
#include "core/CApp.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "net/CGMSSock.h"

using mailtext::Live;
using mailtext::U;

namespace {
// These values also index the buttons array and serve as dialog ids, so a dialog's answer names
// the button that opened it.
enum Button { kReply = 7, kDelete = 8, kDeleteCard = 9, kForward = 10 };
// Read-only; mail for a character is not followed by its links.
constexpr int32_t kCharacterBody = 0x42, kAccountBody = 0x2;

// The body as the messenger keeps it, its line ends as the document takes them.
std::u16string Displayed(const std::u16string& body) {
    std::u16string s;
    // Drops a carriage return only when a line feed follows: "a\r\nb" becomes "a\nb", while a lone
    // one stays.
    for (size_t i = 0; i < body.size(); ++i)
        if (!(body[i] == u'\r' && i + 1 < body.size() && body[i + 1] == u'\n')) s.push_back(body[i]);
    return s;
}
} // namespace

ReadMessageGump::ReadMessageGump(CGump* o, int gx, int gy, int w, int h, int index) : owner(o), messageIndex(index) {
    name = "ReadMessageGump";
    // The previous window goes before this one takes the slot and clears the request flag.
    mailtext::DeleteWindow(CGumpManager::readMessageGump);
    CGumpManager::readMessageGump = this;
    CGumpManager::bodyRequestFromRead = 0;
    SetText(title, U(u"Read Message"));
    showTo = showFrom = showDate = showSubject = 1;
    MessengerMessage m;
    bool exists = false;
    {
        std::lock_guard<std::recursive_mutex> g(messengerLock);
        if (index >= 0 && index < int(messengerMessages.size())) {
            m = messengerMessages[size_t(index)];
            exists = true;
        }
    }
    // A message that has gone leaves the fields empty.
    if (exists) {
        SetText(toText, U(m.toName.empty() ? mailtext::Field(CApp::acctID) : m.toName));
        SetText(fromText, U(m.fromName));
        SetText(dateText, U(m.date));
        SetText(subjectText, U(m.subject));
    }
    bodyBox = new HTMLBox(this, 0, !m.toName.empty() ? kCharacterBody : kAccountBody, 0);
    bodyBox->SetText(U(Displayed(m.body)));
    bodyBox->clearOnFirstClick = 0;
    AddFrameButton(kMinimize, 0);
    AddFrameButton(kClose, 0);
    AddFrameButton(kResize, 0);
    AddFrameButton(kReply, 1);
    AddFrameButton(kForward, 3);
    AddFrameButton(kDelete, 4);
    AddFrameButton(kDeleteCard, 5);
    minimumWidth = 450;
    minimumHeight = 300;
    Finish(nullptr, gx, gy, w, h);
    // Comes last because it refreshes the views, which should find this window already laid out.
    if (exists) MarkMessageRead(index);
}

ReadMessageGump::~ReadMessageGump() {
    // The slot may already be null, as after a confirmed delete, or hold another window, which
    // must stay registered.
    if (CGumpManager::readMessageGump == this) CGumpManager::readMessageGump = nullptr;
    CGumpManager::bodyRequestFromRead = 0;
}

void ReadMessageGump::HandleButtonPress(int id) {
    MessengerMessage m;
    {
        std::lock_guard<std::recursive_mutex> g(messengerLock);
        if (messageIndex < 0 || messageIndex >= int(messengerMessages.size())) return;
        m = messengerMessages[size_t(messageIndex)];
    }
    switch (id) {
    case kReply:
    case kForward:
        // Both actions need the body. Without it, command 6 asks for it by message id, and the
        // button is kept in pendingBodyAction with the flags naming this window, not the list, as
        // the origin.
        if (m.bodyLoaded) {
            new ComposeMessageGump(this, 5, 5, width, height, -1, id == kReply ? messageIndex : -1,
                                   id == kForward ? messageIndex : -1);
            return;
        }
        CGumpManager::bodyRequestFromList = 0;
        CGumpManager::bodyRequestFromRead = 1;
        CGumpManager::pendingBodyAction = id;
        SendMailCommand(6, MailDecimal(m.id));
        return;
    case kDelete:
        // Centres the 260 by 190 dialog: in a window 450 wide it starts at x = 225 - 130 = 95.
        new HTMLYesNoGump(this, width / 2 - 130, height / 2 - 95, 260, 190, kDelete,
                          U(u"Are you sure you want to delete this message?"));
        return;
    case kDeleteCard:
        new HTMLYesNoGump(this, width / 2 - 130, height / 2 - 95, 260, 190, kDeleteCard,
                          U(u"This will permanently delete the greeting card you gave " + m.fromName +
                            u". Are you sure you want to do this?"));
        return;
    default: return;
    }
}

bool ReadMessageGump::OnDialogAnswer(int dialog, const uint16_t*, int) {
    if (dialog != kDelete && dialog != kDeleteCard) return true;
    MessengerMessage m;
    {
        std::lock_guard<std::recursive_mutex> g(messengerLock);
        if (messageIndex < 0 || messageIndex >= int(messengerMessages.size())) return true;
        // The copy must precede RemoveMessage, after which the index no longer refers to this
        // message.
        m = messengerMessages[size_t(messageIndex)];
    }
    if (dialog == kDelete) {
        SendMailCommand(8, MailDecimal(m.id));
    } else {
        ForgetCardSender(m.fromAddress);
    }
    RemoveMessage(messageIndex);
    // This window goes first: the refresh then lays out the message list only.
    CGumpManager::readMessageGump = nullptr;
    RefreshMessengerViews();
    if (dialog == kDeleteCard) SendMessengerCommand(9, nullptr);
    // No member may be touched from here on; false is returned on this path alone, where the
    // window is gone.
    delete this;
    return false;
}

void ReadMessageGump::UpdateFrameButtons() {
    // Reply and forward are disabled while a compose window is open; the other buttons stay
    // enabled.
    const bool composing = Live(CGumpManager::composeMessageGump);
    for (int type = 0; type < kButtonTypes; ++type)
        if (buttons[type]) buttons[type]->disabled = (type == kReply || type == kForward) && composing ? 1 : 0;
}
