/*
 * Turns typed text into speech packets for the game connection. The throttled senders first ask
 * CApp::IsSpeechAllowed; on a refusal they report it and queue the raw text with its length and
 * mode, and nothing is sent or charged. Otherwise the text is tidied, wrapped for mode 2, built
 * into a packet on the stack and sent, and the cost of the typed length is added last.
 * SendUnicodeSpeechPacket neither asks the throttle nor charges; SendUnicodeSpeech does both
 * around it.
 */
#include "comms/SpeechSenders.h"

#include "comms/LanguageTranslationServer.h"
#include "core/CApp.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

void CollapseBlanks(char* text) {
    if (!text || std::strlen(text) < 2) return;
    char* out = text;
    for (const char* in = text; *in; ++in) {
        // Compares with the last character written, not the last read, so "a   b" becomes "a b"; a
        // leading or trailing run also keeps one blank.
        if (*in == ' ' && out > text && out[-1] == ' ') continue;
        *out++ = *in;
    }
    *out = 0;
}

void SendSpeech(const char* text, int length, int mode) {
    if (!text) return;
    const int n = static_cast<int>(std::strlen(text));
    if (!CApp::IsSpeechAllowed()) {
        CApp::ReportSpamQueued();
        CApp::QueueSpeech(text, length, mode);
        return;
    }
    std::string line(text);
    CollapseBlanks(line.data());
    // CollapseBlanks only moves the terminator, so the string is cut to it here; otherwise the
    // closing '*' would land behind an embedded zero and the old tail.
    line.resize(std::strlen(line.c_str()));
    if (mode == 2) line = "*" + line + "*";
    uint8_t packet[PacketBuffer::kMaxPacket];
    PacketManager::BuildAsciiSpeech(packet, static_cast<uint8_t>(mode), line.c_str()); // emotes take their own hue and font
    PacketManager::Send(packet);
    // Charges the length as typed, before blanks were collapsed and asterisks added.
    CApp::AddSpeechCost(n);
}

void SendUnicodeSpeechPacket(const uint16_t* text, int /*length*/, int mode) {
    if (!text) return;
    std::vector<uint16_t> line;
    for (const uint16_t* p = text; *p && line.size() < PacketManager::kMaxTextChars; ++p) line.push_back(*p);
    // Inner runs of blanks stay; only the trailing ones go.
    while (!line.empty() && line.back() == 0x20) line.pop_back();
    // Wrapped after the trim so that the closing asterisk touches the text: "waves  " goes out as
    // "*waves*".
    if (mode == 2) {
        line.insert(line.begin(), uint16_t('*'));
        line.push_back(uint16_t('*'));
    }
    const bool emote = mode == 2;
    uint8_t packet[PacketBuffer::kMaxPacket];
    PacketManager::BuildUnicodeSpeech(packet, static_cast<uint8_t>(mode), emote ? CApp::emoteHue : CApp::speechHue,
                                      emote ? CApp::emoteFont : CApp::speechFont,
                                      reinterpret_cast<const uint8_t*>(LanguageTranslationServer::userLanguageCode),
                                      line.data(), line.size());
    PacketManager::Send(packet);
}

void SendUnicodeSpeech(const unsigned short* text, int length, int mode) {
    if (!text) return;
    int n = 0;
    while (text[n]) ++n;
    if (!CApp::IsSpeechAllowed()) {
        CApp::ReportSpamQueued();
        CApp::QueueSpeech(reinterpret_cast<const uint16_t*>(text), length, mode);
        return;
    }
    SendUnicodeSpeechPacket(reinterpret_cast<const uint16_t*>(text), length, mode);
    CApp::AddSpeechCost(n);
}

void SendUnicodeSpeech(const char16_t* text, int length, int mode) {
    SendUnicodeSpeech(reinterpret_cast<const unsigned short*>(text), length, mode);
}
