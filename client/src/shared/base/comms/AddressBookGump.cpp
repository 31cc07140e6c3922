// The address book window and the recipient picker of the compose window.
#include "comms/AddressBookGump.h"

#include "comms/ComposeMessageGump.h"
#include "comms/EditDescriptionGump.h"
#include "comms/HTMLYesNoGump.h"
#include "comms/MailListBoxes.h"
#include "comms/MailWindowText.h"
#include "comms/MessengerStore.h"
#include "core/CApp.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "net/CGMSSock.h"

using mailtext::Live;
using mailtext::U;

namespace {
// These values index buttons[], and kDeleteCard and kEditDescription double as dialog ids:
// HandleButtonPress hands them to the dialog, and OnDialogAnswer tells the answers apart by them.
enum Button { kOk = 3, kCancel = 4, kNewMessage = 6, kDeleteCard = 9, kEditDescription = 11 };

// The list keeps a bare index that can point past the records, so it is checked against the book
// under the lock: with 3 entries, a selectedEntry of 3 gives -1.
int Selected(const AddressListBox* list) {
    if (!Live(list)) return -1;
    std::lock_guard<std::recursive_mutex> g(messengerLock);
    const int s = list->selectedEntry;
    return s >= 0 && s < int(addressBook.size()) ? s : -1;
}

// Returns a copy, so the caller can go on using it after the lock is released; an index out of
// range gives an empty record.
MessengerAddress EntryAt(int index) {
    std::lock_guard<std::recursive_mutex> g(messengerLock);
    return index >= 0 && index < int(addressBook.size()) ? addressBook[size_t(index)] : MessengerAddress{};
}
} // namespace

AddressBookGump::AddressBookGump(CGump* o, int gx, int gy, int w, int h) : owner(o) {
    name = "AddressBookGump";
    mailtext::DeleteWindow(CGumpManager::addressBookGump);
    CGumpManager::addressBookGump = this;
    SetText(title, U(u"Addresses"));
    minimumWidth = 400;
    minimumHeight = 400;
    list = new AddressListBox(this, 0, 0);
    addressList = list;
    AddFrameButton(kClose, 0);
    AddFrameButton(kResize, 0);
    AddFrameButton(kNewMessage, 1);
    AddFrameButton(kDeleteCard, 2);
    AddFrameButton(kEditDescription, 5);
    Finish(nullptr, gx, gy, w, h);
}

AddressBookGump::~AddressBookGump() {
    // By now a newer window may have registered itself here, and its pointer must stay.
    if (CGumpManager::addressBookGump == this) CGumpManager::addressBookGump = nullptr;
}

int AddressBookGump::SelectedEntry() const { return Selected(list); }

void AddressBookGump::HandleButtonPress(int id) {
    const int entry = SelectedEntry();
    // The cases below rely on a valid entry; without a selection a press does nothing here.
    if (entry < 0) return;
    const MessengerAddress a = EntryAt(entry);
    switch (id) {
    case kNewMessage: new ComposeMessageGump(this, 5, 5, width, height, entry, -1, -1); return;
    case kDeleteCard: {
        std::u16string q = u"This will permanently delete the greeting card you gave " + a.name;
        // The description goes in brackets after the name, as in "Ann (Smith)", unless it is empty
        // or its first unit is 5 or less.
        if (!a.description.empty() && a.description[0] > 5) q += u" (" + a.description + u")";
        q += u". Are you sure you want to do this?";
        // Nothing is deleted until OnDialogAnswer gets the reply. The offsets are half the
        // dialog's size, which centres it: a width of 400 gives x = 70 and leaves 70 on the right.
        new HTMLYesNoGump(this, width / 2 - 130, height / 2 - 95, 260, 190, kDeleteCard, U(q));
        return;
    }
    case kEditDescription:
        new EditDescriptionGump(this, width / 2 - 125, height / 2 - 75, 250, 150, kEditDescription, U(a.name),
                                U(a.description));
        return;
    default: return;
    }
}

