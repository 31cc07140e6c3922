// The three texts the messenger reports its mail in, from random bytes: the first byte picks the
// message list, a body reply or the address list (after a list to find the bodies' messages), the
// rest is UTF-16 in the machine's order. Nothing may read or write outside its buffer, the
// tables stay within their limits and their fields within their length, both kept in order.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "comms/MessengerStore.h"
#include "core/NVReport.h"
#include "net/CGMSSock.h"

namespace {
void Check() {
    if (messengerMessages.size() > size_t(kMaxMessengerRecords) || addressBook.size() > size_t(kMaxMessengerRecords))
        __builtin_trap();
    for (size_t i = 0; i < messengerMessages.size(); ++i) {
        const MessengerMessage& m = messengerMessages[i];
        for (const std::u16string* f : {&m.toName, &m.toAddress, &m.fromName, &m.fromAddress, &m.subject, &m.date})
            if (f->size() > kMessengerFieldUnits) __builtin_trap();
        if (i > 0) {
            const MessengerMessage& p = messengerMessages[i - 1];
            if (p.toName > m.toName || (p.toName == m.toName && p.sortTime > m.sortTime)) __builtin_trap();
        }
    }
    for (size_t i = 0; i < addressBook.size(); ++i) {
        const MessengerAddress& a = addressBook[i];
        for (const std::u16string* f : {&a.address, &a.name, &a.description})
            if (f->size() > kMessengerFieldUnits) __builtin_trap();
        if (i > 0 && addressBook[i - 1].flagged < a.flagged) __builtin_trap();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        NVReport::setSink([](NVReportLevel, const std::string&) {});
        pGMSSock = new CGMSSock();
        return true;
    }();
    (void)quiet;
    if (size < 1) return 0;
    std::vector<uint16_t> text;
    for (size_t i = 1; i + 1 < size; i += 2) text.push_back(uint16_t(data[i] | (data[i + 1] << 8)));
    text.push_back(0);
    pGMSSock->sendCount = 0;
    ClearMessages();
    ClearAddressBook();
    switch (data[0] % 3) {
    case 0: ParseMessageList(text.data()); break;
    case 1: {
        static const uint16_t list[] = {'1', '\n', '2', '\n', '3', '\n', 0};
        ParseMessageList(list);
        const int index = SetMessageBody(text.data());
        if (index < -1 || index >= int(messengerMessages.size())) __builtin_trap();
        break;
    }
    default: ParseAddressList(text.data()); break;
    }
    Check();
    if (!messengerMessages.empty()) RemoveMessage(int(data[0]) % int(messengerMessages.size() + 1));
    if (!addressBook.empty()) RemoveAddress(int(data[0]) % int(addressBook.size() + 1));
    CountUnreadMessages();
    ClearMessages();
    ClearAddressBook();
    return 0;
}
