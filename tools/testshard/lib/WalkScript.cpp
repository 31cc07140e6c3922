// The shard's answer to the player's steps: every walk request (0x02) is acknowledged (0x22)
// with its sequence number and moves the shard's idea of the player (a turn does not); the
// client's resynchronisation request (0x22) is answered with that position (0x20).
#include <memory>

#include "tools/testshard/lib/WorldScript.h"

namespace testshard {
namespace {
using Kind = ShardConnection::Kind;
constexpr uint8_t kWalkRequest = 0x02;
constexpr uint8_t kMoveAck = 0x22;
constexpr uint8_t kNotorietyInnocent = 1;
constexpr int kStepX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kStepY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

struct WalkerState {
    int x, y, z;
    int facing = 0;
};
}  // namespace

void InstallWalkScript(ShardScript& script) {
    const WorldScene scene = DefaultWorldScene();
    auto state = std::make_shared<WalkerState>(WalkerState{scene.x, scene.y, scene.z, 4}); // faces south at login
    script.On(Kind::Game, kWalkRequest, [state](ShardConnection& c, const uint8_t* p, size_t n) {
        if (n < 3) return;
        const int dir = p[1] & 7;
        if (dir == state->facing) {
            state->x += kStepX[dir];
            state->y += kStepY[dir];
        }
        state->facing = dir;
        c.Send(ShardPacket(kMoveAck, false).U8(p[2]).U8(kNotorietyInnocent).Done());
    });
    script.On(Kind::Game, kMoveAck, [state, scene](ShardConnection& c, const uint8_t*, size_t) {
        c.Send(PlayerUpdatePacket(scene.playerSerial, scene.playerBody, 0, 0, uint16_t(state->x),
                                  uint16_t(state->y), uint8_t(state->facing), int8_t(state->z)));
    });
}

}  // namespace testshard
