// The compose and send windows: a mail written, addressed and handed to the messenger.
#include "comms/ComposeMessageGump.h"

#include "comms/AddressBookGump.h"
#include "comms/HTMLBox.h"
#include "comms/HTMLDocument.h"
#include "comms/HTMLOkGump.h"
#include "comms/HTMLYesNoGump.h"
#include "comms/MailWindowText.h"
#include "comms/MessengerStore.h"
#include "comms/SendMessageGump.h"
#include "core/CApp.h"
#include "core/NVReport.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "net/CGMSSock.h"
#include "net/MessengerMail.h"

using mailtext::Live;
using mailtext::U;

namespace {
enum Button { kCancel = 4, kSend = 6, kToggleQuote = 14 };
constexpr int kDiscardDialog = 4;
constexpr int32_t kToFlags = 0x337;       // one line, read-only, plain, shrunk, a click presses 50
constexpr int32_t kSubjectFlags = 0x135;  // one line, plain, shrunk to fit
// kSubjectFlags plus bit 0x2, the same bit that kFixedBody sets for a body that can't be edited.
constexpr int32_t kFixedSubjectFlags = 0x137;
constexpr int32_t kNoLinksBody = 0x40;
constexpr int32_t kFixedBody = 0x2;
constexpr const char16_t* kBodyPlaceholder = u"[Enter message body here.]\n";
// A mail goes in one command line: its prefix and line ends take 7 units.
constexpr size_t kMaxMailUnits = size_t(kMaxMessengerCommandUnits) - 7;

// Returns a copy, because the lock ends with this call and the address book may change afterwards.
// An index outside the book, such as -1 for no recipient, clears found and gives an empty entry.
MessengerAddress EntryAt(int index, bool* found) {
    std::lock_guard<std::recursive_mutex> g(messengerLock);
    *found = index >= 0 && index < int(addressBook.size());
    return *found ? addressBook[size_t(index)] : MessengerAddress{};
}

MessengerMessage MessageAt(int index, bool* found) {
    std::lock_guard<std::recursive_mutex> g(messengerLock);
    *found = index >= 0 && index < int(messengerMessages.size());
    return *found ? messengerMessages[size_t(index)] : MessengerMessage{};
}

// The entry's name, with its description when that is shown; the placeholder without one.
std::u16string RecipientText(int index) {
    bool found = false;
    const MessengerAddress a = EntryAt(index, &found);
    if (!found) return ComposeMessageGump::kRecipientPlaceholder;
    std::u16string t = a.name;
    // A description whose first unit is 5 or less is left out, just like an empty one.
    if (!a.description.empty() && a.description[0] > 5) t += u" (" + a.description + u")";
    // The limit covers name and description together, so a long description can lose its end and
    // the closing bracket.
    if (t.size() > kMessengerFieldUnits) t.resize(kMessengerFieldUnits);
    return t;
}

void RelayoutMailWindows() {
    RelayoutMailWindow(CGumpManager::messagesGump);
    RelayoutMailWindow(CGumpManager::readMessageGump);
    RelayoutMailWindow(CGumpManager::addressBookGump);
    RelayoutMailWindow(CGumpManager::recipientPickerGump);
}
} // namespace

// Used by the send window, which fills in its own texts, boxes and buttons and then calls Finish
// itself.
ComposeMessageGump::ComposeMessageGump(CGump* o) : owner(o) { Register(); }

void ComposeMessageGump::Register() {
    name = "ComposeMessageGump";
    // Only one compose or send window is open at a time. The old one goes while the global still
    // points to it, so its destructor clears the pointer before this window takes it over.
    mailtext::DeleteWindow(CGumpManager::composeMessageGump);
    CGumpManager::composeMessageGump = this;
    dialogId = -1;
    minimumWidth = 450;
    minimumHeight = 300;
}

