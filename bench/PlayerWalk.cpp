// Walking cost: the diagonal step test (three cells, two obstacle lists each, on the stack),
// and one whole step: request, acknowledgement and the animation frames with the view scroll.
#include <benchmark/benchmark.h>

#include "core/CApp.h"
#include "core/NVReport.h"
#include "net/CClientSock.h"
#include "net/PacketManager.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "world/CMobile.h"
#include "world/CObjectManager.h"
#include "world/MapManager.h"
#include "world/PlayerWalk.h"

namespace {

// Times walking on generated land without statics, with the benchmark standing in for the server.
// WalkWorld installs the map readers, the tile tables, a send hook that drops its data and a
// socket of its own, then puts a player at 1000, 1000. Each benchmark builds its own WalkWorld
// before its loop, so setup is not timed. A whole step goes from RequestWalk into walkQueue,
// through HandleWalkAck for each queued sequence, and on to UpdatePlayerWalk.
void Cell(int x, int y, uint16_t* land, int8_t* z) {
    *land = 3;
    *z = int8_t((x + y) & 3); // gently uneven: stretched land tiles
}
const uint8_t* NoStatics(int, int32_t* length) {
    *length = 0;
    return nullptr;
}

struct WalkWorld {
    WalkWorld() {
        NVReport::setSink([](NVReportLevel, const std::string&) {});
        CObjectManager::landTileData = new LandTileData[CObjectManager::kTileRecords]();
        CObjectManager::itemTileData = new StaticTileData[CObjectManager::kTileRecords]();
        MapManager::setCellReaderForTests(Cell);
        MapManager::setStaticsReaderForTests(NoStatics);
        MapManager::startup();
        ResetDrawTable();
        MapManager::Recenter(1000, 1000, 0, MapManager::boundsId);
        GraphicManager::animInfo[400] = {4, 2};
        PacketManager::setSendHook([](const uint8_t*, size_t) {});
        savedSock = pClientSock;
        pClientSock = &sock;
        player = new CPlayerMobile(0x100, 400, 0);
        pPlayerObject = player;
        player->direction = 3;
        player->AddToWorld(1000, 1000, int(MapManager::centerZ));
        ResetWalkState();
    }
    // The globals let go before their targets do: pPlayerObject is cleared before the player is
    // deleted, and pClientSock is restored before the member sock is destroyed, which happens
    // after this body.
    ~WalkWorld() {
        ResetWalkState();
        pPlayerObject = nullptr;
        delete player;
        pClientSock = savedSock;
        PacketManager::setSendHook(nullptr);
        PurgeDrawTable();
        ResetDrawTable();
        MapManager::setCellReaderForTests(nullptr);
        MapManager::setStaticsReaderForTests(nullptr);
        CObjectManager::FreeTileData();
    }
    CClientSock sock;
    CClientSock* savedSock = nullptr;
    CPlayerMobile* player = nullptr;
};

void BM_DiagonalStepTest(benchmark::State& state) {
    WalkWorld world;
    for (auto _ : state) {
        int dir = 3, z = 0;
        benchmark::DoNotOptimize(TestWalkStep(dir, z, 1));
    }
}
BENCHMARK(BM_DiagonalStepTest);

// South-east and back north-west, so the player stays near the centre.
void BM_WholeStep(benchmark::State& state) {
    WalkWorld world;
    int screen[2] = {4, 0};
    int i = 0;
    for (auto _ : state) {
        const int s = screen[i & 1];
        RequestWalk(s, 0, 1); // a turn first when the direction changes
        RequestWalk(s, 0, 1);
        int sequences[kWalkQueueSize], n = walkQueueLength;
        // The sequences are copied out first, so the next loop need not read walkQueue while
        // HandleWalkAck works through it.
        for (int k = 0; k < n; ++k) sequences[k] = walkQueue[k].sequence;
        for (int k = 0; k < n; ++k) HandleWalkAck(sequences[k]);
        // Ends as soon as the queue is empty; the limit of 8 updates keeps a step that never
        // finishes from hanging the loop.
        for (int f = 0; f < 8 && walkQueueLength > 0; ++f) UpdatePlayerWalk();
        ++i;
    }
    state.counters["x"] = world.player->locX;
    state.counters["blocked"] = walkBlocked;
}
BENCHMARK(BM_WholeStep);

}  // namespace

BENCHMARK_MAIN();
