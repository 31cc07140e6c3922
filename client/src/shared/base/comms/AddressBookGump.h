#pragma once
#include <cstdint>

#include "comms/HTMLGump.h"

class AddressListBox;

// "Addresses": the address book (new message to an entry, delete a greeting card, edit a
// description), and the picker that a compose window opens to choose its recipient.
class AddressBookGump : public HTMLGump {
public:
    AddressBookGump(CGump* owner, int x, int y, int width, int height);
    ~AddressBookGump() override;
    void HandleButtonPress(int id) override;
    bool OnDialogAnswer(int dialogId, const uint16_t* value, int extra) override;
    void UpdateFrameButtons() override;
    // The selected entry when its record exists, else -1.
    int SelectedEntry() const;

    CGump* owner = nullptr;
    AddressListBox* list = nullptr;
};

class RecipientPickerGump : public HTMLGump {
public:
    RecipientPickerGump(CGump* compose, int x, int y, int width, int height);
    ~RecipientPickerGump() override;
    void HandleButtonPress(int id) override;
    int SelectedEntry() const;

    CGump* compose = nullptr;
    AddressListBox* list = nullptr;
};
