/*
 * Builds the open-chat request in a stack buffer and sends it, provided the game connection is
 * open and in game mode.
 */
#include "comms/OpenChatPacket.h"

#include "core/Globals.h"
#include "net/CClientSock.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"

void BuildOpenChatPacket(uint8_t* packet, const uint16_t* name) {
    constexpr int kNameChars = 30;
    PacketBuffer::Begin(packet, 0xB5);
    PacketBuffer::PutByte(packet, 0);
    // Once set, the name is not read again: null gives 30 zeros, "Bob" three characters and 27
    // zeros.
    bool ended = !name;
    for (int i = 0; i < kNameChars; ++i) {
        if (!ended && name[i] == 0) ended = true;
        PacketBuffer::PutInt16(packet, ended ? 0 : name[i]);
    }
    PacketBuffer::PutInt16(packet, 0);
}

bool SendOpenChatRequest(const uint16_t* name) {
    if (shutdownSequenceStarted || !pClientSock || !pClientSock->IsOpen() || !pClientSock->gameMode) return false;
    uint8_t packet[PacketBuffer::kMaxPacket];
    BuildOpenChatPacket(packet, name);
    return PacketManager::Send(packet);
}
