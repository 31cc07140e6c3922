// norvane-messenger: the scripted messenger program. Installed as "ktx.exe" in the install folder,
// the client starts it with its switches and reaches it on 127.0.0.1 at the -O: port.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/messenger/lib/ScriptedMessenger.h"

namespace {
// A signal handler may do very little, so it only sets this flag, and the main loop ends at its
// next check.
volatile std::sig_atomic_t gStop = 0;
void onSignal(int) { gStop = 1; }

void usage() {
    std::fprintf(stderr,
                 "usage: norvane-messenger [-O:PORT | --port N] [--ask-after SECONDS] [--linger SECONDS]\n"
                 "                         [-U:ID@DOMAIN] [-P:PASSWORD] [-D:LANGUAGE] [-Q:] [--verbose]\n"
                 "  The scripted messenger: listens on 127.0.0.1 (default port 5300) for the client's\n"
                 "  messenger link. SECONDS after the client connects a GM asks for a chat (GM Aldric;\n"
                 "  0: never; default 15); the GM greets the player and answers each line. The client's\n"
                 "  page window gets a start page with links, the mail windows a mailbox of four messages\n"
                 "  and two addresses. It ends LINGER seconds (default 120)\n"
                 "  after its last client left, or when none came.\n"
                 "  -U:, -P:, -D: and -Q: are the switches the client starts it with; the password\n"
                 "  is read and never shown.\n");
}

// The whole text must be one decimal number within lo and hi. "53x" fails because parsing stops at
// the x, and an empty text because nothing was parsed. out is written only on success.
bool parseNumber(const char* text, long lo, long hi, long& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!end || end == text || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}
} // namespace

int main(int argc, char** argv) {
    messenger::MessengerOptions options;
    options.port = messenger::kDefaultPort;
    options.mail = messenger::DemoMailbox();
    long askAfter = 15, linger = 120;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option that needs a value but stands last matches none of its branches and ends in
        // the usage text with status 2.
        bool hasValue = i + 1 < argc;
        long v = 0;
        if (a.rfind("-O:", 0) == 0) {
            if (!parseNumber(a.c_str() + 3, 1, 65535, v)) return usage(), 2;
            options.port = static_cast<uint16_t>(v);
        } else if (a == "--port" && hasValue) {
            // Unlike "-O:", this accepts 0, which lets the system choose a free port.
            if (!parseNumber(argv[++i], 0, 65535, v)) return usage(), 2;
            options.port = static_cast<uint16_t>(v);
        } else if (a == "--ask-after" && hasValue) {
            if (!parseNumber(argv[++i], 0, 86400, askAfter)) return usage(), 2;
        } else if (a == "--linger" && hasValue) {
            if (!parseNumber(argv[++i], 1, 86400, linger)) return usage(), 2;
        } else if (a == "--verbose") {
            verbose = true;
        } else if (a.rfind("-U:", 0) == 0 || a.rfind("-D:", 0) == 0 || a == "-Q:") {
            // The user's address, language and ping switch: the script answers the same to all.
        } else if (a.rfind("-P:", 0) == 0) {
            // The account password: not needed by the script; wiped from the argument.
            std::memset(argv[i] + 3, 0, a.size() - 3);
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            usage();
            return 2;
        }
    }

    messenger::ScriptedMessenger m(options);
    if (!m.Start()) {
        // The client starts the program at every login; one already serving the port answers.
        std::fprintf(stderr, "norvane-messenger: port %u is taken (another messenger is running?)\n",
                     static_cast<unsigned>(options.port));
        return 1;
    }
    // Port() and not options.port, which is 0 when the system chose.
    std::fprintf(stderr, "norvane-messenger: listening on port %u\n", static_cast<unsigned>(m.Port()));
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // Without this, writing to a client that has gone would end the process; ignored, the failure
    // comes back from send and Client::Write closes the connection.
    std::signal(SIGPIPE, SIG_IGN);

    using Clock = std::chrono::steady_clock;
    // Starting from now makes the linger time also cover the case where no client ever comes.
    auto lastClient = Clock::now();
    auto connectedAt = Clock::now();
    int connections = 0, asked = 0;
    size_t shown = 0;
    while (!gStop) {
        // The 100 ms limit lets the loop look at gStop and both timers about ten times a second
        // even when nothing arrives.
        m.Step(100);
        const auto now = Clock::now();
        // This is a full copy of the record since the start; shown remembers how many lines were
        // already printed, so verbose output prints each line once.
        const messenger::MessengerRecord r = m.Record();
        if (verbose)
            for (; shown < r.lines.size(); ++shown)
                std::fprintf(stderr, "norvane-messenger: < %s\n", messenger::Narrow(r.lines[shown]).c_str());
        // A new connection restarts the wait, so a client that reconnects gets the full delay
        // again before a GM asks.
        if (r.connections != connections) {
            connections = r.connections;
            connectedAt = now;
        }
        const bool hasClient = m.ClientCount() > 0;
        // While a client is there the linger clock keeps being reset; it starts to run when the
        // last one leaves.
        if (hasClient) lastClient = now;
        else if (now - lastClient > std::chrono::seconds(linger)) break;
        // One request per connection, once the client has had time to reach the world.
        if (hasClient && askAfter > 0 && asked < connections && now - connectedAt > std::chrono::seconds(askAfter)) {
            // Set to the count, not raised by one: if the first client left after 5 seconds
            // unasked and a second came, asked goes from 0 to 2 and only one request is sent.
            asked = connections;
            m.AskForGMChat();
        }
    }
    return 0;
}
