/*
 * Carries packets between the game and its server over one socket, first in login form and then in
 * game form. Outgoing packets are queued by SendPacket and Append and leave through FlushStep,
 * which enciphers them in game mode. Poll receives bytes, flushes the queue and lets
 * ProcessReceived decompress them in game mode; CutPackets then splits off whole packets for
 * PacketDispatch or an open group. ConnectToRelay swaps the global connection while a handler of
 * the old one may still be on the stack. The loss path can delete the object, so code that calls
 * it must return without touching members.
 */
#include "net/CClientSock.h"

#include <cstring>

#include "core/Globals.h"
#include "core/NVReport.h"
#include "net/GameCipher.h"
#include "net/LoginScrambler.h"
#include "net/PacketBuffer.h"
#include "net/PacketDispatch.h"
#include "net/PacketLengthTable.h"
#include "net/ProtocolConstants.h"
#include "platform/Sockets.h"

CClientSock* pClientSock = nullptr;
CClientSock* retiredLoginSock = nullptr;
uint32_t connectionSeed = 0;

CClientSock::CClientSock() {
    NVReport::message("CClientSock::CClientSock(): begin.\n");
    BuildHuffmanTree();
    cipher = new GameCipher();
    cipher->SelectKey(1, 1);
}

// Clears the globals that point here, so deleting a connection by either one leaves no dangling
// pointer.
CClientSock::~CClientSock() {
    delete cipher;
    cipher = nullptr;
    if (pClientSock == this) pClientSock = nullptr;
    if (retiredLoginSock == this) retiredLoginSock = nullptr;
}

void CClientSock::BuildHuffmanTree() { HuffmanDecoder::Tree(); }

// Empties both directions before connecting. gameMode, scramblerBypass and cipherCount keep their
// values, so a new login or relay starts from a new object rather than from one that was in game
// mode.
int CClientSock::Connect(uint32_t address, uint16_t port) {
    ClearGroup();
    sendCount = 0;
    receiveCount = 0;
    decodedCount = 0;
    encipheredCount = 0;
    huffman.Reset();
    cutAborted = false;
    Close(); // a handle left open would leak
    if (!OpenConnection(address, port)) return 0;

    scramblerOn = 1;
    // 0 means that no seed was chosen yet. The own address then stays as the seed for later
    // connects until a relay sets its key.
    if (connectionSeed == 0) connectionSeed = ownAddress;
    uint32_t seed = connectionSeed;
    LoginScrambler::SeedRegisters(seed, GetProtocolConstants(), scramblerA, scramblerB);

    // The seed goes out alone, past the queue and the scrambler, while the socket still blocks.
    const uint8_t bytes[4] = {static_cast<uint8_t>(seed >> 24), static_cast<uint8_t>(seed >> 16),
                              static_cast<uint8_t>(seed >> 8), static_cast<uint8_t>(seed)};
    // A send may take fewer than four bytes, so the rest is sent from where it stopped. A result
    // of 0 counts as failure too, or the loop might never end.
    size_t sent = 0;
    while (sent < sizeof bytes) {
        long n = nvplatform::sockets().send(handle, bytes + sent, sizeof bytes - sent);
        if (n <= 0) {
            NVReport::error("CClientSock::Connect: the seed could not be sent.\n");
            Close();
            return 0;
        }
        sent += static_cast<size_t>(n);
    }
    SetNonBlocking();
    return 1;
}

void CClientSock::SendPacket(uint8_t* packet) {
    if (!packet) return;
    unsigned id = packet[0];
    if (!IsKnownPacketId(id)) {
        NVReport::error("CClientSock::SendPacket: packet id 0x%02X has no length; dropped.\n", id);
        return;
    }
    // The length must be read before FinishForWire, which swaps it in place. The same buffer
    // cannot simply be sent again: on a little-endian machine a length of 5 would then read as
    // 1280.
    uint16_t length = PacketBuffer::WireLength(packet);
    if (length < (IsVariableLengthPacket(id) ? kPacketHeaderVariable : 1)) {
        NVReport::error("CClientSock::SendPacket: packet 0x%02X of length %u dropped.\n", id, length);
        return;
    }
    PacketBuffer::FinishForWire(packet);
    Append(packet, length);
}

