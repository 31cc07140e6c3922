// The login server's side: the account login, the shard list and the relay.
#include <cstdio>

#include "tools/testshard/lib/TestShard.h"

namespace testshard {
namespace {
using Kind = ShardConnection::Kind;

constexpr uint8_t kAccountLogin = 0x80;
constexpr uint8_t kLoginDenied = 0x82;
constexpr uint8_t kServerRelay = 0x8C;
constexpr uint8_t kSelectServer = 0xA0;
constexpr uint8_t kServerList = 0xA8;

// Works in two modes. With no account configured, any name passes unless the password equals
// refusedPassword, and an empty refusedPassword refuses nobody. With an account configured, name
// and password must both match and refusedPassword plays no part.
bool accountAccepted(const ShardOptions& o, const std::string& name, const std::string& password) {
    if (o.account.empty()) return o.refusedPassword.empty() || password != o.refusedPassword;
    return name == o.account && password == o.password;
}

// 0x80: name char[30], password char[30], login key.
void onAccountLogin(ShardConnection& c, const uint8_t* p, size_t) {
    const ShardOptions& o = c.shard.Options();
    // The checks run from silence to hang-up to refusal by name to password, and the first match
    // decides. A silent account gets no packet and its connection is not closed here, so a client
    // can be seen waiting.
    if (o.silentAccounts.count(FieldText(p + 1, 30))) return;
    if (o.hungUpAccounts.count(FieldText(p + 1, 30))) {
        c.Close();
        return;
    }
    const auto refused = o.refusedAccounts.find(FieldText(p + 1, 30));
    if (refused != o.refusedAccounts.end()) {
        // The reason comes from the table and the password is not looked at: with the demo options
        // "inuse" gets 1 and "blocked" gets 2.
        c.Send(ShardPacket(kLoginDenied, false).U8(refused->second).Done());
        return;
    }
    if (!accountAccepted(o, FieldText(p + 1, 30), FieldText(p + 31, 30))) {
        c.Send(ShardPacket(kLoginDenied, false).U8(0).Done());
        return;
    }
    ShardPacket list(kServerList, true);
    list.U8(o.nextLoginKey).U16(static_cast<uint16_t>(o.shards.size()));
    // Records go out in the order of the options, as many as the count above says. A negative time
    // zone is sent as its two's complement byte, -5 as 0xFB.
    for (const ShardEntry& s : o.shards)
        list.U16(s.id).Text(s.name, 32).U8(s.sortValue).U8(static_cast<uint8_t>(s.timeZone)).U32(s.address);
    c.Send(list.Done());
}

// 0xA0: u16 id of the chosen shard (the id field of its server-list record, not its place in
// the list). The answer sends the client to the game port, says the shard is full (address 0)
// or sends it to a port that refuses the connect.
void onSelectServer(ShardConnection& c, const uint8_t* p, size_t) {
    const ShardOptions& o = c.shard.Options();
    const uint16_t id = ReadU16(p + 1);
    const ShardEntry* chosen = nullptr;
    // The search does not stop at a match, so the last of several shards sharing an id is chosen.
    for (const ShardEntry& s : o.shards)
        if (s.id == id) chosen = &s;
    // An unknown id is reported on the shard as a problem and the client gets no answer.
    if (!chosen) {
        char t[80];
        std::snprintf(t, sizeof t, "shard id %u chosen; no shard has it", unsigned(id));
        c.shard.Problem(t);
        return;
    }
    uint32_t address = o.relayAddress ? o.relayAddress : o.address;
    uint16_t port = c.shard.GamePort();
    // Full clears the address and keeps the game port; Refuse keeps the address and swaps the
    // port; Open changes neither.
    if (chosen->relay == ShardRelay::Full) address = 0;
    if (chosen->relay == ShardRelay::Refuse) port = c.shard.ClosedPort();
    c.Send(ShardPacket(kServerRelay, false).U32(address).U16(port).U32(o.relayKey).Done());
}
} // namespace

ShardOptions DemoShardOptions() {
    ShardOptions o;
    o.refusedAccounts = {{"inuse", 1}, {"blocked", 2}};
    o.silentAccounts = {"silent"};
    o.refusedPassword = "wrong";
    // The ids differ from the list positions on purpose of the lookup by id: a client that sent
    // position 1 instead of id 3 would find no shard.
    o.shards = {
        {7, "Norvane Prime", 0, 35, 0x7F000001u, ShardRelay::Open},
        {3, "Crowded Isle", 1, 100, 0x7F000001u, ShardRelay::Full},
        {12, "Closed Gate", -5, 10, 0x7F000001u, ShardRelay::Refuse},
    };
    // The nameless third entry is an empty slot between used ones, and the fourth name fills 28 of
    // the 30 bytes of a name field.
    o.characters = {{"Tester", ""}, {"Mira", "rose"}, {"", ""}, {"Wilhelmina Ravenscroft-Ashby", ""}, {"Bren", ""}};
    o.emptyAccounts = {"newcomer"};
    o.refusedCharacterNames = {"Taken"};
    o.playedCharacterNames = {"Bren"};
    o.cities = {{"Northwatch", "The Watch Tower"}, {"Harbor", "The Lantern Inn"}, {"Greywell", "The Old Mill"},
                {"Saltmere", "The Salt House"},   {"Ashford", "The Ford Inn"},     {"Fenwick", "The Reed Hall"},
                {"Southreach", "The South Gate"}, {"Westmarch", "The March Inn"}, {"Highcairn", "The Cairn"}};
    return o;
}

void InstallLoginScript(ShardScript& script) {
    // Both handlers ignore the length argument and read at fixed offsets, so they rely on whole
    // packets: 62 bytes for 0x80 and 3 for 0xA0.
    script.On(Kind::Login, kAccountLogin, onAccountLogin);
    script.On(Kind::Login, kSelectServer, onSelectServer);
}

} // namespace testshard
