/*
 * Runs a poll-driven TCP server that cuts each client's bytes into zero-ended UTF-16 lines,
 * records them and passes them to handlers by command letter. The constructor installs the
 * mailbox, GM and page handlers; Start opens the listener, and Step must then be called again and
 * again, by the caller or by the thread from StartThread. Step accepts, reads, dispatches through
 * Handle and writes, while handlers answer with Send, which queues on every open client. loopLock_
 * guards the client list and recordLock_ the record; where both are held, loopLock_ is taken
 * first.
 */
#include "tools/messenger/lib/ScriptedMessenger.h"

#include <poll.h>

#include <algorithm>
#include <deque>

#include "platform/InputEvents.h"
#include "platform/Sockets.h"
#include "tools/messenger/lib/Mailbox.h"

namespace messenger {
namespace {
// The messenger talks to real sockets even while a test has given the client a scripted backend.
nvplatform::SocketApi& api() { return nvplatform::posixSockets(); }

// A line longer than this is dropped as it arrives (the client's own limit is smaller).
constexpr size_t kMaxLineBytes = 1 << 20;

// Only A to Z change, so a key such as '!' passes through as it is.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }
} // namespace

// One connection, owner of its socket. Input holds bytes still waiting for their closing zero,
// output holds bytes the socket has not yet taken. Removing a Client from the list closes its
// socket through the destructor.
struct ScriptedMessenger::Client {
    int socket = -1;
    bool closed = false;
    std::vector<uint8_t> input;
    std::vector<uint8_t> output;
    bool skipping = false; // the rest of an overlong line is being dropped

