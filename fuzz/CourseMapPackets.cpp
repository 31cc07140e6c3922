// The course-map packets fed arbitrary bytes, mixed with the world packets that make map items
// and with the player's clicks and drags on the course window they open: map rectangles and
// image sizes of any value, pins anywhere (inside the image, outside it, far past the window),
// pin indexes past the course and more pins than a window adds may never make the window read
// or write past its frames, loop without end or leave a pointer behind. The input: packets of
// one byte (the id, by its position in the table below), a u16 length (big-endian) and the body;
// the pseudo-id 0 carries mouse actions on the front course window: 0xF0 x y clicks (settled
// as a single click), 0xF1 x y x2 y2 drags from one point to the other, 0xF2 asks for edit mode,
// 0xF3 clears the course, 0xF4 x y hovers (coordinates are the bytes times two).
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "core/CApp.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "net/PacketBuffer.h"
#include "net/PacketDispatch.h"
#include "net/PacketManager.h"
#include "render/FontManager.h"
#include "tools/datagen/lib/FontWriter.h"
#include "tools/datagen/lib/GumpArtWriter.h"
#include "windows/CCourseGump.h"

#include "FuzzSupport.h"

namespace {

constexpr uint8_t kIds[] = {0x90, 0x56, 0x1A, 0x1D, 0x00};

std::map<int, std::vector<uint8_t>>& Art() {
    static std::map<int, std::vector<uint8_t>> art;
    return art;
}

// The course window's art: its frame pieces, pin, buttons and corner, each a small square.
constexpr int kArtSize = 12;

const uint8_t* ReadArt(int id, int32_t* length, int32_t* extra) {
    auto it = Art().find(id);
    if (it == Art().end()) {
        *length = 0;
        return nullptr;
    }
    *length = int32_t(it->second.size());
    *extra = datagen::GumpArtExtra(kArtSize, kArtSize);
    return it->second.data();
}

void Setup() {
    nvfuzz::StartWorldPacketInstall("coursemap");
    PacketManager::RegisterWorldHandlers();
    PacketManager::RegisterInteractionHandlers();
    // Font 3 for the pins' numbers.
    std::vector<datagen::FontSlot> slots(25);
    slots[3] = datagen::MakeBlockFont(8, 2, 0x7FFF, [](int) { return 5; });
    static const std::vector<uint8_t> fonts = datagen::EncodeFontsMul(slots);
    FontManager::LoadFontsFromMemory(fonts.data(), fonts.size());
    std::vector<int> ids = {5016, 5017, 5018, 5020, 5021};
    for (int id = 5170; id <= 5178; ++id) ids.push_back(id);
    for (int id : ids) Art()[id] = datagen::EncodeGumpArt(kArtSize, kArtSize, std::vector<uint16_t>(kArtSize * kArtSize, 0x2108));
    setGumpArtReaderForTests(ReadArt);
}

CCourseGump* FrontCourse() {
    for (CGump* g = CGumpManager::firstGump; g; g = g->next)
        if (g->IsCourseGump()) return static_cast<CCourseGump*>(g);
    return nullptr;
}

// The settle of a pending click: past the double-click time, then the window's tick.
void Settle(CCourseGump* g) {
    g->click.firstClickTick = CApp::TickCount() - 100000;
    g->OnMouseTick();
}

void Act(const std::vector<uint8_t>& packet) {
    for (size_t i = 1; i < packet.size(); ++i) {
        CCourseGump* g = FrontCourse();
        if (!g) return;
        const uint8_t b = packet[i];
        auto at = [&](size_t k) { return i + k < packet.size() ? int(packet[i + k]) * 2 : 0; };
        if (b == 0xF0) {
            const int x = at(1), y = at(2);
            i += 2;
            g->OnLButtonDown(x, y);
            if (FrontCourse() == g) g->OnLButtonUp(x, y);
            if (FrontCourse() == g) Settle(g);
        } else if (b == 0xF1) {
            const int x = at(1), y = at(2), x2 = at(3) - 64, y2 = at(4) - 64;
            i += 4;
            g->OnLButtonDown(x, y);
            if (FrontCourse() == g) Settle(g);
            if (FrontCourse() == g) g->OnDrag((x + x2) / 2, (y + y2) / 2);
            if (FrontCourse() == g) g->OnDrag(x2, y2);
            if (FrontCourse() == g) g->OnLButtonUp(x2, y2);
        } else if (b == 0xF2) {
            g->OnToggleEdit();
        } else if (b == 0xF3) {
            g->OnClearCourse();
        } else if (b == 0xF4) {
            g->OnMouseOver(at(1), at(2));
            i += 2;
        }
    }
    MouseManager::SetCapture(nullptr);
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
