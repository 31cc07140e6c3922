// The login server's side: the account login, the shard list and the relay.
#include "tools/testshard/lib/TestShard.h"

namespace testshard {
namespace {
using Kind = ShardConnection::Kind;

constexpr uint8_t kAccountLogin = 0x80;
constexpr uint8_t kLoginDenied = 0x82;
constexpr uint8_t kServerRelay = 0x8C;
constexpr uint8_t kSelectServer = 0xA0;
constexpr uint8_t kServerList = 0xA8;

bool accountAccepted(const ShardOptions& o, const std::string& name, const std::string& password) {
    if (o.account.empty()) return true;
    return name == o.account && password == o.password;
}

// 0x80: name char[30], password char[30], login key.
void onAccountLogin(ShardConnection& c, const uint8_t* p, size_t) {
    const ShardOptions& o = c.shard.Options();
    if (!accountAccepted(o, FieldText(p + 1, 30), FieldText(p + 31, 30))) {
        c.Send(ShardPacket(kLoginDenied, false).U8(0).Done());
        return;
    }
    ShardPacket list(kServerList, true);
    list.U8(o.nextLoginKey).U16(static_cast<uint16_t>(o.shards.size()));
    for (const ShardEntry& s : o.shards)
        list.U16(s.id).Text(s.name, 32).U8(s.sortValue).U8(static_cast<uint8_t>(s.timeZone)).U32(s.address);
    c.Send(list.Done());
}

// 0xA0: u16 index of the chosen shard; the answer sends the client to the game port.
void onSelectServer(ShardConnection& c, const uint8_t*, size_t) {
    const ShardOptions& o = c.shard.Options();
    uint32_t address = o.relayAddress ? o.relayAddress : o.address;
    c.Send(ShardPacket(kServerRelay, false).U32(address).U16(c.shard.GamePort()).U32(o.relayKey).Done());
}
} // namespace

void InstallLoginScript(ShardScript& script) {
    script.On(Kind::Login, kAccountLogin, onAccountLogin);
    script.On(Kind::Login, kSelectServer, onSelectServer);
}

} // namespace testshard