ComposeMessageGump::ComposeMessageGump(CGump* o, int gx, int gy, int w, int h, int recipient, int reply, int forward)
    : owner(o), replyIndex(reply), forwardIndex(forward) {
    Register();
    RelayoutMailWindows();
    bool found = false;
    // A reply wins when both indices are given: reply 3 and forward 5 quote message 3.
    const int quoted = reply >= 0 ? reply : forward;
    const MessengerMessage m = MessageAt(quoted, &found);
    // A quoted message that no longer exists turns the window into a plain new mail, since the
    // title, subject and buttons below depend on these indices.
    if (!found) replyIndex = forwardIndex = -1;
    int entry = recipient;
    // A reply goes to the sender's address book entry when there is one; otherwise the recipient
    // passed in stays.
    if (found && reply >= 0)
        if (const int e = FindAddress(m.fromAddress, &m.fromName); e >= 0) entry = e;
    dialogId = entry;
    SetText(title, U(replyIndex >= 0 ? u"Reply To Message" : forwardIndex >= 0 ? u"Forward Message" : u"Send Message"));
    showTo = showFrom = showSubject = 1;
    // The addressee of a reply is plain text. New and forwarded mails get a box instead, whose
    // click opens the recipient picker.
    if (replyIndex >= 0) {
        SetText(toText, U(RecipientText(entry)));
    } else {
        toBox = new HTMLBox(this, kToBox, kToFlags, 0);
        toBox->SetText(U(RecipientText(entry)));
    }
    SetText(fromText, U(SenderLine()));
    subjectBox = new HTMLBox(this, 0, kSubjectFlags, 1);
    if (found) {
        subjectBox->SetText(U((replyIndex >= 0 ? u"Re: " : u"Fwd: ") + m.subject));
        // This subject is real text and not a placeholder, so the first click must leave it in
        // place.
        subjectBox->clearOnFirstClick = 0;
    } else {
        subjectBox->SetText(U(kSubjectPlaceholder));
    }
    bodyPlaceholder_ = kBodyPlaceholder;
    bodyBox = new HTMLBox(this, 0, found && !m.toName.empty() ? 0 : kNoLinksBody, 0);
    if (found) bodyBox->SetText(U(bodyPlaceholder_ + u"\n<BQ>" + m.body + u"\n</BQ>"));
    else bodyBox->SetText(U(bodyPlaceholder_));
    // The written text is the first run: untouched while it is the placeholder as laid out
    // (before a quote it keeps the blank line that separates them).
    bodyPlaceholder_ = bodyBox->EditableText();
    AddFrameButton(kMinimize, 0);
    AddFrameButton(kClose, 0);
    AddFrameButton(kResize, 0);
    if (found) {
        AddFrameButton(kToggleQuote, 1);
        SetText(toggleLabel, U(u"Include Original Message"));
        AddFrameButton(kSend, 4);
        includeQuoted = 1;
    } else {
        AddFrameButton(kSend, 1);
    }
    AddFrameButton(kCancel, 5);
    Finish(nullptr, gx, gy, w, h);
    // Answering or forwarding a message also counts as having read it.
    if (found) MarkMessageRead(quoted);
}

ComposeMessageGump::~ComposeMessageGump() {
    if (CGumpManager::composeMessageGump == this) CGumpManager::composeMessageGump = nullptr;
    // The picker was opened by this window and reports its choice back to it, so it must not
    // outlive it.
    mailtext::DeleteWindow(CGumpManager::recipientPickerGump);
}

// The account line is used when the window asks for it or when the recipient's entry is flagged.
// Without an entry only senderIsAccount_ decides.
std::u16string ComposeMessageGump::SenderLine() const {
    bool found = false;
    const MessengerAddress a = EntryAt(Recipient(), &found);
    return MailSenderLine(senderIsAccount_ || (found && a.flagged));
}

void ComposeMessageGump::SetRecipient(int entry) {
    dialogId = entry;
    // The sender line is rebuilt along with the recipient, because the new entry's flag can change
    // it.
    SetText(fromText, U(SenderLine()));
    if (Live(toBox)) toBox->SetText(U(RecipientText(entry)));
}

