#pragma once

#include "comms/TextManager.h" // AddSystemMessage, shown by the senders' callers

#include <cstdint>

// Typed speech to the game connection (emotes wrapped in '*'); held back by the spam throttle
// when CApp::IsSpeechAllowed says no.
void SendSpeech(const char* text, int length, int mode);
void SendUnicodeSpeech(const char16_t* text, int length, int mode);
// The same for a UTF-16 text given as 16-bit units.
void SendUnicodeSpeech(const unsigned short* text, int length, int mode);
// Builds and sends the 0xAD packet at once (trailing blanks dropped, emotes wrapped in '*').
void SendUnicodeSpeechPacket(const uint16_t* text, int length, int mode);
// In place: every run of blanks becomes one blank; texts shorter than 2 characters stay.
void CollapseBlanks(char* text);
