#pragma once
#include <cstddef>
#include <cstdint>

#include "net/CStreamSock.h"
#include "net/GroupedPackets.h"
#include "net/Huffman.h"

class GameCipher;

// The one connection to the login server and, after the relay, to the game server. Polled from
// the main loop; everything runs on the main thread.
class CClientSock : public CStreamSock, public GroupedPackets {
public:
    static constexpr uint8_t kPacketGroup = 0x33;  // PKT_PACKET_GROUP
    static constexpr uint8_t kPlayerMove = 0x97;   // PKT_PLAYER_MOVE
    static constexpr int kRelayAttempts = 3;

    CClientSock();
    ~CClientSock() override;

    // Connects to an IPv4 address and TCP port (host order) and sends the 4-byte seed. 1 when
    // connected, 0 when not (handle -1).
    int Connect(uint32_t address, uint16_t port);
    // One step of the connection: receive, send, cut and dispatch. Never waits.
    void Poll();
    // Queues one packet built in a PacketBuffer: a variable-length id's u16 length in bytes 1-2
    // (host order) is turned to network order in place; a fixed-length id is sent with
    // PacketBuffer::fixedWritePos bytes.
    void SendPacket(uint8_t* packet);
    // Queues raw bytes; the login scrambler applies here. A run that does not fit is dropped.
    void Append(const uint8_t* bytes, int count);
    // One send of what is queued (enciphered first in game mode). True when bytes remain.
    bool Flush();
    void FlushAll();
    // The loss path. After it returns, this object may have been deleted.
    void OnConnectionLost(const char* reason);

    // The receive side.
    void ProcessReceived();
    void DispatchPacket(uint8_t* packet, int length);
    static void BuildHuffmanTree();

    // The relay: switch the sending side to game mode and queue the game-server login packet
    // (the receiving side follows with gameMode).
    void EnterGameMode(uint8_t* gameServerLoginPacket);

    // Tests and tools: bytes as if received from the socket (then ProcessReceived), and the
    // queued bytes.
    void ReceiveForTests(const uint8_t* bytes, int count);
    const uint8_t* SendQueue() const { return sendBuffer; }
    int SendCount() const { return sendCount; }
    int ReceiveCount() const { return receiveCount; }
    int DecodedCount() const { return decodedCount; }

    uint32_t cipherCount = 0;
    GameCipher* cipher = nullptr;
    int scramblerBypass = 0;
    int gameMode = 0;
    uint32_t scramblerA = 0;
    uint32_t scramblerB = 0;
    int scramblerOn = 0;

    // Huffman decoder state; empty at connect.
    HuffmanDecoder huffman;
    uint8_t decodedBuffer[kBufferSize];
    int decodedCount = 0;

    // Leading queued bytes that are already enciphered (left over from a partial send).
    int encipheredCount = 0;

    // Set when a relay replaced this connection: what is still buffered here is not cut any
    // more (the server moved the client on), so a second relay cannot come from it.
    bool retiredByRelay = false;
    // True while this connection's cut loop runs (a handler is on the stack): it must not be
    // deleted then.
    bool IsCutting() const { return cutDepth > 0; }

private:
    // Cuts packets from stream[0..count); returns the bytes consumed from the front.
    int CutPackets(uint8_t* stream, int count);
    static void DispatchHeld(void* self, uint8_t* packet, int length);
    // One send step: 1 bytes remain, 0 the queue is empty, -1 the connection was lost (then s
    // may be gone).
    static int FlushStep(CClientSock& s);
    // Bad input: report, close, loss path; stops the cut loop.
    void AbortStream(const char* why, unsigned id, unsigned length);
    bool cutAborted = false;
    int cutDepth = 0;
    uint32_t releasedBytes = 0; // held bytes a group's end released during one dispatch
};

// The current game connection; every sender calls SendPacket on it.
extern CClientSock* pClientSock;
// The login connection kept after a relay to another server; deleted by the login confirmation.
extern CClientSock* retiredLoginSock;
// The seed sent at connect: 0 until the first connect, then the own address or the relay's key.
extern uint32_t connectionSeed;

// The relay's connection step: sets connectionSeed to key; when the address is the machine's
// own, the current connection stays; else a new CClientSock connects (up to three attempts), the
// old one is closed and kept as retiredLoginSock and the new one becomes pClientSock. On failure
// pClientSock becomes a fresh unconnected CClientSock (the old one kept as retiredLoginSock) and
// the answer is false.
bool ConnectToRelay(uint32_t address, uint16_t port, uint32_t key);

// What the loss path does besides its own bookkeeping; the defaults call the play state, the
// gumps and the renderer. Tests replace them.
struct ConnectionLossHooks {
    void (*showLost)();           // drop the item on the cursor, open the "Connection lost" box
    void (*reconnect)();          // new connection to a login server and the account login again
    void (*drawFrame)();          // one frame while the connection is down
    void (*sleepMs)(uint32_t ms); // the pause between two frames
    int (*reconnectOnLoss)();     // CApp::reconnectOnLoss
    int (*inGame)();              // CApp::inGame
};
ConnectionLossHooks& connectionLossHooks();
void ResetConnectionLossHooks();
// The countdown to the next reconnect attempt (0 at program start).
extern int connectionLossCountdown;
