/*
 * Runs a small login and game server on real TCP sockets, driven by calls to Step or by its own
 * thread. Incoming bytes pass from ReadAvailable to Accept, which takes the seed and decrypts, and
 * on to Cut, which splits the stream into packets and calls the script's handlers. Replies go
 * through Send into an output buffer that drains as the socket allows. One lock guards the
 * connections and a separate one the record of what passed, so a test can read the record while
 * the loop runs.
 */
#include "tools/testshard/lib/TestShard.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "net/Huffman.h"
#include "net/PacketLengthTable.h"
#include "platform/Sockets.h"

namespace testshard {
namespace {
// The shard talks to real sockets even while a test has given the client a scripted backend.
nvplatform::SocketApi& api() { return nvplatform::posixSockets(); }

// A TCP socket bound to address:0 and never listening; its port refuses every connect.
int BindClosedPort(uint32_t address, uint16_t& port) {
    // Holding the bound socket keeps the port from being taken by a program that would answer on
    // it. The caller owns the descriptor; on failure the result is -1 and port stays unset.
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(address);
    socklen_t n = sizeof a;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
        ::close(s);
        return -1;
    }
    port = ntohs(a.sin_port);
    return s;
}
} // namespace

// ---- connections ----------------------------------------------------------------------------

ShardConnection::ShardConnection(TestShard& s, int sock, Kind k) : shard(s), socket(sock), kind(k) {
    // The game cipher's key is set once here; the seed a game client sends is only recorded.
    cipher.SelectKey(1, 1);
}

ShardConnection::~ShardConnection() { Close(); }

// May be called repeatedly, since the -1 prevents a second close of a number the system may have
// reused. The object itself stays until Step removes it, so a handler can close its own
// connection.
void ShardConnection::Close() {
    if (socket >= 0) api().close(socket);
    socket = -1;
    closed = true;
}

// The packet is recorded in plain form before encoding, even if it never fully leaves. Game
// traffic is Huffman-coded, login traffic goes out as it is.
void ShardConnection::Send(const uint8_t* packet, size_t length) {
    if (closed || writeFailed) return;
    shard.Note([&](ShardRecord& r) { r.sentPackets.emplace_back(packet, packet + length); });
    if (kind == Kind::Game)
        HuffmanEncode(packet, length, output);
    else
        output.insert(output.end(), packet, packet + length);
    WritePending();
}

bool ShardConnection::WritePending() {
    while (!closed && !output.empty()) {
        long n = api().send(socket, output.data(), output.size());
        if (n < 0) {
            // A reply to a client that has already closed (its last packets arrive with its
            // close) fails; closing here would throw away the packets still to be cut, the
            // disconnect notice among them. The reading side sees the end of the connection.
            writeFailed = true;
            output.clear();
            return false;
        }
        if (n == 0) return true; // no room now; the loop tries again
        // A send may take only part: of 10 waiting bytes with 4 taken, the other 6 move to the
        // front for the next try.
        output.erase(output.begin(), output.begin() + n);
    }
    return !closed;
}

bool ShardConnection::ReadAvailable() {
    uint8_t buf[16384];
    // Reads until the socket has nothing more, which is the normal way out and leaves the
    // connection open.
    while (!closed) {
        long n = api().recv(socket, buf, sizeof buf);
        if (n == nvplatform::kSocketWouldBlock) return true;
        if (n <= 0) {
            if (kind == Kind::Game)
                shard.Note([&](ShardRecord& r) {
                    // An orderly end counts as closed, any other failure as a reset; login
                    // connections are not counted.
                    ++(n == nvplatform::kSocketClosed ? r.gameConnectionsClosed : r.gameConnectionsReset);
                });
            Close();
            return false;
        }
        Accept(buf, static_cast<size_t>(n));
    }
    return false;
}