// The recipient is looked up afresh on each call, so an entry removed from the address book blocks
// sending. A fixed addressee needs no entry. The written text must also differ from the
// placeholder, so a reply with only its quote in it can't be sent yet.
bool ComposeMessageGump::CanSend() const {
    bool found = false;
    EntryAt(Recipient(), &found);
    if (!found && !(fixedAddressee_ && !toBox)) return false;
    if (!Live(bodyBox) || !bodyBox->document || bodyBox->document->runCount <= 0) return false;
    return bodyBox->EditableText() != bodyPlaceholder_;
}

std::u16string ComposeMessageGump::BuildMailText() const {
    bool found = false;
    const MessengerAddress a = EntryAt(Recipient(), &found);
    std::u16string subject = Live(subjectBox) ? subjectBox->EditableText() : std::u16string();
    // The placeholder is never mailed as a subject; a player who types exactly that text also
    // sends an empty one.
    if (subject == kSubjectPlaceholder) subject.clear();
    std::u16string body = Live(bodyBox) ? bodyBox->EditableText() : std::u16string();
    // Run 0 is the written text, already in body. The later runs are the quote, and each gets its
    // own tags: with a runCount of 3, runs 1 and 2 are added.
    if (includeQuoted && Live(bodyBox) && bodyBox->document)
        for (int r = 1; r < bodyBox->document->runCount; ++r)
            body += u"<BQ>" + bodyBox->document->runs[size_t(r)].text + u"\n</BQ>";
    if (found) return MailText(a.address, a.name, a.description, u"", SenderLine(), subject, body);
    // Reached with a fixed addressee, which has no address book entry to take the address and name
    // from.
    return MailText(fixedAddress_, fixedName_, u"dummy", u"", SenderLine(), subject, body);
}

void ComposeMessageGump::HandleButtonPress(int id) {
    switch (id) {
    case kSend: {
        if (!CanSend()) return;
        const std::u16string text = BuildMailText();
        if (text.size() > kMaxMailUnits) {
            // Refused whole rather than cut: the player shortens it.
            NVReport::message("ComposeMessageGump: a mail of %zu code units is too long to send.\n", text.size());
            // Centred on the window: at 450 by 300 the box starts at 150, 100. This window stays
            // open with its text for the player to shorten.
            new HTMLOkGump(this, width / 2 - 75, height / 2 - 50, 150, 100, 0,
                           U(u"This message is too long to send. Please shorten it."));
            return;
        }
        SendMailCommand(7, text);
        // Nothing may touch the window's members after this, hence the immediate return.
        delete this;
        return;
    }
    case kToggleQuote:
        includeQuoted = includeQuoted ? 0 : 1;
        if (Live(bodyBox) && bodyBox->document) {
            // The flag hides the quote but leaves its runs in the document, so it can be shown
            // again. BuildMailText looks at includeQuoted and not at this flag, so the two must
            // change together.
            if (includeQuoted) bodyBox->document->flags &= ~HBF_FIRST_RUN_ONLY;
            else bodyBox->document->flags |= HBF_FIRST_RUN_ONLY;
            bodyBox->document->Changed();
        }
        Relayout(0, 0);
        return;
    case kCancel:
        new HTMLYesNoGump(this, width / 2 - 130, height / 2 - 95, 260, 190, kDiscardDialog,
                          U(u"You have not sent this message. Are you sure you want to discard it?"));
        return;
    // The picker covers the middle of the window, half its width and height: 112, 75 and 225 by
    // 150 at 450 by 300. Its choice comes back through OnDialogAnswer under kToBox.
    case kToBox: new RecipientPickerGump(this, width / 4, height / 4, width / 2, height / 2); return;
    default: return;
    }
}

bool ComposeMessageGump::OnDialogAnswer(int dialog, const uint16_t*, int extra) {
    if (dialog == kDiscardDialog) {
        delete this;
        // False tells the caller that the window has been deleted and must not be used again.
        return false;
    }
    // A negative index means no choice and leaves the recipient as it was.
    if (dialog == kToBox && extra >= 0) SetRecipient(extra);
    return true;
}

