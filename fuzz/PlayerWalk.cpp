// The walk state fed arbitrary server answers and requests: acknowledgements, refusals,
// player updates and ordered steps in any order and with any values, mixed with the player's
// own requests and animation ticks. The queue must stay within its 4 entries, the animation
// head within the queue, and the sequence within 0-255, never reading outside a table.
// Input: a run of operations, each one byte (the operation) and up to five bytes of values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/CApp.h"
#include "core/NVReport.h"
#include "net/CClientSock.h"
#include "net/PacketDispatch.h"
#include "net/PacketManager.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "world/CMobile.h"
#include "world/CObjectManager.h"
#include "world/MapManager.h"
#include "world/PlayerWalk.h"

namespace {
constexpr int kX = 1000, kY = 1000;

void ReadCell(int x, int y, uint16_t* land, int8_t* z) {
    *land = 3;
    *z = int8_t(((x * 7 + y * 13) % 5) * 6); // uneven ground: some steps climb, some fall
}
const uint8_t* NoStatics(int, int32_t* length) {
    *length = 0;
    return nullptr;
}

void Setup() {
    static bool done = false;
    if (done) return;
    done = true;
    NVReport::setSink([](NVReportLevel, const std::string&) {});
    NVReport::setBoxHook([](const std::string&, const std::string&) {});
    NVReport::setExitHook([](int) { std::abort(); });
    CObjectManager::landTileData = new LandTileData[CObjectManager::kTileRecords]();
    CObjectManager::itemTileData = new StaticTileData[CObjectManager::kTileRecords]();
    MapManager::setCellReaderForTests(ReadCell);
    MapManager::setStaticsReaderForTests(NoStatics);
    MapManager::startup();
    GraphicManager::animInfo[400] = {4, 2};
    PacketManager::setSendHook([](const uint8_t*, size_t) {});
    PacketDispatch::Reset();
    PacketManager::RegisterWorldHandlers();
    pClientSock = new CClientSock();
}

void Check() {
    if (walkQueueLength < 0 || walkQueueLength > kWalkQueueSize) std::abort();
    if (walkQueueHead < 0 || walkQueueHead > walkQueueLength) std::abort();
    if (walkSequence < 0 || walkSequence > 255) std::abort();
    if (pendingStepCount < 0) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup();
    ResetWalkState();
    resyncRequested = 0;
    MapManager::Recenter(kX, kY, 0, MapManager::boundsId);
    auto* player = new CPlayerMobile(0x100, 400, 0);
    pPlayerObject = player;
    player->AddToWorld(kX, kY, 0);

    size_t at = 0;
    auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    while (at < size) {
        const uint8_t op = next();
        switch (op % 8) {
        case 0: RequestWalk(next() & 15, int(next() % 3) - 1, next() & 1); break;
        case 1: {
            uint8_t p[3] = {0x22, next(), next()};
            PacketDispatch::Route(p, 3);
            break;
        }
        case 2: {
            uint8_t p[8] = {0x21, next(), 0, 0, 0, 0, next(), next()};
            const int dx = int8_t(next()), dy = int8_t(next());
            const int x = kX + dx * (op & 0x80 ? 100 : 1), y = kY + dy;
            p[2] = uint8_t(x >> 8), p[3] = uint8_t(x), p[4] = uint8_t(y >> 8), p[5] = uint8_t(y);
            PacketDispatch::Route(p, 8);
            break;
        }
        case 3: {
            uint8_t p[2] = {0x97, next()};
            PacketDispatch::Route(p, 2);
            break;
        }
        case 4:
        case 5: UpdatePlayerWalk(); break;
        case 6: walkAnimState.serverFollowing = next() & 1; break;
        case 7: KeyWalk(next() & 7, next() & 1 ? 0x40000000u : 0); break;
        }
        Check();
    }
    pPlayerObject = nullptr;
    delete player;
    PurgeDrawTable();
    ResetDrawTable();
    return 0;
}
