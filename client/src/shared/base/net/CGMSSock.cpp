/*
 * Runs the local link to the messenger program: starts that program when needed, connects to it
 * over loopback, sends queued lines and cuts received bytes into lines for HandleMessengerLine.
 * ReconnectMessenger decides whether an attempt is due and calls LaunchMessenger, which starts the
 * program and tries one connect; Poll then repeats the connect while the program is still opening
 * its port. Poll also moves bytes through the two buffers inherited from CStreamSock and hands a
 * broken link back to ReconnectMessenger. The launch state steers all this: 1 lets Poll retry, 3
 * marks a link, 4 stops launches until ResetMessengerLink.
 */
#include "net/CGMSSock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "comms/LanguageTranslationServer.h"
#include "comms/MessengerStore.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "core/NVReport.h"
#include "gump/CGumpManager.h"
#include "net/CClientSock.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Settings.h"
#include "platform/Sockets.h"

CGMSSock* pGMSSock = nullptr;
int messengerLaunchState = 0;
uint32_t messengerRetryTime = 0;

namespace {
// A program just started needs a moment to open its port: until the link is up, the poll tries
// the connect again this often, for this long after the start.
constexpr uint32_t kStartRetryMs = 250;
constexpr uint32_t kStartRetryWindowMs = 20000;
uint32_t startedAtTick = 0;
uint32_t lastStartRetryTick = 0;
int startedPort = 0;
} // namespace

