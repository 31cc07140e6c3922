#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/GameCipher.h"
#include "net/LoginScrambler.h"

namespace testshard {

// How the login server answers the choice of a shard: a relay to the game port, a relay with
// address 0 (the shard is full), or a relay to a port where nothing accepts (the game server
// refuses the attach).
enum class ShardRelay : uint8_t { Open, Full, Refuse };

// One shard entry of the server list. The client's choice (0xA0) names the shard by its id.
struct ShardEntry {
    uint16_t id = 0;
    std::string name;
    int8_t timeZone = 0;
    uint8_t sortValue = 0;          // load, percent full
    uint32_t address = 0x7F000001u; // host order; the latency probe's echo goes here
    ShardRelay relay = ShardRelay::Open;
};

// One character slot of the character list.
struct CharacterEntry {
    std::string name;
    std::string password;
};

struct CityEntry {
    std::string first;
    std::string second;
};

struct ShardOptions {
    uint32_t address = 0x7F000001u; // where it listens (host order)
    uint16_t loginPort = 0;         // 0: any free port
    uint16_t gamePort = 0;
    // The account it accepts; empty accepts any name and password.
    std::string account;
    std::string password;
    // Account names refused with the login-denied reason given (checked before the password).
    std::map<std::string, uint8_t> refusedAccounts;
    // Account names the login server reads and never answers (the client's waiting box stays).
    std::set<std::string> silentAccounts;
    // Account names the login server reads and then hangs up on (a failing login server).
    std::set<std::string> hungUpAccounts;
    // With no account set: a password refused with reason 0 for every name (empty: none).
    std::string refusedPassword;
    uint8_t nextLoginKey = 0x2A;
    uint32_t relayKey = 0x5EED1234u;
    // Where the relay sends the client; 0 means the shard's own game address.
    uint32_t relayAddress = 0;
    std::vector<ShardEntry> shards = {{0, "Norvane Test Shard", 0, 0, 0x7F000001u}};
    std::vector<CharacterEntry> characters = {{"Tester", ""}};
    // Account names whose character list is empty (the client goes to character creation).
    std::set<std::string> emptyAccounts;
    // Names a create request is refused for (error code 2, the name is taken).
    std::set<std::string> refusedCharacterNames;
    // Names of characters that exist already: a create request for one is answered with error
    // code 2 ("Playing...") and then the world, entered as that character.
    std::set<std::string> playedCharacterNames;
    // Whether tip requests (0xA7) are answered with a tip window; off, the tests' worlds stay
    // clear of it.
    bool answerTips = false;
    std::vector<CityEntry> cities = {{"Harbor", "The Lantern Inn"}, {"Greywell", "The Old Mill"}};
    // The messenger number the shard gives the player when the client sends its own (0xBB);
    // 0: the shard does not answer (tests send their own).
    uint32_t messengerId = 0;
    // The shard offers chat: its feature flag goes out as the character enters the world (the
    // chat script answers 0xB5 and 0xB3 either way).
    bool chat = false;
};

class TestShard;

// One accepted client connection, seen from the server's side.
class ShardConnection {
public:
    enum class Kind { Login, Game };

    ShardConnection(TestShard& shard, int socket, Kind kind);
    ~ShardConnection();

    // Sends one packet: as it is on a login connection, Huffman-encoded on a game connection.
    void Send(const uint8_t* packet, size_t length);
    void Send(const std::vector<uint8_t>& packet) { Send(packet.data(), packet.size()); }
    void Close();

    TestShard& shard;
    int socket;
    Kind kind;
    bool closed = false;
    // The client no longer takes bytes; what it sent before still gets read and handled.
    bool writeFailed = false;
    bool haveSeed = false;
    uint32_t seed = 0;
    uint8_t seedBytes[4] = {};
    int seedCount = 0;

    LoginScrambler scrambler;  // login connections
    GameCipher cipher;         // game connections
    uint32_t cipherCount = 0;
    std::vector<uint8_t> plain;  // deciphered bytes not yet cut
    std::vector<uint8_t> output; // bytes waiting to be sent

