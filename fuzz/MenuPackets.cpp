// The server's menus and queries: 0x7C and 0xAB through their handlers, then the windows they
// open driven by arbitrary pointer, key, scroll and tick actions: no window may read past its
// entries or bitmap, answer for an entry it does not have, or leave a pointer to itself behind.
// The input: the first two bytes choose where the packets end (SplitPoint); before that,
// packets of one byte (0x7C when even, 0xAB when odd), a u16 length and the bytes; after it,
// actions of five bytes: what, x (u16), y (u16).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/CApp.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "gump/CObjPickerGump.h"
#include "gump/CStringPickerGump.h"
#include "gump/CStringQueryGump.h"
#include "gump/CToggleControlGump.h"
#include "net/PacketBuffer.h"
#include "net/PacketDispatch.h"
#include "net/PacketManager.h"

#include "FuzzSupport.h"

namespace {

constexpr uint8_t kIds[] = {0x7C, 0xAB};

void Setup() {
    nvfuzz::StartEmptyInstall("menus");
    nvfuzz::FatalReportsToStderr();
    nvfuzz::InstallBlankTileData();
    PacketManager::setSendHook([](const uint8_t* p, size_t n) {
        // every answer is one of the two replies, whole
        if (n < 1 || (p[0] != 0x7D && p[0] != 0xAC)) __builtin_trap();
        if (p[0] == 0x7D && n != 13) __builtin_trap();
    });
    PacketManager::RegisterWorldHandlers();
    PacketManager::RegisterInteractionHandlers();
    PacketManager::RegisterLoginHandlers();
}

void Act(uint8_t what, int x, int y) {
    CGump* g = CGumpManager::firstGump;
    if (!g) return;
    auto* items = dynamic_cast<CObjPickerGump*>(g);
    auto* texts = dynamic_cast<CStringPickerGump*>(g);
    auto* query = dynamic_cast<CStringQueryGump*>(g);
    switch (what % 10) {
    case 0: g->OnMouseOver(x, y); break;
    case 1: g->OnLButtonDown(x, y); break;
    case 2: g->OnLButtonUp(x, y); break;
    case 3: g->OnRButtonUp(x, y); break;
    case 4: g->Update(); break;
    case 5:
        if (items) items->ScrollLeft();
        if (query && query->field) query->field->OnChar(x & 0xFF);
        break;
    case 6:
        if (items) items->ScrollRight();
        if (texts) texts->Accept();
        break;
    case 7:
        if (texts) {
            const auto boxes = texts->Boxes();
            if (!boxes.empty()) boxes[size_t(x) % boxes.size()]->OnLButtonUp(1, 1);
        }
        break;
    case 8:
        if (query) query->OnEscape();
        if (texts) texts->Cancel();
        break;
    default:
        if (query) query->OnEnter();
        if (items) items->DrawItems();
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (Setup(), true);
    (void)ready;
    const size_t split = nvfuzz::SplitPoint(data, size);
    nvfuzz::PacketRun run;
    run.framing = nvfuzz::TableFraming(kIds, 2);
    run.withPlayer = false;
    nvfuzz::RoutePackets(data, split, run);
    for (size_t at = split; at + 5 <= size; at += 5)
        Act(data[at], int16_t(data[at + 1] << 8 | data[at + 2]), int16_t(data[at + 3] << 8 | data[at + 4]));
    nvfuzz::ResetSession();
    return 0;
}
