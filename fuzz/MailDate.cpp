// The mail date reader from random bytes: any text ends in one of its results, with the fields
// it leaves giving a date text of bounded length and a sort time; nothing outside the text is read.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "comms/MessengerStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size < 512 ? size : 512);
    std::tm t{};
    const int r = ParseMailDate(&t, text.c_str());
    if (r > 0 || r < -4) __builtin_trap();
    if (MailDateText(t).size() > 40) __builtin_trap();
    (void)MailSortTime(t);
    return 0;
}
