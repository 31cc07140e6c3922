// The credits.dat reader: arbitrary text; the lines stay within their bound with fonts 0-2, the
// songs within 32, and the scroll runs to its end in a bounded number of steps.
#include <cstddef>
#include <cstdint>
#include <string>

#include "login/CCreditsScreen.h"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (nvfuzz::QuietReportsOnce(), true);
    (void)ready;
    CreditDefaults() = CreditsDefaults{};
    CCreditsScreen c;
    c.Parse(std::string(reinterpret_cast<const char*>(data), size));
    if (c.lines.size() > size_t(CCreditsScreen::kMaxLines)) __builtin_trap();
    if (c.songs.count < 0 || c.songs.count > CCycleList::kCapacity) __builtin_trap();
    for (const CreditsLine& l : c.lines)
        if (l.font < 0 || l.font > 2 || l.height != 18) __builtin_trap();
    if (!c.lines.empty()) {
        long steps = 0;
        while (c.Scroll(1))
            if (++steps > (long(c.lines.size()) + 1) * 18 + 600) __builtin_trap();
    }
    return 0;
}