void ShardConnection::Accept(const uint8_t* bytes, size_t count) {
    // The four seed bytes may arrive over several reads. If 2 came earlier and 10 come now, 2
    // complete the seed and the other 8 go on to decryption.
    while (!haveSeed && count > 0) {
        seedBytes[seedCount++] = *bytes++;
        --count;
        if (seedCount == 4) {
            haveSeed = true;
            seed = ReadU32(seedBytes);
            if (kind == Kind::Login) {
                scrambler.Seed(seed);
                shard.Note([&](ShardRecord& r) { r.loginSeeds.push_back(seed); });
            } else {
                shard.Note([&](ShardRecord& r) { r.gameSeeds.push_back(seed); });
            }
        }
    }
    if (count == 0) return;
    // New bytes are decrypted once, on arrival, and appended to an unfinished packet left from
    // before; the cipher's position moves on with each byte, so they must not be run through it
    // again.
    size_t at = plain.size();
    plain.resize(at + count);
    if (kind == Kind::Login)
        scrambler.Apply(bytes, plain.data() + at, count);
    else
        GameCipherRun(cipher, cipherCount, bytes, plain.data() + at, count, true);
    shard.Note([&](ShardRecord& r) {
        auto& s = kind == Kind::Login ? r.loginStream : r.gameStream;
        s.insert(s.end(), plain.begin() + static_cast<long>(at), plain.end());
    });
    Cut();
}

void ShardConnection::Cut() {
    // pos counts the bytes already handled, which are removed together at the end. From 12 bytes
    // holding a 7-byte packet, the remaining 5 wait for more data.
    size_t pos = 0;
    while (!closed && plain.size() - pos >= 1) {
        const uint8_t* p = plain.data() + pos;
        size_t avail = plain.size() - pos;
        unsigned id = p[0];
        size_t length;
        if (!IsKnownPacketId(id)) {
            char t[96];
            std::snprintf(t, sizeof t, "unknown packet id 0x%02X from the client", id);
            shard.Problem(t);
            Close();
            return;
        }
        if (IsVariableLengthPacket(id)) {
            // The length field is in bytes 1 and 2, so it cannot be read before three bytes are
            // there.
            if (avail < 3) break;
            length = ReadU16(p + 1);
            // The length includes the 3-byte header. A length of 0 would never move pos forward
            // and the loop would not end.
            if (length < 3) {
                shard.Problem("variable length below 3 from the client");
                Close();
                return;
            }
        } else {
            length = static_cast<size_t>(GetFixedPacketLength(id));
        }
        if (avail < length) break;
        std::vector<uint8_t> packet(p, p + length);
        pos += length;
        shard.Note([&](ShardRecord& r) {
            (kind == Kind::Login ? r.loginPackets : r.gamePackets).push_back(packet);
        });
        // A packet without a handler is only recorded. If a handler closes the connection, the
        // loop condition stops further cutting.
        if (const ShardHandler* h = shard.Script().Find(kind, static_cast<uint8_t>(id)))
            (*h)(*this, packet.data(), packet.size());
    }
    plain.erase(plain.begin(), plain.begin() + static_cast<long>(pos));
}

// ---- script ---------------------------------------------------------------------------------

void ShardScript::On(ShardConnection::Kind kind, uint8_t id, ShardHandler handler) {
    // Replaces an existing handler for this kind and id.
    handlers_[{static_cast<int>(kind), id}] = std::move(handler);
}

void ShardScript::Chain(ShardConnection::Kind kind, uint8_t id, ShardHandler handler) {
    const ShardHandler* before = Find(kind, id);
    if (!before) {
        On(kind, id, std::move(handler));
        return;
    }
    // A copy is needed because before points at the entry that On overwrites next. Chaining A, B
    // and C runs them in that order; the later ones run even if an earlier one closed the
    // connection, where Send then does nothing.
    ShardHandler first = *before;
    On(kind, id, [first, handler](ShardConnection& c, const uint8_t* p, size_t n) {
        first(c, p, n);
        handler(c, p, n);
    });
}

