// Random bytes from the messenger peer into the link's line cutter, in pieces, with the windows
// that the lines act on open: nothing may read or write outside its buffer, and the queue and
// the receive count stay inside their buffers.
#include <cstddef>
#include <cstdint>

#include "comms/GMChatGump.h"
#include "comms/HTMLPageGump.h"
#include "comms/MessengerStore.h"
#include "comms/TextManager.h"
#include "core/NVReport.h"
#include "gump/CGumpManager.h"
#include "net/CGMSSock.h"

#include "FuzzSupport.h"

namespace {
CGMSSock* sock() {
    static CGMSSock* s = [] {
        // the page and GM chat windows draw their text in the Unicode fonts of an install
        const std::string folder = nvfuzz::StartEmptyInstall("messenger");
        if (!datagen::WriteUnicodeFonts(folder)) std::abort();
        NVReport::setSink([](NVReportLevel, const std::string&) {});
        return new CGMSSock();
    }();
    return s;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CGMSSock* s = sock();
    pGMSSock = s;
    s->receiveCount = 0;
    s->sendCount = 0;
    s->skippingLongLine = false;
    // Every input starts from the same state: fresh windows, an empty store and address book,
    // and the link's phase from the first byte's top bits.
    messengerState = size > 0 ? data[0] >> 6 : 0;
    ClearMessages();
    ClearAddressBook();
    new HTMLPageGump(0, 0, 640, 480);
    const uint16_t gm[] = {'G', 'M', 0};
    new GMChatGump(0, 0, 640, 480, 1, gm);
    auto* list = new CGump;  // stands for the message list window
    CGumpManager::AddGump(list, nullptr, 0);
    CGumpManager::messagesGump = list;
    CGumpManager::pendingBodyAction = size > 0 && (data[0] & 1) ? 49 : 7;
    CGumpManager::bodyRequestFromList = 1;

    // The first byte picks the piece size, so lines split anywhere, odd bytes included.
    size_t piece = size ? (data[0] % 64) + 1 : 1;
    for (size_t at = 1; at < size; at += piece) {
        size_t n = size - at < piece ? size - at : piece;
        s->ReceiveForTests(data + at, static_cast<int>(n));
        if (s->receiveCount < 0 || s->receiveCount > CGMSSock::kBufferSize) __builtin_trap();
        if (s->sendCount < 0 || s->sendCount > CGMSSock::kBufferSize) __builtin_trap();
    }
    // Nothing an input made outlives it: its windows, tables and journal lines go.
    while (CGumpManager::firstGump) delete CGumpManager::firstGump;
    ClearMessages();
    ClearAddressBook();
    messengerState = 0;
    TextManager::journal.clear();
    return 0;
}
