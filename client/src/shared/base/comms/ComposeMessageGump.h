#pragma once
#include <cstdint>
#include <string>

#include "comms/HTMLGump.h"

// The compose window: a new mail, a reply or a forward. The recipient is an address-book entry
// (picked with the To box, or the replied sender's entry); sending hands the mail text to the
// messenger (command 7). One compose or send window exists at a time.
class ComposeMessageGump : public HTMLGump {
public:
    static constexpr const char16_t* kSubjectPlaceholder = u"[Enter message subject here.]";
    static constexpr const char16_t* kRecipientPlaceholder = u"[Click here to select recipient.]";
    static constexpr int kToBox = 50;

    // At most one of reply and forward is a message index; -1 for the others.
    ComposeMessageGump(CGump* owner, int x, int y, int width, int height, int recipient, int reply, int forward);
    ~ComposeMessageGump() override;

    void HandleButtonPress(int id) override;
    bool OnDialogAnswer(int dialogId, const uint16_t* value, int extra) override;
    void UpdateFrameButtons() override;
    void OnTab() override;

    // The recipient: an index into the address book, -1 none.
    int Recipient() const { return dialogId; }
    // Whether the send button works: a recipient (or a fixed addressee) and a written body.
    bool CanSend() const;
    // The mail text that button 6 sends.
    std::u16string BuildMailText() const;

    CGump* owner = nullptr;
    int replyIndex = -1;
    int forwardIndex = -1;
    uint8_t includeQuoted = 0;

protected:
    // For the send window: registers in the compose slot and nothing else.
    explicit ComposeMessageGump(CGump* owner);
    void Register();
    void SetRecipient(int entry);
    // The sender line for the current recipient.
    std::u16string SenderLine() const;

    std::u16string bodyPlaceholder_;
    bool senderIsAccount_ = false;  // send window: the account is the sender
    bool fixedAddressee_ = false;   // send window: no To box, the addressee given
    std::u16string fixedAddress_, fixedName_;
};
