// The vendor and trade paths: the world packets that make a vendor with its sale containers
// and stock, the buy list, the open-container packet that opens a buy window, the sell list,
// the buy reply, the status and the secure-trade packets, then the shop, bill and trade windows
// driven by arbitrary pointer, tick and list actions: no window may read past its rows, lines
// or bitmap, send a list line outside 1..999 or a packet of the wrong length, or leave a pointer
// to itself behind. The input: two split bytes (SplitPoint); before the split, packets of one
// byte (the id by its place in the table below), a u16 length and the bytes; after it, actions
// of five bytes: what (bit 7 the bill, bit 6 the trade window, else the shop; the action in
// the rest), x (u16), y (u16).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/CApp.h"
#include "core/MemoryManager.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "net/PacketBuffer.h"
#include "net/PacketDispatch.h"
#include "net/PacketManager.h"
#include "windows/CBillGump.h"
#include "windows/CShopGump.h"
#include "windows/CTradeGump.h"
#include "world/CObjectManager.h"

#include "FuzzSupport.h"

namespace {

constexpr uint8_t kIds[] = {0x78, 0x3C, 0x25, 0x74, 0x24, 0x9E, 0x3B, 0x6F, 0x11, 0x1D, 0x1A, 0x2E};

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// Every packet the windows send is whole and within its limits.
void CheckSent(const uint8_t* p, size_t n) {
    if (n < 1) __builtin_trap();
    const bool mine = p[0] == 0x6F || p[0] == 0x3B || p[0] == 0x9F;
    if (mine && (n < 3 || U16(p + 1) != n)) __builtin_trap();
    switch (p[0]) {
    case 0x6F:
        if (n != 17 || (p[3] != 1 && p[3] != 2)) __builtin_trap();
        break;
    case 0x3B:
        if (n < 8 || (n - 8) % 7 != 0 || p[7] != 2) __builtin_trap();
        for (size_t at = 8; at < n; at += 7) {
            const uint16_t q = U16(p + at + 5);
            if ((p[at] != 26 && p[at] != 27) || q < 1 || q > 999 || (p[at] == 27 && q != 1)) __builtin_trap();
        }
        break;
    case 0x9F:
        if (n < 9 || (n - 9) != size_t(U16(p + 7)) * 6) __builtin_trap();
        for (size_t at = 9; at < n; at += 6)
            if (U16(p + at + 4) < 1 || U16(p + at + 4) > 999) __builtin_trap();
        break;
    default: break;  // the world handlers' own requests
    }
}

void Setup() {
    nvfuzz::StartEmptyInstall("shop");
    nvfuzz::FatalReportsToStderr();
    nvfuzz::InstallBlankTileData();
    nvfuzz::MarkContainersAndMaps();
    CObjectManager::itemTileData[11000].flags = 0x200000;  // a vendor's sale container
    PacketManager::setSendHook(CheckSent);
    PacketManager::RegisterWorldHandlers();
    PacketManager::RegisterInteractionHandlers();
}

template <class T>
T* Top() {
    for (CGump* g = CGumpManager::firstGump; g; g = g->next)
        if (auto* t = dynamic_cast<T*>(g)) return t;
    return nullptr;
}

void Act(uint8_t what, int x, int y) {
    CShopGump* shop = Top<CShopGump>();
    CBillGump* bill = shop ? shop->bill : nullptr;
    CTradeGump* trade = Top<CTradeGump>();
    CGump* g = what & 0x80 ? static_cast<CGump*>(bill) : what & 0x40 ? static_cast<CGump*>(trade) : shop;
    switch ((what & 0x3F) % 12) {
    case 0: if (g) g->OnLButtonDown(x, y); break;
    case 1: if (g) g->OnLButtonUp(x, y); break;
    case 2: if (g) g->OnDrag(x, y); break;
    case 3: if (g) g->OnMouseTick(); break;
    case 4: if (g) g->Update(); break;
    case 5: if (shop) shop->AddBuyQuantity(26 + (x & 1), uint32_t(0x40000000u | uint16_t(y)), x >> 1); break;
    case 6: if (shop) shop->AddSellQuantity(x, y); break;
    case 7: if (bill) bill->Accept(); break;
    case 8: if (bill) bill->Clear(); break;
    case 9:
        if (bill) {
            bill->pressedButtonId = int32_t(0x40000000u | uint16_t(x));
            if (y & 1) bill->IncreaseLine();
            else bill->DecreaseLine();
        }
        break;
    case 10:
        if (shop && (x & 1)) shop->ScrollDown();
        else if (shop) shop->ScrollUp();
        if (bill && (y & 1)) bill->ScrollDown();
        else if (bill) bill->ScrollUp();
        break;
    default:
        if (g) g->OnRButtonUp(x, y);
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
    nvfuzz::RoutePackets(data, split, run);
    for (size_t at = split; at + 5 <= size && pPlayerObject; at += 5)
        Act(data[at], int16_t(data[at + 1] << 8 | data[at + 2]), int16_t(data[at + 3] << 8 | data[at + 4]));
    nvfuzz::ResetSession();
    return 0;
}
