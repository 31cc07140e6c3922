/*
 * Plays the server's side of the translation link on a thread of its own. Start takes the lock,
 * listens and launches Run, which serves one client at a time: it cuts the received bytes into
 * requests, records each in seen_ and lets the mode decide when Answer is called. The test's
 * thread reads seen_ under the mutex and the counters as atomics. The destructor joins the thread
 * before closing the listener, since Run still polls it.
 */
#include "support/ScriptedTranslationServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "platform/InstanceLock.h"

namespace nvtest {

namespace {
// Three 32-bit values in the machine's own byte order, then the UTF-16 text. The closing zero
// character comes from the zero-filled buffer: "[a]" takes 12 + 2 × 4 = 20 bytes.
std::vector<uint8_t> Message(int32_t id, uint32_t source, uint32_t target, const std::u16string& text) {
    std::vector<uint8_t> out(12 + 2 * (text.size() + 1), 0);
    std::memcpy(out.data(), &id, 4);
    std::memcpy(out.data() + 4, &source, 4);
    std::memcpy(out.data() + 8, &target, 4);
    for (size_t i = 0; i < text.size(); ++i) {
        const uint16_t u = text[i];
        std::memcpy(out.data() + 12 + 2 * i, &u, 2);
    }
    return out;
}

void WriteAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a link the
        // client has closed into an error return instead of a SIGPIPE that would end the test
        // program.
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += size_t(n);
    }
}
} // namespace

ScriptedTranslationServer::ScriptedTranslationServer(Mode mode, int batch) : mode_(mode), batch_(batch) {}

ScriptedTranslationServer::~ScriptedTranslationServer() {
    // Run looks at stop_ at least after each 20 ms poll, so the join is short. After a failed
    // Start there is no thread to join.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
}

bool ScriptedTranslationServer::Start(const char* lockName) {
    bool existed = false;
    lock_ = nvplatform::InstanceLock::create(lockName, existed);
    if (!lock_) return false;
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener_ < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // Loopback only. The port stays 0, which makes the system pick a free one; getsockname below
    // reads it back.
    addr.sin_addr.s_addr = htonl(0x7F000001);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener_, 4) != 0)
        return false;
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, when the socket already listens: a client may connect as soon as Start
    // returns.
    thread_ = std::thread([this] { Run(); });
    return true;
}

std::vector<ScriptedTranslationServer::Request> ScriptedTranslationServer::Seen() const {
    std::lock_guard<std::mutex> g(mutex_);
    return seen_;
}

// Source and target change places in an answer. All answers are gathered into one buffer first, so
// several can leave in a single write. With UnknownId, request 7 is answered as 1007.
void ScriptedTranslationServer::Answer(int client, const std::vector<Request>& requests) {
    std::vector<uint8_t> all;
    for (const Request& r : requests) {
        const int32_t id = mode_ == Mode::UnknownId ? r.id + 1000 : r.id;
        const std::vector<uint8_t> m = Message(id, r.target, r.source, Translate(r.text));
        all.insert(all.end(), m.begin(), m.end());
    }
    // 15 bytes are the 12-byte header, the "[" and half of the next character. Even an empty text
    // gives "[]", 18 bytes, so any answer is long enough to cut.
    if (mode_ == Mode::Pieces && all.size() > 15) {
        // The first piece ends inside the first answer's text.
        WriteAll(client, std::vector<uint8_t>(all.begin(), all.begin() + 15));
        WriteAll(client, std::vector<uint8_t>(all.begin() + 15, all.end()));
    } else {
        WriteAll(client, all);
    }
    answers_ += int(requests.size());
}

void ScriptedTranslationServer::Run() {
    int client = -1;
    std::vector<uint8_t> in;
    std::vector<Request> held;
    while (!stop_) {
        // The listener is polled only while there is no client; a second one waits until the first
        // link closes.
        pollfd p{client >= 0 ? client : listener_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        if (client < 0) {
            client = ::accept(listener_, nullptr, nullptr);
            if (client >= 0) ++connections_;
            continue;
        }
        uint8_t buffer[4096];
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) {
            ::close(client);
            client = -1;
            // Half a request from the old link must not be joined to the next client's bytes.
            in.clear();
            continue;
        }
        in.insert(in.end(), buffer, buffer + n);
        std::vector<Request> complete;
        for (;;) {
            size_t end = 0;
            // The search starts after the header, whose numbers may hold zero bytes, and moves by
            // whole characters. The bytes 41 00 00 01 are two characters, and a bytewise search
            // would take the middle zeros for the end. Since a match is at 12 or later, 0 can mean
            // "not complete yet".
            for (size_t at = 12; at + 1 < in.size(); at += 2)
                if (in[at] == 0 && in[at + 1] == 0) {
                    end = at;
                    break;
                }
            if (!end) break;
            Request r;
            std::memcpy(&r.id, in.data(), 4);
            std::memcpy(&r.source, in.data() + 4, 4);
            std::memcpy(&r.target, in.data() + 8, 4);
            for (size_t at = 12; at < end; at += 2) {
                uint16_t u = 0;
                std::memcpy(&u, in.data() + at, 2);
                r.text.push_back(char16_t(u));
            }
            // The ending zero goes too. The loop then looks again, as one recv can bring several
            // requests.
            in.erase(in.begin(), in.begin() + std::ptrdiff_t(end + 2));
            {
                // Recorded before any answer goes out, so a client that has its answer finds the
                // request in Seen().
                std::lock_guard<std::mutex> g(mutex_);
                seen_.push_back(r);
            }
            complete.push_back(std::move(r));
        }
        if (complete.empty()) continue;
        switch (mode_) {
        case Mode::Never: break;
        case Mode::Close:
            ::close(client);
            client = -1;
            break;
        case Mode::Reversed:
            held.insert(held.end(), complete.begin(), complete.end());
            // With batch 2, requests 1 and 2 are answered as 2, 1. A smaller group stays held
            // without an answer.
            if (int(held.size()) >= batch_) {
                Answer(client, std::vector<Request>(held.rbegin(), held.rend()));
                held.clear();
            }
            break;
        case Mode::Pieces:
            held.insert(held.end(), complete.begin(), complete.end());
            if (int(held.size()) >= batch_) {
                Answer(client, held);
                held.clear();
            }
            break;
        // InOrder and UnknownId answer at once; Answer itself changes the id.
        default: Answer(client, complete); break;
        }
    }
    if (client >= 0) ::close(client);
}

} // namespace nvtest
