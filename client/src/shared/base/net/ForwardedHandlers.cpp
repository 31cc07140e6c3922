/*
 * Decodes the Unicode speech packet for display and registers the handlers of five packet ids with
 * the dispatcher. Nothing here keeps state: each speech packet is checked, copied into local
 * buffers and passed on within one call.
 */
#include "net/ForwardedHandlers.h"

#include "comms/SpeechDisplay.h"
#include "core/NVReport.h"
#include "net/PacketDispatch.h"
#include "net/PacketManager.h"
#include "net/PacketManagerRecvWorld.h"

using namespace recvworld;

namespace {
// The sizes add up to 1 + 2 + 4 + 2 + 1 + 2 + 2 + 4 + 30 = 48, so the text starts at byte 48.
constexpr int kSpeechHeader = 48; // id, length, serial, model, type, hue, font, language, name
constexpr int kMaxSpeechUnits = 2048;

} // namespace

void HandleUnicodeSpeechPacket(uint8_t* packet, int length) {
    if (!Need(packet, length, kSpeechHeader, "HandleUnicodeSpeechPacket")) return;
    Fields f(packet, length);
    const uint32_t serial = f.U32(3);
    const int graphic = f.U16(7), type = f.U8(9), hue = f.U16(10), font = f.U16(12);
    char language[5], name[31];
    f.Text(14, 4, language, sizeof language);
    f.Text(18, 30, name, sizeof name);
    // The text, network to host order, up to its zero, the packet's end or 2048 characters.
    uint16_t text[kMaxSpeechUnits + 1];
    int n = 0;
    // Has guards both bytes of a unit, so an odd last byte is ignored; the array's extra element
    // leaves room for the zero after 2048 units.
    for (size_t at = kSpeechHeader; n < kMaxSpeechUnits && f.Has(at, 2); at += 2) {
        const uint16_t unit = f.U16(at);
        if (unit == 0) break;
        text[n++] = unit;
    }
    text[n] = 0;
    ShowUnicodeSpeech(serial, graphic, type, hue, font, language, name, text);
}

void PacketManager::RegisterForwardedHandlers() {
    PacketDispatch::Register(0xAE, HandleUnicodeSpeechPacket);
    PacketDispatch::Register(0xB2, HandleChatMessagePacket);
    PacketDispatch::Register(0xB3, HandleChatTextPacket);
    PacketDispatch::Register(0xB5, HandleChatPacketB5);
    PacketDispatch::Register(0xB8, HandleProfilePacket);
}
