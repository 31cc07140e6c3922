#pragma once
#include <cstdint>

// The open-chat request 0xB5 (64 bytes): id, a zero byte, the chat name as exactly 30 UTF-16
// big-endian characters (cut there, zero-padded after its end), a zero character.
void BuildOpenChatPacket(uint8_t* packet, const uint16_t* name);
// Sends it on the game connection when there is one and the program is not shutting down;
// whether it went.
bool SendOpenChatRequest(const uint16_t* name);
