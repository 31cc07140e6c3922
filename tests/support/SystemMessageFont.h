#pragma once
// System messages are shown in their font (3, and 0 for a few) and reach the journal only when
// that font exists: block fonts in those slots for tests that read the journal.
#include <vector>

#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "render/FontManager.h"
#include "tools/datagen/lib/FontWriter.h"

namespace nvtest {

inline bool LoadSystemMessageFont() {
    std::vector<datagen::FontSlot> slots(25);
    for (int font : {0, 3}) slots[size_t(font)] = datagen::MakeBlockFont(15, 3, 0x7FFF, [](int) { return 6; });
    const std::vector<uint8_t> bytes = datagen::EncodeFontsMul(slots);
    return FontManager::LoadFontsFromMemory(bytes.data(), bytes.size()) == 1;
}

// For the life of a fixture: the font, and the message windows it let open closed after.
struct SystemMessageFont {
    SystemMessageFont() { LoadSystemMessageFont(); }
    ~SystemMessageFont() {
        while (CGumpManager::firstGump) delete CGumpManager::firstGump;
        FontManager::clearFonts();
    }
};

} // namespace nvtest