bool AddressBookGump::OnDialogAnswer(int dialog, const uint16_t* value, int) {
    // The dialog was given no entry, so the selection is read again; with -1 both branches are
    // skipped and only the layouts are redone.
    const int entry = SelectedEntry();
    if (entry >= 0 && dialog == kDeleteCard) {
        // The line is built from the record, so this has to come before RemoveAddress, after which
        // the index no longer names it.
        SendMailCommand(5, AddressLine(EntryAt(entry)));
        RemoveAddress(entry);
        SendMessengerCommand(9, nullptr);
    } else if (entry >= 0 && dialog == kEditDescription) {
        std::u16string text = mailtext::FromUnits(value);
        if (text.size() > kMessengerFieldUnits) text.resize(kMessengerFieldUnits);
        // The changed record is copied out under the lock, so the command is built and sent
        // without holding it.
        MessengerAddress a;
        {
            std::lock_guard<std::recursive_mutex> g(messengerLock);
            addressBook[size_t(entry)].description = text;
            a = addressBook[size_t(entry)];
        }
        std::u16string domain;
        // The cast to uint8_t keeps a byte above 127 from being sign-extended where char is
        // signed: 0xE9 becomes 0x00E9, not 0xFFE9.
        for (const char* d = MessengerMailDomain(); *d; ++d) domain.push_back(char16_t(uint8_t(*d)));
        SendMailCommand(3, u"<" + MailDecimal(CApp::messengerId) + u"@" + domain + u"> " + AddressLine(a));
    }
    Relayout(0, 0);
    // The picker lists the same address book, so it has to follow the change too.
    RelayoutMailWindow(CGumpManager::recipientPickerGump);
    return true;
}

void AddressBookGump::UpdateFrameButtons() {
    const int entry = SelectedEntry();
    const bool composing = Live(CGumpManager::composeMessageGump);
    // A flagged entry can still be written to, but neither deleted nor edited.
    const bool editable = entry >= 0 && !EntryAt(entry).flagged;
    for (int type = 0; type < kButtonTypes; ++type) {
        if (!buttons[type]) continue;
        bool grey = false;
        if (type == kNewMessage) grey = composing || entry < 0;
        else if (type == kDeleteCard || type == kEditDescription) grey = !editable;
        buttons[type]->disabled = grey ? 1 : 0;
    }
}

// ---------------------------------------------------------------- the picker

RecipientPickerGump::RecipientPickerGump(CGump* c, int gx, int gy, int w, int h) : compose(c) {
    name = "RecipientPickerGump";
    mailtext::DeleteWindow(CGumpManager::recipientPickerGump);
    CGumpManager::recipientPickerGump = this;
    SetText(title, U(u"Addresses"));
    minimumWidth = 400;
    minimumHeight = 200;
    list = new AddressListBox(this, 0, 0);
    addressList = list;
    AddFrameButton(kClose, 0);
    AddFrameButton(kResize, 0);
    AddFrameButton(kOk, 1);
    AddFrameButton(kCancel, 5);
    Finish(nullptr, gx, gy, w, h);
}

RecipientPickerGump::~RecipientPickerGump() {
    if (CGumpManager::recipientPickerGump == this) CGumpManager::recipientPickerGump = nullptr;
}

int RecipientPickerGump::SelectedEntry() const { return Selected(list); }

void RecipientPickerGump::HandleButtonPress(int id) {
    if (id == kOk) {
        const int entry = SelectedEntry();
        // The compose window may have closed or been replaced while the picker was open. The
        // static_cast checks nothing itself, so these tests must come first; if one fails, OK just
        // closes the picker.
        if (entry >= 0 && Live(compose) && compose == CGumpManager::composeMessageGump && compose->IsHTMLGump())
            static_cast<HTMLGump*>(compose)->OnDialogAnswer(ComposeMessageGump::kToBox, nullptr, entry);
        // No member may be touched after this.
        delete this;
    } else if (id == kCancel) {
        delete this;
    }
}
