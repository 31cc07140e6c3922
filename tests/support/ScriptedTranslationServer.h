#pragma once
// A scripted translation server for tests, on 127.0.0.1 at an ephemeral port: it holds the
// translation server's named lock (so the client finds it running), reads the client's requests
// (id, source, target, UTF-16 text ending in a zero character) and answers as its mode says.
// The translation of a text is "[" + the text + "]".
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nvplatform {
class InstanceLock;
}

namespace nvtest {

class ScriptedTranslationServer {
public:
    enum class Mode {
        InOrder,      // each request answered as it comes
        Reversed,     // answers held until `batch` requests came, then given newest first
        Never,        // reads and never answers
        UnknownId,    // answers with an id no request had (the request's id + 1000)
        Pieces,       // each answer in two writes, cut inside its text, two answers in one write
        Close,        // closes the link after the first request
    };
    struct Request {
        int32_t id = 0;
        uint32_t source = 0, target = 0;
        std::u16string text;
    };

    explicit ScriptedTranslationServer(Mode mode, int batch = 2);
    ~ScriptedTranslationServer();
    ScriptedTranslationServer(const ScriptedTranslationServer&) = delete;
    ScriptedTranslationServer& operator=(const ScriptedTranslationServer&) = delete;

    // Listens and takes the named lock; false when either fails.
    bool Start(const char* lockName);
    uint16_t Port() const { return port_; }
    std::vector<Request> Seen() const;
    int AnswersSent() const { return answers_; }
    int Connections() const { return connections_; }
    static std::u16string Translate(const std::u16string& text) { return u"[" + text + u"]"; }

private:
    void Run();
    void Answer(int client, const std::vector<Request>& requests);
    Mode mode_;
    int batch_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::unique_ptr<nvplatform::InstanceLock> lock_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> answers_{0}, connections_{0};
    mutable std::mutex mutex_;
    std::vector<Request> seen_;
};

} // namespace nvtest
