/*
 * Runs the mail window: it shows the message list, turns button presses into mail actions and
 * registers itself in CGumpManager in place of any earlier one. A press reads the selection from
 * the list, then opens a window, asks for confirmation, or requests a body that is not loaded yet.
 * Answers to the confirmations come back through OnDialogAnswer, which removes the records from
 * the store. Messages are named by their index in messengerMessages, which messengerLock guards,
 * so an index holds only until records are added or removed. Destroying the window also closes its
 * companion windows.
 */
#include "comms/MessagesGump.h"

#include <algorithm>

#include "comms/AddressBookGump.h"
#include "comms/ComposeMessageGump.h"
#include "comms/HTMLYesNoGump.h"
#include "comms/MailListBoxes.h"
#include "comms/MailWindowText.h"
#include "comms/MessengerStore.h"
#include "comms/ReadMessageGump.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "media/SoundManager.h"
#include "net/CGMSSock.h"

using mailtext::Live;
using mailtext::U;

namespace {
constexpr int kOpenSound = 81;
// kReply, kForward and kOpen serve twice: as button ids and as the pendingBodyAction kept while a
// body is awaited.
enum Button { kReply = 7, kDelete = 8, kDeleteCard = 9, kForward = 10, kNew = 12, kAddressBook = 13, kOpen = 49 };
enum Dialog { kDeleteOne = 8, kDeleteCardOne = 9, kDeleteMany = 47, kDeleteCardMany = 48 };

void ResetBodyRequest() {
    // -1 matches no Button id, so no action is left waiting for a body.
    CGumpManager::pendingBodyAction = -1;
    CGumpManager::bodyRequestFromList = CGumpManager::bodyRequestFromRead = 0;
}

// Removes the greeting card's sender from the address book (told to the messenger) and the
// message; the views are refreshed.
void DeleteCard(int index) {
    // Copied out first, because RemoveMessage erases the record the address lies in.
    std::u16string from;
    {
        std::lock_guard<std::recursive_mutex> g(messengerLock);
        if (index < 0 || index >= int(messengerMessages.size())) return;
        from = messengerMessages[size_t(index)].fromAddress;
    }
    ForgetCardSender(from);
    RemoveMessage(index);
    RefreshMessengerViews();
}
} // namespace

MessagesGump::MessagesGump(int gx, int gy, int w, int h) {
    name = "MessagesGump";
    // The old window is deleted while the slot still points to it. Storing this window first would
    // lose the pointer to the old one.
    mailtext::DeleteWindow(CGumpManager::messagesGump);
    CGumpManager::messagesGump = this;
    ResetBodyRequest();
    SetText(title, U(u"Messages"));
    minimumWidth = 400;
    minimumHeight = 300;
    list = new MessageListBox(this, 0);
    messageList = list;
    AddFrameButton(kMinimize, 0);
    AddFrameButton(kClose, 0);
    AddFrameButton(kResize, 0);
    AddFrameButton(kNew, 1);
    AddFrameButton(kReply, 6);
    AddFrameButton(kDeleteCard, 7);
    AddFrameButton(kForward, 8);
    AddFrameButton(kDelete, 9);
    AddFrameButton(kAddressBook, 5);
    Finish(nullptr, gx, gy, w, h);
    SoundManager::PlaySound(kOpenSound, 0, 0, 0, 100, 1);
}

MessagesGump::~MessagesGump() {
    // Cleared only when the slot names this window, so a different window registered there stays.
    if (CGumpManager::messagesGump == this) CGumpManager::messagesGump = nullptr;
    // OpenMessengerGump reads the same array to put the next window in this place.
    KeepPlacement(CGumpManager::savedMessagesPlacement);
    ResetBodyRequest();
    mailtext::DeleteWindow(CGumpManager::composeMessageGump);
    mailtext::DeleteWindow(CGumpManager::readMessageGump);
    mailtext::DeleteWindow(CGumpManager::addressBookGump);
    mailtext::DeleteWindow(CGumpManager::recipientPickerGump);
    SendMessengerCommand(13, nullptr);
}

// The index goes stale as soon as the store changes, so each button press and each dialog answer
// asks for it again.
int MessagesGump::SelectedMessage() const {
    if (!Live(list)) return -1;
    const int s = list->selectionStart;
    std::lock_guard<std::recursive_mutex> g(messengerLock);
    return s >= 0 && s < int(messengerMessages.size()) ? s : -1;
}