namespace {
// A negative pid is passed on unchanged; LaunchMessenger turns it into launch state 4. The error
// detail is not reported.
int DefaultStarter(const std::vector<std::string>& argv, const std::string& folder) {
    nvplatform::Process::StartError error = nvplatform::Process::StartError::None;
    int pid = nvplatform::Process::start(argv, folder, &error);
    // The client never stops or waits for the messenger program; it is reaped when it ends.
    if (pid >= 0) nvplatform::Process::forget(pid);
    return pid;
}

// The install folder's "ktx.exe", found without regard to case; empty when it is not there.
std::string FindMessengerProgram() {
    std::string folder = CApp::exePath;
    if (folder.empty()) return {};
    // Either kind of separator is accepted at the end; one is added only when missing, so
    // "C:\Game" gives "C:\Game\ktx.exe".
    if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
    auto found = nvplatform::FindPathIgnoringCase(folder + "ktx.exe");
    if (!found || nvplatform::IsDirectory(*found)) return {};
    return *found;
}

// The link just came up: the page and message list windows the desktop had open and that
// waited for it open now.
void LinkUp() {
    // State 3 also ends the start retries in Poll. Each waiting flag is cleared before its window
    // opens, so a later reconnect does not open the window again.
    messengerLaunchState = 3;
    if (CGumpManager::webPageWaitsForLink) {
        CGumpManager::webPageWaitsForLink = 0;
        CGumpManager::OpenWebPageGump();
    }
    if (CGumpManager::messagesWaitForLink) {
        CGumpManager::messagesWaitForLink = 0;
        CGumpManager::OpenMessengerGump();
    }
}

// Low byte first: the bytes 0x41, 0x00 give 0x0041, whatever the byte order of the host.
uint16_t UnitAt(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
} // namespace

// Leaves the pGMSSock object and its buffers alone. A messenger id of -1 keeps ReconnectMessenger
// from launching until a new id is set, and clearing the state lifts a final 4.
void ResetMessengerLink() {
    CApp::messengerId = -1;
    messengerLaunchState = 0;
    messengerRetryTime = 0;
    messengerState = 0;
    startedAtTick = lastStartRetryTick = 0;
    startedPort = 0;
}

MessengerStarter messengerStarter = DefaultStarter;
void ResetMessengerStarter() { messengerStarter = DefaultStarter; }

CGMSSock::CGMSSock() {
    NVReport::message("CGMSSock::CGMSSock(): begin.\n");
}

CGMSSock::~CGMSSock() {
    Close();
    // Only the object the global points to clears it, so deleting another instance leaves the
    // current link reachable.
    if (pGMSSock == this) pGMSSock = nullptr;
}

int CGMSSock::Connect(uint32_t address, uint16_t port) {
    // OpenConnection overwrites the handle on success, so an open one must be closed first or it
    // would leak.
    Close();
    // Bytes of a line from an earlier connection would corrupt the next one; queued lines stay.
    receiveCount = 0;
    skippingLongLine = false;
    if (!OpenConnection(address, port)) return 0;
    SetNonBlocking();
    return 1;
}

bool CGMSSock::Flush() {
    if (handle == -1 || sendCount == 0) return false;
    if (SendFront() < 0) {
        // The lines stay queued for the next link.
        Close();
        ReconnectMessenger("socket error in send");
    }
    return sendCount > 0;
}

void CGMSSock::Poll() {
    ++polls;
    if (handle == -1 && messengerLaunchState == 1 && startedPort > 0) {
        const uint32_t now = CApp::TickCount();
        // Unsigned subtraction keeps both spans right when the tick count wraps: a start at
        // 0xFFFFFF00 and a now of 0x00000100 give 512 ms. LaunchMessenger sets both ticks to the
        // same value, so the first retry comes 250 ms after the start.
        if (now - startedAtTick < kStartRetryWindowMs && now - lastStartRetryTick >= kStartRetryMs) {
            lastStartRetryTick = now;
            if (Connect(nvplatform::kLoopbackAddress, static_cast<uint16_t>(startedPort))) LinkUp();
        }
    }
    if (handle == -1) {
        if (!suspendDrawing) ReconnectMessenger("select with invalid socket");
        return;
    }
    const ReceiveResult got = ReceiveAvailable();
    if (got.state == ReceiveState::NotReady) return;
    if (got.state != ReceiveState::Ready) {
        Close();
        ReconnectMessenger(got.state == ReceiveState::Exception ? "exception state on socket"
                                                                : "socket error in receive");
        return;
    }
    if (got.writable && sendCount > 0) Flush();
    if (receiveCount >= 1) ProcessLines();
    // Lines that arrived ahead of the close were handled just above, so the messenger's last words
    // are not lost with the link.
    if (got.peerClosed && handle != -1) {
        NVReport::message("CGMSSock::Poll: the messenger closed the link.\n");
        Close();
        ReconnectMessenger("closed connection");
    }
}

// Handles each complete line in the buffer and moves the unfinished tail to the front, where the
// next receive appends to it. An odd last byte is half a code unit: it is never examined alone and
// waits for its other half.
void CGMSSock::ProcessLines() {
    int pos = 0; // front of the unprocessed bytes; always even, so units stay aligned
    for (;;) {
        int i = pos;
        bool found = false;
        for (; i + 1 < receiveCount; i += 2)
            if (UnitAt(receiveBuffer + i) == 0) {
                found = true;
                break;
            }
        if (!found) break;
        if (skippingLongLine) {
            skippingLongLine = false;
        } else {
            // The handler gets its own copy, cut to the longest line it takes.
            int units = (i - pos) / 2;
            // The limit is 60000 / 2 - 1 = 29999 units; with the added zero the handler gets at
            // most 30000 units, which is 60000 bytes. The rest of the line is discarded with it.
            if (units > kMaxLineBytes / 2 - 1) units = kMaxLineBytes / 2 - 1;
            std::vector<uint16_t> line(static_cast<size_t>(units) + 1, 0);
            for (int u = 0; u < units; ++u) line[static_cast<size_t>(u)] = UnitAt(receiveBuffer + pos + 2 * u);
            HandleMessengerLine(line.data(), units + 1);
        }
        // Steps over the line's zero and any zeros right behind it, so a run of zeros already in
        // the buffer ends one line instead of producing empty ones.
        i += 2;
        while (i + 1 < receiveCount && UnitAt(receiveBuffer + i) == 0) i += 2;
        pos = i;
    }
    if (pos > 0) {
        receiveCount -= pos;
        std::memmove(receiveBuffer, receiveBuffer + pos, static_cast<size_t>(receiveCount));
    }
    // What is left holds no line end. A line that fills the whole buffer can never end inside
    // it: drop it and skip the rest of it as it arrives.
    if (receiveCount >= kBufferSize && !skippingLongLine) {
        NVReport::warning("CGMSSock::ProcessLines: a line from the messenger is longer than %d bytes; dropped.\n",
                          kBufferSize);
        skippingLongLine = true;
    }
    if (skippingLongLine) {
        // Rounds down to whole units, so 101 bytes drop 100 and keep the odd one. Dropping that
        // half too would shift every later unit by a byte and hide the zero that ends the
        // skipping.
        int drop = receiveCount & ~1;
        receiveCount -= drop;
        std::memmove(receiveBuffer, receiveBuffer + drop, static_cast<size_t>(receiveCount));
    }
}

int CGMSSock::AppendLine(const uint16_t* line) {
    if (!line) return 0;
    // The search for the zero goes no further than the free space, which bounds the read and
    // proves the fit at once. With 65530 bytes queued, 3 units are free: two characters and their
    // zero fit, three characters queue nothing. A line is never queued in part.
    const int freeUnits = (kBufferSize - sendCount) / 2;
    int zero = -1;
    for (int u = 0; u < freeUnits; ++u)
        if (line[u] == 0) {
            zero = u;
            break;
        }
    if (zero < 0) return 0;
    uint8_t* out = sendBuffer + sendCount;
    for (int u = 0; u <= zero; ++u) {
        out[2 * u] = static_cast<uint8_t>(line[u]);
        out[2 * u + 1] = static_cast<uint8_t>(line[u] >> 8);
    }
    int bytes = (zero + 1) * 2;
    sendCount += bytes;
    return bytes;
}

void CGMSSock::ReceiveForTests(const uint8_t* bytes, int count) {
    while (count > 0) {
        int space = kBufferSize - receiveCount;
        int n = count < space ? count : space;
        if (n <= 0) {
            ProcessLines();
            continue;
        }
        std::memcpy(receiveBuffer + receiveCount, bytes, static_cast<size_t>(n));
        receiveCount += n;
        bytes += n;
        count -= n;
        ProcessLines();
    }
}

bool CGMSSock::LaunchMessenger(int port) {
    if (messengerLaunchState == 4) return false;
    // The object used is the global one, not necessarily the one called, and without a messenger
    // id there is nobody to log in as.
    if (!pGMSSock || CApp::messengerId < 0) {
        messengerLaunchState = 0;
        return false;
    }
    if (pGMSSock->IsOpen()) {
        messengerLaunchState = 3;
        return true;
    }
    // Checked before the cast to 16 bits below, which would turn 65536 into 0.
    if (port <= 0 || port > 65535) {
        NVReport::error("CGMSSock::LaunchMessenger: port %d is out of range.\n", port);
        return false;
    }
    // State 1 means a program was started but has not been reached yet, so only the connect is
    // tried again. A link that broke in state 3 comes through here and starts the program anew.
    if (messengerLaunchState != 1) {
        std::string program = FindMessengerProgram();
        if (program.empty()) {
            NVReport::message("CGMSSock::LaunchMessenger: the messenger program is not installed.\n");
            messengerLaunchState = 4;
            return false;
        }
        std::vector<std::string> argv =
            BuildMessengerArguments(program, CApp::messengerId, CApp::acctPassword, port,
                                    LanguageTranslationServer::userLanguageCode, CApp::nvMessengerPing != 0);
        std::string folder = nvplatform::ToHostPath(CApp::exePath);
        int pid = messengerStarter ? messengerStarter(argv, folder) : -1;
        // The vector holds the password: wipe it before it is freed.
        for (std::string& a : argv) std::fill(a.begin(), a.end(), '\0');
        if (pid < 0) {
            NVReport::message("CGMSSock::LaunchMessenger: the messenger program could not be started.\n");
            messengerLaunchState = 4;
            return false;
        }
        messengerLaunchState = 1;
        startedAtTick = lastStartRetryTick = CApp::TickCount();
        startedPort = port;
    }
    const bool up = pGMSSock->Connect(nvplatform::kLoopbackAddress, static_cast<uint16_t>(port)) != 0;
    // Both commands are queued even when the connect failed; they wait in the send buffer and go
    // out from Poll once a link is up.
    SendMessengerCommand(2, nullptr);
    SendMessengerCommand(9, nullptr);
    if (up) LinkUp();
    // True without a link as well: the program was started and Poll goes on trying startedPort.
    return true;
}

void ReconnectMessenger(const char* /*reason*/) {
    messengerState = 0;
    if (!pClientSock || !pClientSock->IsOpen() || CApp::messengerId < 0) return;
    uint32_t now = CApp::CalendarSeconds();
    // An attempt at second 1000 blocks others through 1059. A clock set back makes the unsigned
    // difference huge, so the next attempt runs at once instead of waiting for the old time.
    if (messengerRetryTime != 0 && now - messengerRetryTime < 60) return;
    if (!pGMSSock) pGMSSock = new CGMSSock;
    pGMSSock->LaunchMessenger(MessengerPort());
    // Zero stands for "no attempt yet", so a clock reading of zero is stored as 1.
    messengerRetryTime = now ? now : 1;
}

int MessengerPort() {
    auto v = nvplatform::Settings::get("Messenger/Port");
    if (!v) return CGMSSock::kMessengerPort;
    char* end = nullptr;
    long port = std::strtol(v->c_str(), &end, 10);
    // The whole text must be a number: "5301" is taken, while "5301x" (end stops at the x) and
    // "70000" both fall back to 5300.
    if (v->empty() || !end || *end || port < 1 || port > 65535) {
        NVReport::warning("MessengerPort: the setting Messenger/Port is not a port number; using %d.\n",
                          CGMSSock::kMessengerPort);
        return CGMSSock::kMessengerPort;
    }
    return static_cast<int>(port);
}