    // Bytes read and written since the last call; the shard's loop does this.
    bool ReadAvailable();
    bool WritePending();

private:
    void Accept(const uint8_t* bytes, size_t count);
    void Cut();
};

// A packet handler of the script: the packet is complete, its variable length (if any) in
// network order as on the wire.
using ShardHandler = std::function<void(ShardConnection&, const uint8_t* packet, size_t length)>;

// The script: per connection kind, one handler per packet id. Files under lib/ each install
// the handlers of one group of packets (see ShardScript.cpp).
class ShardScript {
public:
    void On(ShardConnection::Kind kind, uint8_t id, ShardHandler handler);
    // Adds a handler after the one already installed for the id (both run, the earlier first):
    // packets that several groups answer, each for the serials it knows (0x06, 0x34, 0x5D).
    void Chain(ShardConnection::Kind kind, uint8_t id, ShardHandler handler);
    const ShardHandler* Find(ShardConnection::Kind kind, uint8_t id) const;

private:
    std::map<std::pair<int, uint8_t>, ShardHandler> handlers_;
};
void InstallDefaultScript(ShardScript& script);

// What the shard saw, for the tests.
struct ShardRecord {
    std::vector<uint32_t> loginSeeds;
    std::vector<uint32_t> gameSeeds;
    std::vector<uint8_t> loginStream; // everything unscrambled from login connections, in order
    std::vector<uint8_t> gameStream;  // everything deciphered from game connections
    std::vector<std::vector<uint8_t>> loginPackets;
    std::vector<std::vector<uint8_t>> gamePackets;
    std::vector<std::vector<uint8_t>> sentPackets; // before encoding
    std::vector<std::string> problems;
    int loginConnections = 0;
    int gameConnections = 0;
    // How the client ended its game connections: closed in order, or reset (a reset may drop
    // the last bytes the client sent).
    int gameConnectionsClosed = 0;
    int gameConnectionsReset = 0;
};

// The scripted login and game server on one or two listening ports. Run it by calling Step
// from the test's own thread (deterministic) or in a thread of its own.
class TestShard {
public:
    explicit TestShard(ShardOptions options = {});
    ~TestShard();
    TestShard(const TestShard&) = delete;
    TestShard& operator=(const TestShard&) = delete;

    // Binds both ports; false when either cannot be bound.
    bool Start();
    // Accepts, reads, runs the script and writes; waits at most timeoutMs for activity.
    void Step(int timeoutMs);
    void StartThread();
    void StopThread();
    void Stop();

    uint16_t LoginPort() const { return loginPort_; }
    // A port bound but not listening: a connect to it is refused (the refusing shard's relay).
    uint16_t ClosedPort() const { return closedPort_; }
    uint16_t GamePort() const { return gamePort_; }
    const ShardOptions& Options() const { return options_; }
    ShardScript& Script() { return script_; }

    // A copy of what it saw so far (thread-safe).
    ShardRecord Record() const;
    // Writes to the record under its lock.
    template <typename F> void Note(F&& f) {
        std::lock_guard<std::mutex> g(recordLock_);
        f(record_);
    }
    void Problem(const std::string& text);

    // Sends to every open game connection (tests push world packets this way).
    void SendToGame(const std::vector<uint8_t>& packet);
    // Closes every client connection (tests of the loss path).
    void DropClients();

private:
    ShardOptions options_;
    ShardScript script_;
    int loginListener_ = -1;
    int gameListener_ = -1;
    int closedSocket_ = -1;
    uint16_t closedPort_ = 0;
    uint16_t loginPort_ = 0;
    uint16_t gamePort_ = 0;
    std::vector<std::unique_ptr<ShardConnection>> connections_;
    mutable std::mutex recordLock_;
    ShardRecord record_;
    std::recursive_mutex loopLock_; // handlers may call SendToGame or DropClients
    std::thread thread_;
    std::atomic<bool> running_{false};
};

// Big-endian packet building for the script.
class ShardPacket {
public:
    // A fixed-length packet (no length field) or, with variable, one with its u16 length.
    ShardPacket(uint8_t id, bool variable);
    ShardPacket& U8(uint8_t v);
    ShardPacket& U16(uint16_t v);
    ShardPacket& U32(uint32_t v);
    ShardPacket& Text(const std::string& s, size_t width); // fixed width, NUL padded
    ShardPacket& Bytes(const uint8_t* p, size_t n);
    // The finished packet (the variable length filled in).
    std::vector<uint8_t> Done();

private:
    std::vector<uint8_t> b_;
    bool variable_;
};

// Reads a fixed-width text field of a received packet.
std::string FieldText(const uint8_t* p, size_t width);
uint32_t ReadU32(const uint8_t* p);
uint16_t ReadU16(const uint8_t* p);

// What norvane-testshard serves by hand: three shards (an open one, a full one, one whose game
// server refuses the attach), any account except the refused names "inuse"
// (reason 1) and "blocked" (reason 2) and the password "wrong" (reason 0), and five character
// slots with one empty slot, a password-protected character ("Mira", password "rose") and a
// name too long for its field; the account "newcomer" has no characters, the character name
// "Taken" is refused, and nine starting cities are offered.
ShardOptions DemoShardOptions();

// Writes DIR/login.cfg pointing at the shard's login port (written whole, then renamed).
bool WriteLoginConfig(const std::string& dir, uint32_t address, uint16_t port);

} // namespace testshard
