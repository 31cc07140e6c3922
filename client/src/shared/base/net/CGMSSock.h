#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/CStreamSock.h"

// The local TCP link to the messenger program. Both directions carry lines of UTF-16 code
// units in little-endian byte order, each ended by one 16-bit zero. Main thread only.
class CGMSSock : public CStreamSock {
public:
    // A line handed to the line handler is cut to this many bytes, its zero included.
    static constexpr int kMaxLineBytes = 60000;
    static constexpr uint16_t kMessengerPort = 5300;

    CGMSSock();
    ~CGMSSock() override;

    // Blocking connect (within the connection time limit) to an IPv4 address and port in host
    // order, then non-blocking. 1 when connected, 0 when not (handle -1). Queued lines stay.
    int Connect(uint32_t address, uint16_t port);
    // One step of the link: receive, send, cut lines. Never waits. A broken link goes to
    // ReconnectMessenger.
    void Poll();
    // One send of what is queued. True when bytes remain.
    bool Flush();
    // Cuts every complete line from the front of the receive buffer and handles it in order.
    void ProcessLines();
    // Queues a zero-ended UTF-16 line (with its zero) when it fits in the free part of the send
    // buffer; gives the bytes queued (0 when nothing was queued).
    int AppendLine(const uint16_t* line);
    // Starts the messenger program when needed and connects to it; true when the link is up or
    // was started.
    bool LaunchMessenger(int port);

    // Tests and tools: bytes as if received from the socket (then ProcessLines), and the queue.
    void ReceiveForTests(const uint8_t* bytes, int count);
    const uint8_t* SendQueue() const { return sendBuffer; }
    int SendCount() const { return sendCount; }
    int ReceiveCount() const { return receiveCount; }

    // Set while the rest of a line too long for the receive buffer is being skipped.
    bool skippingLongLine = false;

    // Counts the polls (the program shell's tests read it).
    static inline int polls = 0;
};

// The one messenger link; created by WinMain, re-created at logout, created on demand by
// ReconnectMessenger.
extern CGMSSock* pGMSSock;
// 0 not started, 1 program started, 3 link connected, 4 the program failed to start (final).
extern int messengerLaunchState;
// Calendar seconds of ReconnectMessenger's last attempt.
extern uint32_t messengerRetryTime;

// Forgets what an earlier run of the program in this process left of the link (the messenger
// id, launch state, retry time and start retries), so that each start-up launches it anew.
void ResetMessengerLink();

// The port of the messenger link: the setting "Messenger/Port" (tests run their own messengers
// side by side), else kMessengerPort.
int MessengerPort();

// Restarts the link at most once a minute while logged in to a game server with a known
// messenger id. The reason is not used.
void ReconnectMessenger(const char* reason);

// Appends one command line (prefix, argument, CR LF, zero) to a UTF-16 buffer of `capacity`
// units holding `used` units; gives the new used count (the line's zero included), or -1 when
// the line does not fit (nothing is written then).
int FormatMessengerCommand(uint16_t* buffer, int capacity, int used, int code, const uint16_t* argument);
// Longest command line in code units, its prefix, line end and zero included.
constexpr int kMaxMessengerCommandUnits = 32000;
// Queue one command on pGMSSock; the bytes queued, 0 when there is no link object or the line
// is too long. Command 9 sets messengerState to 1.
int SendMessengerCommand(int code, const uint16_t* argument);
// The same with an 8-bit argument, each byte widened to the code unit of the same value.
int SendMessengerCommandAscii(int code, const char* argument);
// Acts on one line from the messenger program (zero-ended, at most `units` code units read).
void HandleMessengerLine(const uint16_t* line, int units);

// The messenger mail domain written after the at sign (setting "Messenger/MailDomain").
const char* MessengerMailDomain();
// The argument vector that starts the messenger program at `program`: -U:id@domain, -P:password,
// -O:port, -D:language number, and -Q: when the ping option is off. The password rides in it
// because the program reads it from its -P: switch; never log the vector.
std::vector<std::string> BuildMessengerArguments(const std::string& program, int messengerId, const char* password,
                                                 int port, const char* languageCode, bool pingOption);
// The -D: number for a user language code (first three letters, without regard to case).
int MessengerLanguageNumber(const char* languageCode);

// Starts a program from an argument vector in a working folder; the pid or -1. Tests replace
// it; the default is nvplatform::Process::start.
using MessengerStarter = int (*)(const std::vector<std::string>& argv, const std::string& workingFolder);
extern MessengerStarter messengerStarter;
void ResetMessengerStarter();