void ComposeMessageGump::UpdateFrameButtons() {
    const bool can = CanSend();
    // Slots of buttons that were not added, such as the quote toggle of a new mail, are null. Send
    // is the only button that is ever disabled here.
    for (int type = 0; type < kButtonTypes; ++type)
        if (buttons[type]) buttons[type]->disabled = type == kSend && !can ? 1 : 0;
}

void ComposeMessageGump::OnTab() {
    if (!Live(bodyBox)) return;
    bodyBox->ClearPlaceholder();
    // Set after the placeholder is cleared, so the caret starts at the beginning of what is left,
    // with nothing selected.
    bodyBox->caret = bodyBox->selectionEnd = 0;
    bodyBox->Redraw();
    CGumpManager::KillFocus();
    CGumpManager::SetFocus(bodyBox);
}

// ---------------------------------------------------------------- the send window

SendMessageGump::SendMessageGump(CGump* o, int gx, int gy, int w, int h, bool chooseRecipient, const uint16_t* address,
                                 const uint16_t* recipientName, bool senderIsAccount, bool subjectEditable,
                                 const uint16_t* subject, bool bodyEditable, const uint16_t* body, const char* titleText)
    : ComposeMessageGump(o) {
    // Replaces the name that the base constructor set in Register; the global compose window
    // pointer already refers to this window.
    name = "SendMessageGump";
    RelayoutMailWindows();
    // Must come before SenderLine is called below, which reads it.
    senderIsAccount_ = senderIsAccount;
    std::u16string t = titleText && *titleText ? std::u16string() : std::u16string(u"Send Message");
    // The cast through uint8_t keeps bytes above 127 from being sign-extended: 0xE9 becomes 0x00E9
    // and not 0xFFE9.
    for (const char* c = titleText; c && *c; ++c) t.push_back(char16_t(uint8_t(*c)));
    SetText(title, U(t));
    showTo = showFrom = showSubject = 1;
    if (chooseRecipient) {
        toBox = new HTMLBox(this, kToBox, kToFlags, 0);
        toBox->SetText(U(kRecipientPlaceholder));
    } else {
        // With this set and no toBox, CanSend accepts the mail without an address book entry.
        fixedAddressee_ = true;
        fixedAddress_ = mailtext::FromUnits(address);
        fixedName_ = mailtext::FromUnits(recipientName);
        if (fixedAddress_.size() > kMessengerFieldUnits) fixedAddress_.resize(kMessengerFieldUnits);
        SetText(toText, recipientName);
        // The name is read back from the text on display, so the mail carries the same name the
        // player sees, including any cut made by SetText.
        fixedName_ = mailtext::FromUnits(toText);
    }
    SetText(fromText, U(SenderLine()));
    subjectBox = new HTMLBox(this, 0, subjectEditable ? kSubjectFlags : kFixedSubjectFlags, 1);
    const std::u16string s = mailtext::FromUnits(subject);
    subjectBox->SetText(U(s.empty() ? std::u16string(kSubjectPlaceholder) : s));
    if (!s.empty()) subjectBox->clearOnFirstClick = 0;
    const std::u16string b = mailtext::FromUnits(body);
    // Kept even when a body is passed in. CanSend then finds the given text different from the
    // placeholder, so it can be sent without an edit.
    bodyPlaceholder_ = u"[Enter message body here.]";
    bodyBox = new HTMLBox(this, 0, bodyEditable ? 0 : kFixedBody, 0);
    bodyBox->SetText(U(b.empty() ? bodyPlaceholder_ : b));
    if (!b.empty()) bodyBox->clearOnFirstClick = 0;
    AddFrameButton(kMinimize, 0);
    AddFrameButton(kClose, 0);
    AddFrameButton(kResize, 0);
    AddFrameButton(kSend, 1);
    AddFrameButton(kCancel, 5);
    Finish(nullptr, gx, gy, w, h);
}
