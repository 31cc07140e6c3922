// The messenger number: the client names the player (0xBB with the player's serial twice) and
// the shard answers with the player's messenger number, which starts the messenger program.
#include "tools/testshard/lib/TestShard.h"

namespace testshard {

void InstallMessengerScript(ShardScript& script) {
    script.On(ShardConnection::Kind::Game, 0xBB, [](ShardConnection& c, const uint8_t* p, size_t n) {
        const uint32_t id = c.shard.Options().messengerId;
        if (id == 0 || n < 9) return;
        c.Send(ShardPacket(0xBB, false).U32(ReadU32(p + 1)).U32(id).Done());
    });
}

} // namespace testshard
