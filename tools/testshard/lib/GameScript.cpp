// The game server's side: the game login and the character list.
#include <cstdio>

#include "tools/testshard/lib/TestShard.h"

namespace testshard {
namespace {
using Kind = ShardConnection::Kind;

constexpr uint8_t kLoginDenied = 0x82;
constexpr uint8_t kGameServerLogin = 0x91;
constexpr uint8_t kCharacterList = 0xA9;

// 0x91: key u32, name char[30], password char[30].
void onGameServerLogin(ShardConnection& c, const uint8_t* p, size_t) {
    const ShardOptions& o = c.shard.Options();
    uint32_t key = ReadU32(p + 1);
    // The key in the packet and the seed of the connection must both equal the relay key. A
    // mismatch is reported as a problem of the client as well as denied, unlike a wrong password
    // below, which is only denied.
    if (key != o.relayKey || c.seed != o.relayKey) {
        char t[120];
        std::snprintf(t, sizeof t, "game login with key %08X after seed %08X (relay key %08X)", key, c.seed,
                      o.relayKey);
        c.shard.Problem(t);
        c.Send(ShardPacket(kLoginDenied, false).U8(0).Done());
        return;
    }
    // An empty account option turns the name and password check off, so any login passes.
    if (!o.account.empty() && (FieldText(p + 5, 30) != o.account || FieldText(p + 35, 30) != o.password)) {
        c.Send(ShardPacket(kLoginDenied, false).U8(0).Done());
        return;
    }
    // Listed accounts log in normally but are shown no characters.
    const bool empty = o.emptyAccounts.count(FieldText(p + 5, 30)) > 0;
    const std::vector<CharacterEntry> none;
    const std::vector<CharacterEntry>& characters = empty ? none : o.characters;
    ShardPacket list(kCharacterList, true);
    list.U8(static_cast<uint8_t>(characters.size()));
    // The list has five slots of 60 bytes however many characters there are; with two characters,
    // the last three are blank.
    for (size_t i = 0; i < 5; ++i) {
        const CharacterEntry* ch = i < characters.size() ? &characters[i] : nullptr;
        list.Text(ch ? ch->name : "", 30).Text(ch ? ch->password : "", 30);
    }
    list.U8(static_cast<uint8_t>(o.cities.size()));
    // Each city is its index in one byte and two texts of 31 bytes, in the order of the options.
    for (size_t i = 0; i < o.cities.size(); ++i)
        list.U8(static_cast<uint8_t>(i)).Text(o.cities[i].first, 31).Text(o.cities[i].second, 31);
    c.Send(list.Done());
}
} // namespace

void InstallGameScript(ShardScript& script) { script.On(Kind::Game, kGameServerLogin, onGameServerLogin); }

} // namespace testshard