    ~Client() { Close(); }
    void Close() {
        if (socket >= 0) api().close(socket);
        // With -1 stored, a second Close, such as the destructor's, does not close the number
        // again.
        socket = -1;
        closed = true;
    }
    void Queue(const std::u16string& line) {
        for (char16_t c : line) {
            // Low byte first: 0x20AC goes out as AC 20.
            output.push_back(static_cast<uint8_t>(c));
            output.push_back(static_cast<uint8_t>(c >> 8));
        }
        output.push_back(0);
        output.push_back(0);
    }
    void Write() {
        while (!closed && !output.empty()) {
            long n = api().send(socket, output.data(), output.size());
            if (n < 0) {
                Close();
                return;
            }
            // Nothing was taken for now. The rest stays queued, and Step polls for room to write
            // as long as output is not empty.
            if (n == 0) return;
            output.erase(output.begin(), output.begin() + n);
        }
    }
};

ScriptedMessenger::ScriptedMessenger(MessengerOptions options)
    : options_(std::move(options)), mailbox_(std::make_unique<Mailbox>(*this)) {
    // The mailbox received only a reference to this object before handlers_ existed; its Install
    // has to wait for the constructor body, when the handler table is ready.
    if (options_.pages.empty()) options_.pages = DemoPages();
    mailbox_->contents = options_.mail;
    mailbox_->Install();
    InstallGMChatScript(*this);
    InstallPageScript(*this);
}

ScriptedMessenger::~ScriptedMessenger() {
    // The thread has to end first, since it works on the clients and the listener that Stop takes
    // away.
    StopThread();
    Stop();
}

bool ScriptedMessenger::Start() {
    listener_ = api().listenTcp(options_.address, options_.port, 4);
    if (listener_ < 0) return false;
    // With port 0 the system picks the port, so the number is read back from the socket.
    port_ = api().localPort(listener_);
    return true;
}

void ScriptedMessenger::Stop() {
    std::lock_guard<std::recursive_mutex> g(loopLock_);
    clients_.clear();
    if (listener_ >= 0) api().close(listener_);
    listener_ = -1;
}

void ScriptedMessenger::On(char16_t letter, CommandHandler handler) { handlers_[Lower(letter)] = std::move(handler); }

void ScriptedMessenger::Step(int timeoutMs) {
    std::vector<pollfd> fds;
    {
        // The lock is held only to build the list. poll waits without it, so a Send or DropClients
        // from another thread need not sit out the timeout.
        std::lock_guard<std::recursive_mutex> g(loopLock_);
        if (listener_ >= 0) fds.push_back({listener_, POLLIN, 0});
        // Writability is asked for only while output is left; an idle socket is nearly always
        // writable and would make poll return at once every time.
        for (auto& c : clients_)
            fds.push_back({c->socket, static_cast<short>(POLLIN | (c->output.empty() ? 0 : POLLOUT)), 0});
    }
    if (fds.empty()) return;
    if (::poll(fds.data(), fds.size(), timeoutMs) <= 0) return;

    std::lock_guard<std::recursive_mutex> g(loopLock_);
    // The list may have changed while poll waited, so its per-socket results are not used: accept
    // and recv are simply tried until they have nothing more to give.
    if (listener_ >= 0)
        for (;;) {
            int s = api().accept(listener_, nullptr, nullptr);
            if (s < 0) break;
            api().setNoDelay(s, true);
            auto c = std::make_unique<Client>();
            c->socket = s;
            clients_.push_back(std::move(c));
            std::lock_guard<std::mutex> r(recordLock_);
            ++record_.connections;
        }
    // Lines are cut per client; a handler's answers go to every client (there is one in use).
    for (size_t i = 0; i < clients_.size(); ++i) {
        Client& c = *clients_[i];
        uint8_t buf[16384];
        while (!c.closed) {
            long n = api().recv(c.socket, buf, sizeof buf);
            if (n == nvplatform::kSocketWouldBlock) break;
            if (n <= 0) {
                std::lock_guard<std::mutex> r(recordLock_);
                // Whatever is left has no closing zero. A client that sends the four bytes of "/s"
                // and leaves adds 4.
                record_.cutBytes += static_cast<int>(c.input.size());
                c.input.clear();
                c.Close();
                break;
            }
            c.input.insert(c.input.end(), buf, buf + n);
            size_t pos = 0;
            // Input begins on a unit boundary, so steps of two find only real zero units. In 2F 00
            // 00 01 the two zeros in the middle belong to different characters and end nothing. In
            // 2F 00 73 00 00 00 the zero is at 4, the line is "/s" and pos becomes 6.
            for (size_t at = 0; at + 1 < c.input.size(); at += 2) {
                if (c.input[at] != 0 || c.input[at + 1] != 0) continue;
                std::u16string line;
                for (size_t u = pos; u < at; u += 2)
                    line.push_back(static_cast<char16_t>(c.input[u] | c.input[u + 1] << 8));
                pos = at + 2;
                // This zero ends the overlong line whose start was already dropped, so its tail is
                // not handled; the next line is taken normally.
                if (c.skipping) {
                    c.skipping = false;
                    continue;
                }
                if (line.empty()) continue; // zeros between lines
                Handle(line);
            }
            c.input.erase(c.input.begin(), c.input.begin() + static_cast<long>(pos));
            if (c.input.size() > kMaxLineBytes) {
                c.skipping = true;
                // Only whole units go. Of 1048579 bytes, 1048578 are dropped and the odd one
                // stays, so the next read still lines up with the unit boundaries.
                c.input.erase(c.input.begin(), c.input.begin() + static_cast<long>(c.input.size() & ~size_t(1)));
            }
        }
    }
    for (auto& c : clients_) c->Write();
    // Closed clients are erased only here, after the loops, because the loop above holds a
    // reference to one while handlers run.
    std::erase_if(clients_, [](const std::unique_ptr<Client>& c) { return c->closed; });
}

void ScriptedMessenger::Handle(const std::u16string& whole) {
    std::u16string line = whole;
    // Only one trailing CR LF goes; line ends inside, as in a mail, stay.
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, u"\r\n") == 0) line.resize(line.size() - 2);
    {
        std::lock_guard<std::mutex> r(recordLock_);
        // Recorded before any check, so Saw also finds lines that are too short or have no
        // handler.
        record_.lines.push_back(line);
    }
    if (line.size() < 2) return;
    // "/g start" gives "start", while "/s " with its three units gives an empty argument.
    const std::u16string arg = line.size() > 3 ? line.substr(3) : std::u16string();
    char16_t key = line[0] == u'/' ? Lower(line[1]) : char16_t(0);
    if (line.rfind(u"ECHO: ", 0) == 0) key = u'!';
    auto it = handlers_.find(key);
    // Step holds loopLock_ during this call and the handler's Send locks it again, which is why
    // that mutex is recursive.
    if (it != handlers_.end()) it->second(*this, line, arg);
}

