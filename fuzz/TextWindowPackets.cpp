// The book, bulletin-board and profile packets fed arbitrary bytes, mixed with the world packets
// that make their objects and with keys and clicks on the windows they open: page counts, line
// counts, page numbers, threads and texts of any size may never make a window read or write
// past its tables, loop without end or leave a pointer behind. The input: packets of one byte
// (the id, by its position in the table below), a u16 length (big-endian) and the body; the
// pseudo-id 0 carries keys for the front window (bytes below 16 are editing keys, 0xF0 turns a
// book forward, 0xF1 back, 0xF2 clicks at the two following bytes).
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "core/CApp.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "gump/GumpArt.h"
#include "net/PacketBuffer.h"
#include "net/PacketDispatch.h"
#include "net/PacketManager.h"
#include "render/FontManager.h"
#include "render/UnicodeFont.h"
#include "tools/datagen/lib/FontWriter.h"
#include "tools/datagen/lib/GumpArtWriter.h"
#include "tools/datagen/lib/UnicodeFontWriter.h"
#include "windows/CBookGump.h"

#include "FuzzSupport.h"

namespace {

constexpr uint8_t kIds[] = {0x93, 0x66, 0x71, 0xB8, 0x1A, 0x25, 0x1D, 0x00};
constexpr int kKeys[16] = {8, 13, 0xE025, 0xE027, 0xE026, 0xE028, 0xE024, 0xE023,
                           0xE021, 0xE022, 0xE02E, 27, 9, ' ', 'a', 'W'};

std::map<int, std::vector<uint8_t>>& Art() {
    static std::map<int, std::vector<uint8_t>> art;
    return art;
}

// The sizes of the windows' art: their own sizes for the backgrounds, small squares for the rest.
void ArtSize(int id, int& w, int& h) {
    switch (id) {
    case 510: w = 410, h = 230; break;
    case 2080: case 2083: w = 288, h = 40; break;
    case 2170: w = 400, h = 350; break;
    default: w = 16, h = 16; break;
    }
}

const uint8_t* ReadArt(int id, int32_t* length, int32_t* extra) {
    auto it = Art().find(id);
    if (it == Art().end()) {
        *length = 0;
        return nullptr;
    }
    int w = 0, h = 0;
    ArtSize(id, w, h);
    *length = int32_t(it->second.size());
    *extra = datagen::GumpArtExtra(w, h);
    return it->second.data();
}

void Setup() {
    nvfuzz::StartWorldPacketInstall("textwin");
    PacketManager::RegisterWorldHandlers();
    PacketManager::RegisterInteractionHandlers();
    PacketManager::RegisterForwardedHandlers();
    // Fonts 4 and 9 and a Unicode font, so that the editors measure and wrap.
    std::vector<datagen::FontSlot> slots(25);
    slots[4] = datagen::MakeBlockFont(14, 3, 0x7FFF, [](int ch) { return ch == ' ' ? 4 : 7; });
    slots[9] = datagen::MakeBlockFont(10, 2, 0x7FFF, [](int) { return 5; });
    static const std::vector<uint8_t> fonts = datagen::EncodeFontsMul(slots);
    FontManager::LoadFontsFromMemory(fonts.data(), fonts.size());
    datagen::UnicodeGlyphs glyphs;
    for (int c = 33; c < 127; ++c) glyphs[uint16_t(c)] = datagen::UnicodeGlyph::FromArt(0, 2, {"###", "###"});
    static const std::vector<uint8_t> unicode = datagen::EncodeUnicodeFont(glyphs);
    for (int f = 0; f < 3; ++f) UnicodeSetFontData(f, unicode.data(), int32_t(unicode.size()));
    for (int id : {510, 511, 512, 2080, 2081, 2082, 2083, 2170, 2088, 2093, 2094, 2516, 5401, 5411, 55, 56}) {
        int w = 0, h = 0;
        ArtSize(id, w, h);
        Art()[id] = datagen::EncodeGumpArt(w, h, std::vector<uint16_t>(size_t(w) * h, 0x2108));
    }
    setGumpArtReaderForTests(ReadArt);
}

CGump* FrontTextWindow() {
    for (CGump* g = CGumpManager::firstGump; g; g = g->next)
        if (g->IsBookGump() || g->IsProfileGump() || g->IsBBMsgGump() || g->IsBBGump()) return g;
    return nullptr;
}

// Keys and clicks on the front text window.
void Act(const std::vector<uint8_t>& packet) {
    for (size_t i = 1; i < packet.size(); ++i) {
        CGump* w = FrontTextWindow();
        if (!w) return;
        const uint8_t b = packet[i];
        if (b == 0xF0 || b == 0xF1) {
            if (w->IsBookGump()) {
                auto* book = static_cast<CBookGump*>(w);
                if (b == 0xF0) book->NextPage();
                else book->PreviousPage();
            }
        } else if (b == 0xF2 && i + 2 < packet.size()) {
            const int x = packet[i + 1] * 2, y = packet[i + 2];
            i += 2;
            w->OnLButtonDown(x, y);
            if (CGumpManager::firstGump && FrontTextWindow() == w) w->OnLButtonUp(x, y);
        } else {
            if (CGumpManager::focusGump != w && (w->IsBookGump() || w->IsBBMsgGump())) CGumpManager::SetFocus(w);
            w->OnChar(b < 16 ? kKeys[b] : b);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (Setup(), true);
    (void)ready;
    nvfuzz::PacketRun run;
    run.framing = nvfuzz::TableFraming(kIds);
    run.act = Act;
    return nvfuzz::RunPacketInput(data, size, run);
}