void MessagesGump::HandleButtonPress(int id) {
    const int selected = SelectedMessage();
    switch (id) {
    case kNew: new ComposeMessageGump(this, 5, 5, width, height, -1, -1, -1); return;
    case kReply:
    case kForward:
    case kOpen: {
        if (selected < 0) return;
        bool loaded = false;
        int32_t messageId = 0;
        {
            // The two values are copied under the lock, so that no window is built and no command
            // sent while it is held.
            std::lock_guard<std::recursive_mutex> g(messengerLock);
            loaded = messengerMessages[size_t(selected)].bodyLoaded != 0;
            messageId = messengerMessages[size_t(selected)].id;
        }
        if (loaded) {
            // The last two arguments carry the replied and the forwarded message: with message 3
            // selected, a reply passes 3 and -1, a forward -1 and 3.
            if (id == kOpen) new ReadMessageGump(this, 0, 0, width, height, selected);
            else new ComposeMessageGump(this, 5, 5, width, height, -1, id == kReply ? selected : -1,
                                        id == kForward ? selected : -1);
            return;
        }
        // The window opens when the body arrives.
        CGumpManager::bodyRequestFromList = 1;
        // The request is recorded before the command goes out, so it is in place whenever the
        // answer comes.
        CGumpManager::bodyRequestFromRead = 0;
        CGumpManager::pendingBodyAction = id;
        SendMailCommand(6, MailDecimal(messageId));
        return;
    }
    case kDelete: {
        if (selected < 0) return;
        // A selectionEnd of -1 or equal to the start means one message. Start 4 with end 2 is a
        // range too, since the ends may stand in either order.
        const bool many = list->selectionEnd >= 0 && list->selectionEnd != list->selectionStart;
        // Half of 260 and half of 190 are subtracted to centre the box: in a 400 by 400 window it
        // starts at 70, 105.
        new HTMLYesNoGump(this, width / 2 - 130, height / 2 - 95, 260, 190, many ? kDeleteMany : kDeleteOne,
                          U(many ? u"Are you sure you want to delete these messages?"
                                 : u"Are you sure you want to delete this message?"));
        return;
    }
    case kDeleteCard: {
        if (selected < 0) return;
        const bool many = list->selectionEnd >= 0 && list->selectionEnd != list->selectionStart;
        std::u16string question;
        if (many) {
            question = u"This will permanently delete all of these greeting cards. Are you sure you want to do this?";
        } else {
            std::lock_guard<std::recursive_mutex> g(messengerLock);
            question = u"This will permanently delete the greeting card you gave " +
                       messengerMessages[size_t(selected)].fromName + u". Are you sure you want to do this?";
        }
        new HTMLYesNoGump(this, width / 2 - 130, height / 2 - 95, 260, 190, many ? kDeleteCardMany : kDeleteCardOne,
                          U(question));
        return;
    }
    case kAddressBook: new AddressBookGump(this, width / 4, height / 4, width / 2, height / 2); return;
    default: return;
    }
}

bool MessagesGump::OnDialogAnswer(int dialog, const uint16_t*, int) {
    const int selected = SelectedMessage();
    if (selected >= 0 && Live(list)) {
        // Puts the range in rising order: start 5 and end 2 give lo 2 and hi 5. With end -1 both
        // become the start, as max drops the -1.
        const int lo = std::min(list->selectionStart, list->selectionEnd < 0 ? list->selectionStart : list->selectionEnd);
        const int hi = std::max(list->selectionStart, list->selectionEnd);
        // Returns -1 past the end of the store, which the loops below use as their stop.
        auto idAt = [](int index) {
            std::lock_guard<std::recursive_mutex> g(messengerLock);
            return index >= 0 && index < int(messengerMessages.size()) ? messengerMessages[size_t(index)].id : -1;
        };
        switch (dialog) {
        case kDeleteOne:
            // The id is read before the removal; afterwards the same index names the following
            // message.
            SendMailCommand(8, MailDecimal(idAt(selected)));
            RemoveMessage(selected);
            RefreshMessengerViews();
            break;
        case kDeleteMany:
            // Each time at the smaller index: the following messages move down into its place.
            for (int k = lo; k <= hi; ++k) {
                // For lo 2 and hi 5 the loop makes four passes, each at index 2, and ends early if
                // the store runs out.
                const int32_t messageId = idAt(lo);
                if (messageId < 0) break;
                SendMailCommand(8, MailDecimal(messageId));
                RemoveMessage(lo);
                RefreshMessengerViews();
            }
            break;
        case kDeleteCardOne:
            DeleteCard(selected);
            SendMessengerCommand(9, nullptr);
            break;
        case kDeleteCardMany:
            for (int k = lo; k <= hi && idAt(lo) >= 0; ++k) DeleteCard(lo);
            // Sent once after the whole range, not once a card.
            SendMessengerCommand(9, nullptr);
            break;
        default: break;
        }
    }
    Relayout(0, 0);
    return true;
}

void MessagesGump::UpdateFrameButtons() {
    // A living compose window greys reply, forward and new, while the two delete buttons depend on
    // the selection alone.
    const bool composing = Live(CGumpManager::composeMessageGump);
    const bool selected = SelectedMessage() >= 0;
    for (int type = 0; type < kButtonTypes; ++type) {
        if (!buttons[type]) continue;
        bool grey = false;
        if (type == kReply || type == kForward) grey = composing || !selected;
        else if (type == kDelete || type == kDeleteCard) grey = !selected;
        else if (type == kNew) grey = composing;
        buttons[type]->disabled = grey ? 1 : 0;
    }
}

CGump* CGumpManager::OpenMessengerGump() {
    const uint16_t empty[1] = {0};
    // Sent on every call, also when the window is already open and is just brought forward.
    SendMessengerCommand(9, empty);
    if (Live(messagesGump)) {
        if (messagesGump->minimized) messagesGump->Restore();
        messagesGump->BringToFront(0);
        return messagesGump;
    }
    // A first value of -1 means no placement is saved, and the default position and size are used.
    // The fifth value tells whether the window was minimized.
    const int32_t* p = savedMessagesPlacement;
    auto* g = p[0] != -1 ? new MessagesGump(p[0], p[1], p[2], p[3]) : new MessagesGump(120, 90, 400, 400);
    if (p[0] != -1 && p[4]) g->Minimize();
    return g;
}
