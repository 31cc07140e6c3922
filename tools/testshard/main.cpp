// norvane-testshard: the scripted loopback login and game server.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "tools/testshard/lib/TestShard.h"

namespace {
// A signal handler may safely write little more than this type, so it only sets the flag and the
// main loop does the actual stopping.
volatile std::sig_atomic_t gStop = 0;
void onSignal(int) { gStop = 1; }

void usage() {
    std::fprintf(stderr,
                 "usage: norvane-testshard [--login-port N] [--game-port N] [--dir DIR]\n"
                 "                         [--account NAME --password TEXT]\n"
                 "  Listens on 127.0.0.1 (default ports 7775 and 7776, 0 for any free port).\n"
                 "  With --dir it writes DIR/login.cfg pointing at its login port.\n"
                 "  Serves three shards (Norvane Prime opens, Crowded Isle is full, Closed Gate\n"
                 "  refuses the attach) and five character slots (Mira's password: rose). Any\n"
                 "  account logs in except the names inuse and blocked and the password wrong.\n"
                 "  In the world the player gets messenger number 1001, and chat: two conferences\n"
                 "  (General, and Guild Hall with the password guild), a talker who leaves after\n"
                 "  the player's first line, an operator and a muted user.\n");
}

// The whole text must be a decimal number from 0 to 65535: "7775x" fails because parsing stops at
// the x. A number too big for long is clamped by strtol and fails the range check. On failure out
// keeps its old value.
bool parsePort(const char* text, uint16_t& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!end || *end || v < 0 || v > 65535) return false;
    out = static_cast<uint16_t>(v);
    return true;
}
} // namespace

int main(int argc, char** argv) {
    testshard::ShardOptions options = testshard::DemoShardOptions();
    options.answerTips = true;  // a person playing by hand sees the tip of the day
    options.loginPort = 7775;
    options.gamePort = 7776;
    // The player's messenger number, which starts the install's messenger program.
    options.messengerId = 1001;
    options.chat = true;
    std::string dir;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option given last without its value matches no branch below and ends in the usage
        // text with exit code 2.
        bool hasValue = i + 1 < argc;
        if (a == "--login-port" && hasValue) {
            // The ++i consumes the value, so the loop doesn't read it as an option. The comma
            // expression prints the usage and then returns 2.
            if (!parsePort(argv[++i], options.loginPort)) return usage(), 2;
        } else if (a == "--game-port" && hasValue) {
            if (!parsePort(argv[++i], options.gamePort)) return usage(), 2;
        } else if (a == "--dir" && hasValue) {
            dir = argv[++i];
        } else if (a == "--account" && hasValue) {
            options.account = argv[++i];
        } else if (a == "--password" && hasValue) {
            options.password = argv[++i];
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            usage();
            return 2;
        }
    }

    auto shard = std::make_unique<testshard::TestShard>(options);
    if (!shard->Start()) {
        // The usual ports are taken (another shard?): any free ones will do, login.cfg says which.
        options.loginPort = 0;
        // The retry replaces both ports, including any given on the command line, even if only one
        // was taken.
        options.gamePort = 0;
        shard = std::make_unique<testshard::TestShard>(options);
        if (!shard->Start()) {
            std::fprintf(stderr, "norvane-testshard: cannot listen on 127.0.0.1\n");
            return 1;
        }
    }
    // This must come after a successful Start(): with port 0 the requested number says nothing, so
    // the shard is asked for its actual login port.
    if (!dir.empty() && !testshard::WriteLoginConfig(dir, options.address, shard->LoginPort())) {
        std::fprintf(stderr, "norvane-testshard: cannot write %s/login.cfg\n", dir.c_str());
        return 1;
    }
    std::fprintf(stderr, "norvane-testshard: login port %u, game port %u\n", shard->LoginPort(), shard->GamePort());

    // The flag is checked between steps, so a stop request takes effect once the current Step()
    // returns.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // By default, writing to a connection the client has closed would kill the process with
    // SIGPIPE; ignored, the write fails with an error instead.
    std::signal(SIGPIPE, SIG_IGN);
    while (!gStop) shard->Step(100);
    return 0;
}
