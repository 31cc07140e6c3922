#include "comms/SpeechSenders.h"

#include "core/CApp.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"

#include <cstdint>

void SendSpeech(const char* text, int length, int mode) {
    if (!text) return;
    if (!CApp::IsSpeechAllowed()) {
        CApp::ReportSpamQueued();
        CApp::QueueSpeech(text, length, mode);
        return;
    }
    uint8_t packet[PacketBuffer::kMaxPacket];
    PacketManager::BuildAsciiSpeech(packet, static_cast<uint8_t>(mode), text); // emotes take their own hue and font
    PacketManager::Send(packet);
    CApp::AddSpeechCost(length);
}

void SendUnicodeSpeech(const unsigned short* text, int length, int mode) {
    if (!text) return;
    if (!CApp::IsSpeechAllowed()) {
        CApp::ReportSpamQueued();
        CApp::QueueSpeech(reinterpret_cast<const uint16_t*>(text), length, mode);
        return;
    }
    CApp::AddSpeechCost(length);
}

void SendUnicodeSpeech(const char16_t* text, int length, int mode) {
    SendUnicodeSpeech(reinterpret_cast<const unsigned short*>(text), length, mode);
}