void CClientSock::Append(const uint8_t* bytes, int count) {
    if (!bytes || count <= 0) return;
    // A run is queued whole or not at all, since half a packet would make the server misread
    // everything after it. The scrambler has not moved yet, so a dropped run leaves it in step
    // with the queue.
    if (sendCount + count > kBufferSize) {
        NVReport::warning("CClientSock::Append: %d bytes do not fit in the send queue; dropped.\n", count);
        return;
    }
    uint8_t* dst = sendBuffer + sendCount;
    if (scramblerOn && !scramblerBypass) {
        // The scrambler works on a copy of the registers; its new state is written back so that
        // the next run continues where this one ended.
        LoginScrambler s{scramblerA, scramblerB};
        s.Apply(bytes, dst, static_cast<size_t>(count));
        scramblerA = s.A;
        scramblerB = s.B;
    } else {
        std::memmove(dst, bytes, static_cast<size_t>(count));
    }
    sendCount += count;
}

int CClientSock::FlushStep(CClientSock& s) {
    if (s.handle == -1) {
        if (!suspendDrawing) {
            s.OnConnectionLost("socket error in send");
            return -1;
        }
        return 0;
    }
    // Only the bytes past encipheredCount are enciphered, because a partial send leaves finished
    // ones at the front. If 100 bytes are enciphered and 60 go out, 40 remain marked; after 20
    // more are queued, only those 20 are run through the cipher.
    if (s.gameMode && s.encipheredCount < s.sendCount) {
        uint8_t* p = s.sendBuffer + s.encipheredCount;
        GameCipherRun(*s.cipher, s.cipherCount, p, p, static_cast<size_t>(s.sendCount - s.encipheredCount));
        s.encipheredCount = s.sendCount;
    }
    if (s.sendCount == 0) return 0;
    long n = s.SendFront();
    if (n < 0) {
        s.Close();
        s.OnConnectionLost("socket error in send");
        return -1;
    }
    s.encipheredCount = s.gameMode ? (s.encipheredCount > n ? s.encipheredCount - static_cast<int>(n) : 0) : 0;
    return s.sendCount > 0 ? 1 : 0;
}

// False covers both an empty queue and a lost connection, and after a loss this object may be
// gone.
bool CClientSock::Flush() { return FlushStep(*this) == 1; }

void CClientSock::FlushAll() {
    int stalls = 0;
    for (;;) {
        int before = sendCount;
        int r = FlushStep(*this);
        if (r != 1) return; // done, or lost (then this may be gone)
        if (sendCount != before) {
            stalls = 0;
            continue;
        }
        // No room on a non-blocking socket: wait a little for it, never forever.
        nvplatform::SocketReady ready;
        // Gives up at the sixth step in a row without progress, or sooner when the wait fails or
        // shows no room. Any bytes sent start the count again. The rest stays queued for a later
        // flush.
        if (++stalls > 5 || !nvplatform::sockets().select(handle, false, true, 1000, ready) || !ready.writable) {
            NVReport::warning("CClientSock::FlushAll: %d bytes could not be sent.\n", sendCount);
            return;
        }
    }
}

void CClientSock::Poll() {
    if (handle == -1) {
        if (!suspendDrawing) OnConnectionLost("dunno, select with invalid socket");
        return;
    }
    const ReceiveResult got = ReceiveAvailable();
    if (got.state == ReceiveState::NotReady) return;
    if (got.state != ReceiveState::Ready) {
        Close();
        OnConnectionLost("exception state on socket");
        return;
    }
    // A negative result means the loss path has run, so no member may be read after it.
    if (got.writable && FlushStep(*this) < 0) return;
    if (receiveCount > 0) ProcessReceived();
    if (got.peerClosed) {
        // What arrived before the close has been handled; a closed peer stays closed.
        NVReport::message("CClientSock::Poll: the server closed the connection.\n");
        Close();
        if (!suspendDrawing) OnConnectionLost("Exiting due to closed connection.");
    }
}

// Feeds the bytes in pieces no larger than the free space. It stops when cutting frees no room or
// the stream was aborted.
void CClientSock::ReceiveForTests(const uint8_t* bytes, int count) {
    while (count > 0) {
        int space = kBufferSize - receiveCount;
        int n = count < space ? count : space;
        if (n <= 0) break;
        std::memcpy(receiveBuffer + receiveCount, bytes, static_cast<size_t>(n));
        receiveCount += n;
        bytes += n;
        count -= n;
        ProcessReceived();
        if (cutAborted) break;
    }
}

