#pragma once
#include <cstdint>

// Receive handlers that the dispatcher routes to the speech, chat and profile code. The chat
// window is not built yet: until it is, its handlers report the packet and drop it (fill in the
// body where it says so; the routing needs no change).

// 0xAE: Unicode speech, shown through ShowUnicodeSpeech.
void HandleUnicodeSpeechPacket(uint8_t* packet, int length);
// 0xB2: a numbered chat message (opens or closes the chat window). Not built: reported, dropped.
void HandleChatMessagePacket(uint8_t* packet, int length);
// 0xB3: text for the open chat window. Not built: reported, dropped.
void HandleChatTextPacket(uint8_t* packet, int length);
// 0xB5: its one-byte body is read and nothing else happens.
void HandleChatPacketB5(uint8_t* packet, int length);
// 0xB8: a character profile: opens its profile window (windows/CProfileGump.cpp).
void HandleProfilePacket(uint8_t* packet, int length);
