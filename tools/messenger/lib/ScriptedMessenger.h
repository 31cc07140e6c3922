#pragma once
// The scripted messenger: stands where the messenger program would, on 127.0.0.1, and speaks
// the messenger link's lines (UTF-16 code units, little-endian, each ended by a 16-bit zero).
// It asks for GM chats and answers as the GM, serves web pages, and hands the mail commands to
// its mailbox (Mailbox.h). Run it by calling Step from the test's own thread or in a thread of
// its own; norvane-messenger runs it as a program.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/messenger/lib/Mailbox.h"

namespace messenger {

// The default port of the messenger link.
constexpr uint16_t kDefaultPort = 5300;

// One page the messenger serves for "/g <address>".
struct Page {
    std::u16string html;
};

struct MessengerOptions {
    uint32_t address = 0x7F000001u; // where it listens (host order)
    uint16_t port = 0;              // 0: any free port
    // The GM chat it asks for: its session number and the GM's name.
    int gmSession = 7;
    std::u16string gmName = u"GM Aldric";
    // What the GM says when the player accepts (after "/i"), and to each of the player's lines
    // ("%s" stands for the player's line). Empty: the GM stays quiet.
    std::u16string gmGreeting = u"Hello, how can I help you?";
    std::u16string gmReply = u"You said: %s";
    // The pages by address; an address not in the table is answered with "/f".
    std::map<std::u16string, Page> pages;
    // What the mailbox holds at the start (empty: no mail, no addresses).
    MailboxContents mail;
};

// What the messenger saw, for the tests (a copy is taken under its lock).
struct MessengerRecord {
    int connections = 0;
    // Every complete line from the client, without its zero, in order.
    std::vector<std::u16string> lines;
    // Every line it sent, without its zero.
    std::vector<std::u16string> sent;
    // Bytes of a line cut off when a client went away before its zero.
    int cutBytes = 0;
};

class ScriptedMessenger;

// A handler of one command: the whole line (prefix included, CR LF removed) and its argument
// (from the fourth code unit).
using CommandHandler = std::function<void(ScriptedMessenger&, const std::u16string& line, const std::u16string& arg)>;

class ScriptedMessenger {
public:
    explicit ScriptedMessenger(MessengerOptions options = {});
    ~ScriptedMessenger();
    ScriptedMessenger(const ScriptedMessenger&) = delete;
    ScriptedMessenger& operator=(const ScriptedMessenger&) = delete;

    // Binds and listens; false when the port cannot be bound (another messenger holds it).
    bool Start();
    // Accepts, reads, answers and writes; waits at most timeoutMs for activity.
    void Step(int timeoutMs);
    void StartThread();
    void StopThread();
    void Stop();
    uint16_t Port() const { return port_; }
    const MessengerOptions& Options() const { return options_; }

    // Handlers by the command's letter (lower case); a later On replaces an earlier one.
    void On(char16_t letter, CommandHandler handler);
    Mailbox& MailboxScript() { return *mailbox_; }

    // Lines to every connected client (a zero is added to each).
    void Send(const std::u16string& line);
    // A GM asks for a chat: "/i <session> <name>".
    void AskForGMChat();
    // A line of the GM: "/m <name>: <text>".
    void SendGMLine(const std::u16string& text);
    // The GM ends the chat: "/e".
    void EndGMChat();
    // A page: "/h <html>".
    void SendPage(const std::u16string& html);
    void SendPing();
    void SendSystemText(const std::u16string& text);
    // Drops every client connection.
    void DropClients();

    MessengerRecord Record() const;
    // Clients connected now.
    int ClientCount() const;
    // Whether a line starting with `prefix` has been seen from the client.
    bool Saw(const std::u16string& prefix) const;

private:
    struct Client;
    void Handle(const std::u16string& line);

    MessengerOptions options_;
    std::unique_ptr<Mailbox> mailbox_;
    std::map<char16_t, CommandHandler> handlers_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::vector<std::unique_ptr<Client>> clients_;
    mutable std::mutex recordLock_;
    MessengerRecord record_;
    mutable std::recursive_mutex loopLock_;
    std::thread thread_;
    std::atomic<bool> running_{false};
};

// The pages of the demo: a start page with an internal link to a second page and an outside
// link, and the second page with a link back.
std::map<std::u16string, Page> DemoPages();
// The address the client asks for first (the default start page).
constexpr const char16_t* kStartPage = u"start";
constexpr const char16_t* kSecondPage = u"help/rules";
constexpr const char* kOutsideLink = "https://www.norvane.invalid/news";

// Installs the GM chat handlers ("/i", "/m", "/e" from the client).
void InstallGMChatScript(ScriptedMessenger& m);
// Installs the page handler ("/g") and the page window's closing notice ("ECHO:").
void InstallPageScript(ScriptedMessenger& m);

// UTF-8 to UTF-16 and back, for the program's own arguments and its log.
std::u16string Widen(const std::string& s);
std::string Narrow(const std::u16string& s);

} // namespace messenger