void CClientSock::ProcessReceived() {
    cutAborted = false;
    if (retiredByRelay) return;
    // Lowers the depth on every way out of the function. While it is above 0, IsCutting tells the
    // relay and loss paths not to delete this object.
    struct CutScope {
        int& depth;
        explicit CutScope(int& d) : depth(d) { ++depth; }
        ~CutScope() { --depth; }
    } scope(cutDepth);
    for (int rounds = 0; rounds < 1000000 && !retiredByRelay; ++rounds) {
        int mode = gameMode;
        int progress = 0;
        if (mode) {
            size_t out = static_cast<size_t>(decodedCount);
            // Decode appends behind the bytes still uncut: out goes in as the old end and comes
            // back as the new one. If the decoded buffer fills up, cutting packets makes room and
            // the next round decodes more. A round without progress means that the rest of a
            // packet has yet to arrive.
            size_t used = huffman.Decode(receiveBuffer, static_cast<size_t>(receiveCount), decodedBuffer, out,
                                         kBufferSize);
            progress += static_cast<int>(used) + (static_cast<int>(out) - decodedCount);
            decodedCount = static_cast<int>(out);
            if (used > 0) {
                receiveCount -= static_cast<int>(used);
                std::memmove(receiveBuffer, receiveBuffer + used, static_cast<size_t>(receiveCount));
            }
            int consumed = CutPackets(decodedBuffer, decodedCount);
            if (cutAborted) return;
            if (consumed > 0) {
                decodedCount -= consumed;
                std::memmove(decodedBuffer, decodedBuffer + consumed, static_cast<size_t>(decodedCount));
                progress += consumed;
            }
            if (receiveCount == 0 || progress == 0) return;
        } else {
            int consumed = CutPackets(receiveBuffer, receiveCount);
            if (cutAborted) return;
            if (consumed > 0) {
                receiveCount -= consumed;
                std::memmove(receiveBuffer, receiveBuffer + consumed, static_cast<size_t>(receiveCount));
            }
            // A relay handler may have switched this connection to game mode: what follows the
            // relay is compressed.
            if (gameMode == mode || receiveCount == 0) return;
            if (grouping || heldBytes) {
                NVReport::warning("CClientSock::ProcessReceived: a packet group was open at the switch to game mode; dropped.\n");
                // The held packets lie uncompressed at the front of the buffer. They must go
                // before the next round, or the decoder would take them for compressed data.
                receiveCount -= static_cast<int>(heldBytes);
                std::memmove(receiveBuffer, receiveBuffer + heldBytes, static_cast<size_t>(receiveCount));
                ClearGroup();
            }
        }
    }
}

// Does not call OnConnectionLost itself: the next Poll finds the handle at -1 and does. cutAborted
// makes the callers return at once, because the counts they were working with are now 0.
void CClientSock::AbortStream(const char* why, unsigned id, unsigned length) {
    NVReport::error("CClientSock::ProcessReceived: %s (id 0x%02X, length %u); closing the connection.\n", why,
                    id, length);
    cutAborted = true;
    Close();
    receiveCount = 0;
    decodedCount = 0;
    huffman.Reset();
    ClearGroup();
}