const ShardHandler* ShardScript::Find(ShardConnection::Kind kind, uint8_t id) const {
    auto it = handlers_.find({static_cast<int>(kind), id});
    return it == handlers_.end() ? nullptr : &it->second;
}

// ---- the server -----------------------------------------------------------------------------

TestShard::TestShard(ShardOptions options) : options_(std::move(options)) { InstallDefaultScript(script_); }

TestShard::~TestShard() {
    // The thread has to end first, as it polls the sockets that Stop closes.
    StopThread();
    Stop();
}

bool TestShard::Start() {
    loginListener_ = api().listenTcp(options_.address, options_.loginPort, 16);
    gameListener_ = api().listenTcp(options_.address, options_.gamePort, 16);
    // Both listeners are tried before the check; Stop then closes whichever one did open.
    if (loginListener_ < 0 || gameListener_ < 0) {
        Stop();
        return false;
    }
    // Read back from the socket, because a requested port of 0 lets the system choose.
    loginPort_ = api().localPort(loginListener_);
    gamePort_ = api().localPort(gameListener_);
    closedSocket_ = BindClosedPort(options_.address, closedPort_);
    if (closedSocket_ < 0) {
        Stop();
        return false;
    }
    return true;
}

void TestShard::Stop() {
    std::lock_guard<std::recursive_mutex> g(loopLock_);
    // Destroying the connections closes their sockets. All descriptors are reset to -1, so a
    // second Stop does nothing.
    connections_.clear();
    if (loginListener_ >= 0) api().close(loginListener_);
    if (gameListener_ >= 0) api().close(gameListener_);
    loginListener_ = gameListener_ = -1;
    if (closedSocket_ >= 0) ::close(closedSocket_);
    closedSocket_ = -1;
}

void TestShard::Step(int timeoutMs) {
    std::vector<pollfd> fds;
    {
        // The lock is held only while the list is built, not during poll, so SendToGame from
        // another thread need not wait out the timeout. POLLOUT is asked for only with output
        // waiting; an idle socket is nearly always writable and would end each poll at once.
        std::lock_guard<std::recursive_mutex> g(loopLock_);
        if (loginListener_ >= 0) fds.push_back({loginListener_, POLLIN, 0});
        if (gameListener_ >= 0) fds.push_back({gameListener_, POLLIN, 0});
        for (auto& c : connections_)
            fds.push_back({c->socket, static_cast<short>(POLLIN | (c->output.empty() ? 0 : POLLOUT)), 0});
    }
    if (fds.empty()) return;
    if (::poll(fds.data(), fds.size(), timeoutMs) <= 0) return;

    std::lock_guard<std::recursive_mutex> g(loopLock_);
    // The poll results are not matched to sockets, since the list may have changed while unlocked;
    // every listener and connection is simply tried.
    for (int listener : {loginListener_, gameListener_}) {
        if (listener < 0) continue;
        for (;;) {
            int s = api().accept(listener, nullptr, nullptr);
            if (s < 0) break;
            api().setNoDelay(s, true);
            auto kind = listener == loginListener_ ? ShardConnection::Kind::Login : ShardConnection::Kind::Game;
            Note([&](ShardRecord& r) { ++(kind == ShardConnection::Kind::Login ? r.loginConnections : r.gameConnections); });
            connections_.push_back(std::make_unique<ShardConnection>(*this, s, kind));
        }
    }
    // Handlers may add nothing to this list, so plain index iteration is safe.
    for (auto& c : connections_) {
        if (!c->closed) c->ReadAvailable();
        if (!c->closed) c->WritePending();
    }
    // Removal waits until the loop is over, because erasing inside it would invalidate the
    // iteration.
    std::erase_if(connections_, [](const std::unique_ptr<ShardConnection>& c) { return c->closed; });
}

void TestShard::StartThread() {
    // A second call while the thread runs has no effect.
    if (running_.exchange(true)) return;
    thread_ = std::thread([this] {
        while (running_.load()) Step(20);
    });
}