void ScriptedMessenger::Send(const std::u16string& line) {
    std::lock_guard<std::recursive_mutex> g(loopLock_);
    {
        std::lock_guard<std::mutex> r(recordLock_);
        record_.sent.push_back(line);
    }
    for (auto& c : clients_)
        if (!c->closed) {
            // Queuing behind unsent output keeps the lines in order; the Write after it sends what
            // the socket takes now and leaves the rest to Step.
            c->Queue(line);
            c->Write();
        }
}

void ScriptedMessenger::AskForGMChat() {
    Send(u"/i " + Widen(std::to_string(options_.gmSession)) + u" " + options_.gmName);
}

void ScriptedMessenger::SendGMLine(const std::u16string& text) { Send(u"/m " + options_.gmName + u": " + text); }

void ScriptedMessenger::EndGMChat() { Send(u"/e " + Widen(std::to_string(options_.gmSession))); }

void ScriptedMessenger::SendPage(const std::u16string& html) { Send(u"/h " + html); }

void ScriptedMessenger::SendPing() { Send(u"/p "); }

void ScriptedMessenger::SendSystemText(const std::u16string& text) { Send(u"/K " + text); }

void ScriptedMessenger::DropClients() {
    std::lock_guard<std::recursive_mutex> g(loopLock_);
    // Closed but not erased, so a handler may call this while Step is walking the list.
    // ClientCount leaves such clients out until a Step removes them.
    for (auto& c : clients_) c->Close();
}

void ScriptedMessenger::StartThread() {
    if (running_.exchange(true)) return;
    // The 20 ms limit on each wait also bounds how long an idle thread takes to notice StopThread.
    thread_ = std::thread([this] {
        while (running_.load()) Step(20);
    });
}

void ScriptedMessenger::StopThread() {
    // The exchange lets just one caller go on to join; a call with no thread running returns at
    // once.
    if (!running_.exchange(false)) return;
    if (thread_.joinable()) thread_.join();
}

MessengerRecord ScriptedMessenger::Record() const {
    std::lock_guard<std::mutex> r(recordLock_);
    return record_;
}

int ScriptedMessenger::ClientCount() const {
    std::lock_guard<std::recursive_mutex> g(loopLock_);
    return static_cast<int>(std::count_if(clients_.begin(), clients_.end(),
                                          [](const std::unique_ptr<Client>& c) { return !c->closed; }));
}

bool ScriptedMessenger::Saw(const std::u16string& prefix) const {
    std::lock_guard<std::mutex> r(recordLock_);
    return std::any_of(record_.lines.begin(), record_.lines.end(),
                       [&](const std::u16string& l) { return l.rfind(prefix, 0) == 0; });
}

std::u16string Widen(const std::string& s) {
    std::deque<uint16_t> units;
    nvplatform::Utf8ToUtf16(s.c_str(), units);
    return std::u16string(units.begin(), units.end());
}

std::string Narrow(const std::u16string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t cp = s[i];
        // A surrogate pair is joined into one code point, and ++i consumes its second half: D83D
        // DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[++i] - 0xDC00);
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            // The shift binds tighter than the or: U+00E9 gives C0 | 3 = C3, then 80 | 29 = A9.
            out.push_back(static_cast<char>(0xC0 | cp >> 6));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | cp >> 12));
            out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | cp >> 18));
            out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

} // namespace messenger
