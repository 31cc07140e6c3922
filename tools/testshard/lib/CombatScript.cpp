// The shard's attacker: war mode brings it, its status answers the combatant bar.
#include "tools/testshard/lib/CombatScript.h"

#include "tools/testshard/lib/PaperdollScript.h"
#include "tools/testshard/lib/WorldScript.h"

namespace testshard {
namespace {
using Kind = ShardConnection::Kind;
constexpr uint8_t kWarMode = 0x72, kStatusRequest = 0x34, kCombatant = 0xAA;
constexpr uint8_t kMurderer = 6;
}  // namespace

void InstallCombatScript(ShardScript& script) {
    // Being chained, this handler runs alongside any others for the war mode packet.
    script.Chain(Kind::Game, kWarMode, [](ShardConnection& c, const uint8_t* p, size_t n) {
        if (n < 5) return;
        // A nonzero byte turns war mode on. The attacker is placed at x + 2, y - 2 from the
        // scene's start and sent before 0xAA, so the client has the mobile when it is named the
        // combatant.
        if (p[1]) {
            const WorldScene scene = DefaultWorldScene();
            c.Send(MobileIncomingPacket(kAttacker, 400, uint16_t(scene.x + 2), uint16_t(scene.y - 2), scene.z, 5, 0, 0,
                                        kMurderer));
        }
        // Leaving war mode sends serial 0 and nothing else; the attacker itself is not removed
        // from the world.
        c.Send(ShardPacket(kCombatant, false).U32(p[1] ? kAttacker : 0).Done());
    });
    script.Chain(Kind::Game, kStatusRequest, [](ShardConnection& c, const uint8_t* p, size_t n) {
        // Status requests for other serials, such as the player's, are left to the other chained
        // handlers.
        if (n < 10 || p[5] != 4 || ReadU32(p + 6) != kAttacker) return;
        StatusValues v;
        v.name = "Brigand";
        v.hits = kAttackerHits;
        v.maxHits = kAttackerMaxHits;
        c.Send(StatusPacket(kAttacker, v));
    });
}

}  // namespace testshard