void TestShard::StopThread() {
    if (!running_.exchange(false)) return;
    // Waits for the current Step, whose poll lasts at most 20 ms. Not to be called from a handler
    // on the shard's own thread, which would be joining itself.
    if (thread_.joinable()) thread_.join();
}

ShardRecord TestShard::Record() const {
    // Hands out a copy, so the caller's view does not change while the shard goes on.
    std::lock_guard<std::mutex> g(recordLock_);
    return record_;
}

void TestShard::Problem(const std::string& text) {
    std::fprintf(stderr, "norvane-testshard: %s\n", text.c_str());
    Note([&](ShardRecord& r) { r.problems.push_back(text); });
}

void TestShard::SendToGame(const std::vector<uint8_t>& packet) {
    // The lock is recursive, so a handler already running inside Step may call this. Game clients
    // that have not sent their full seed are skipped.
    std::lock_guard<std::recursive_mutex> g(loopLock_);
    for (auto& c : connections_)
        if (c->kind == ShardConnection::Kind::Game && c->haveSeed) c->Send(packet);
}

void TestShard::DropClients() {
    std::lock_guard<std::recursive_mutex> g(loopLock_);
    // The closed entries remain until a later Step erases them; poll ignores their socket of -1.
    for (auto& c : connections_) c->Close();
}

// ---- packets --------------------------------------------------------------------------------

ShardPacket::ShardPacket(uint8_t id, bool variable) : variable_(variable) {
    b_.push_back(id);
    // Reserves the two length bytes that Done fills in.
    if (variable) {
        b_.push_back(0);
        b_.push_back(0);
    }
}

ShardPacket& ShardPacket::U8(uint8_t v) {
    b_.push_back(v);
    return *this;
}

ShardPacket& ShardPacket::U16(uint16_t v) {
    // High byte first: 0x1234 goes out as 12 34.
    b_.push_back(static_cast<uint8_t>(v >> 8));
    b_.push_back(static_cast<uint8_t>(v));
    return *this;
}

ShardPacket& ShardPacket::U32(uint32_t v) {
    U16(static_cast<uint16_t>(v >> 16));
    return U16(static_cast<uint16_t>(v));
}

ShardPacket& ShardPacket::Text(const std::string& s, size_t width) {
    for (size_t i = 0; i < width; ++i) b_.push_back(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
    return *this;
}

ShardPacket& ShardPacket::Bytes(const uint8_t* p, size_t n) {
    b_.insert(b_.end(), p, p + n);
    return *this;
}

std::vector<uint8_t> ShardPacket::Done() {
    // The length counts the whole packet, id included: 300 bytes give 01 2C. Call it after the
    // last field, since anything added later is not counted, and keep packets within 65535 bytes.
    if (variable_) {
        b_[1] = static_cast<uint8_t>(b_.size() >> 8);
        b_[2] = static_cast<uint8_t>(b_.size());
    }
    return b_;
}

// Stops at the first zero or at width, so a completely filled field needs no terminator.
std::string FieldText(const uint8_t* p, size_t width) {
    size_t n = 0;
    while (n < width && p[n]) ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

uint32_t ReadU32(const uint8_t* p) {
    // Widened before shifting, so a high first byte cannot run into the sign bit of an int. The
    // caller must have checked that four bytes are there.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

bool WriteLoginConfig(const std::string& dir, uint32_t address, uint16_t port) {
    // An error here is not checked, as a missing directory makes opening the file below fail.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string path = dir + "/login.cfg";
    // Written under a temporary name and then renamed, so a reader never finds a half-written
    // configuration. The inner block closes the stream before the rename.
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        if (!out) return false;
        out << "; written by norvane-testshard\n";
        // The highest byte is printed first, so the address is expected in host order, as in
        // BindClosedPort.
        out << "LoginServer=" << (address >> 24) << '.' << ((address >> 16) & 255) << '.' << ((address >> 8) & 255)
            << '.' << (address & 255) << ',' << port << '\n';
        if (!out) return false;
    }
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

} // namespace testshard
