/*
 * Registers the handler groups at startup and passes finished packets on to the send hook or the
 * client socket.
 */
#include "net/PacketManager.h"

#include <utility>

#include "core/NVReport.h"
#include "net/CClientSock.h"

namespace {
PacketManager::SendHook& Hook() {
    static PacketManager::SendHook hook;
    return hook;
}
}  // namespace

void PacketManager::startup() {
    NVReport::message("PacketManager::startup: begin.\n");
    RegisterWorldHandlers();
    RegisterLoginHandlers();
    RegisterStateHandlers();
    RegisterInteractionHandlers();
    RegisterForwardedHandlers();
}

void PacketManager::setSendHook(SendHook hook) { Hook() = std::move(hook); }

bool PacketManager::Send(uint8_t* packet) {
    if (!packet) return false;
    // Measured before FinishForWire, while bytes 1-2 are still in host order.
    const uint16_t length = PacketBuffer::WireLength(packet);
    const uint16_t minimum = PacketBuffer::IsVariable(packet[0]) ? 3 : 1;
    // An id without a record has length 0 and is dropped here too.
    if (length < minimum || length > PacketBuffer::kMaxPacket) {
        NVReport::error("PacketManager::Send: packet 0x%02X with length %u dropped.\n", packet[0],
                        static_cast<unsigned>(length));
        return false;
    }
    // The hook comes before the socket test, so it works without a connection.
    if (Hook()) {
        PacketBuffer::FinishForWire(packet);
        Hook()(packet, length);
        return true;
    }
    if (!pClientSock) return false;
    pClientSock->SendPacket(packet);
    return true;
}