int CClientSock::CutPackets(uint8_t* stream, int count) {
    int pos = 0; // front of the uncut bytes; held packets start here
    const int mode = gameMode;
    // A held group that leaves no room in the buffer for the next `need` bytes can never grow
    // (nothing more can be received behind it): it ends here and its packets go out.
    auto releaseWhenFull = [&](int need) {
        if (heldBytes == 0 || heldBytes + static_cast<uint32_t>(need) <= static_cast<uint32_t>(kBufferSize))
            return false;
        // The group is closed before its packets go out, so packets that follow are routed
        // directly and not held.
        grouping = 0;
        pos += static_cast<int>(Release(stream + pos, DispatchHeld, this));
        return true;
    };
    while (!cutAborted && !retiredByRelay) {
        // Held packets stay in the stream in front of the next one. With count 50, pos 10 and 25
        // bytes held, 15 bytes are left to cut.
        int avail = count - pos - static_cast<int>(heldBytes);
        if (avail < 1) {
            if (releaseWhenFull(1)) continue;
            break;
        }
        uint8_t* p = stream + pos + heldBytes;
        unsigned id = p[0];
        int length;
        bool variable = IsVariableLengthPacket(id);
        if (!IsKnownPacketId(id)) {
            AbortStream("unknown packet id", id, 0);
            break;
        }
        if (variable) {
            if (avail < kPacketHeaderVariable) {
                if (releaseWhenFull(kPacketHeaderVariable)) continue;
                break;
            }
            // The length arrives high byte first and includes the header: 00 1A is 26 bytes in
            // all.
            length = p[1] << 8 | p[2];
            if (length < kPacketHeaderVariable) {
                AbortStream("variable length below 3", id, static_cast<unsigned>(length));
                break;
            }
        } else {
            length = GetFixedPacketLength(id);
        }
        if (releaseWhenFull(length)) continue;
        if (avail < length) break;
        // Handlers read the length in host order. It is swapped only once the whole packet is
        // here, since an incomplete one is parsed again on the next call and must still be in
        // network order.
        if (variable) {
            uint16_t host = static_cast<uint16_t>(length);
            std::memcpy(p + 1, &host, 2);
        }
        // Taken before the dispatch, which may open or close a group. A packet outside a group
        // moves pos by its length; inside one, pos stays at the first held packet until the
        // release. With pos 2 and 14 bytes released, pos becomes 16.
        bool wasGrouping = grouping != 0;
        releasedBytes = 0;
        DispatchPacket(p, length);
        if (!wasGrouping) pos += length;
        pos += static_cast<int>(releasedBytes);
        releasedBytes = 0;
        // ProcessReceived decompresses what is left before it is cut.
        if (gameMode != mode) break; // the rest is in the other mode's form
    }
    return pos;
}

void CClientSock::DispatchHeld(void* self, uint8_t* packet, int length) {
    (void)self;
    PacketDispatch::Route(packet, length);
}

// In a group packet, a nonzero second byte opens a group and 0 closes it. A close with no group
// open is routed like an ordinary packet.
void CClientSock::DispatchPacket(uint8_t* packet, int length) {
    if (packet[0] == kPacketGroup && length >= 2) {
        if (grouping) {
            if (packet[1] == 0) {
                // Must be worked out before Skip, which changes heldBytes.
                uint8_t* front = packet - heldBytes; // the held packets lie right before it
                Skip(2);
                grouping = 0;
                releasedBytes += Release(front, DispatchHeld, this);
            } else {
                Skip(2); // a second start inside a group is dropped
            }
            return;
        }
        if (packet[1] != 0) {
            grouping = 1;
            return;
        }
    }
    if (grouping) {
        Hold(static_cast<uint32_t>(length));
        return;
    }
    PacketDispatch::Route(packet, length);
}

// The bypass comes first, so the login packet is queued without the scrambler. SendPacket only
// queues it; since gameMode is set before the next flush, it goes out enciphered.
void CClientSock::EnterGameMode(uint8_t* gameServerLoginPacket) {
    scramblerBypass = 1;
    if (gameServerLoginPacket) SendPacket(gameServerLoginPacket);
    gameMode = 1;
}

bool ConnectToRelay(uint32_t address, uint16_t port, uint32_t key) {
    connectionSeed = key;
    CClientSock* current = pClientSock;
    // The seed has already changed here, even though the current connection stays in use.
    if (current && address == current->ownAddress) return current->IsOpen();
    auto* fresh = new CClientSock();
    bool ok = false;
    for (int attempt = 0; attempt < CClientSock::kRelayAttempts && !ok; ++attempt) ok = fresh->Connect(address, port) != 0;
    if (retiredLoginSock && retiredLoginSock != current) {
        // Only one connection is kept back; one whose cut loop is still on the stack cannot
        // go (it is left rather than freed under its own feet).
        if (retiredLoginSock->IsCutting())
            NVReport::error("ConnectToRelay: the connection retired before is still dispatching; it is left.\n");
        else
            delete retiredLoginSock;
    }
    // The old connection is closed and kept, not deleted, because the relay's handler may be
    // running from its cut loop. retiredByRelay ends that loop after the handler returns. This
    // happens even when the new connection failed.
    if (current) {
        current->Close();
        current->retiredByRelay = true;
    }
    retiredLoginSock = current;
    if (!ok) {
        NVReport::error("ConnectToRelay: no connection to the game server after %d attempts.\n",
                        CClientSock::kRelayAttempts);
        delete fresh; // a failed connect left it unconnected: the unconnected one replaces it
        fresh = new CClientSock();
    }
    pClientSock = fresh;
    return ok;
}
