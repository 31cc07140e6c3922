// Builders of the movement, world-action, speech and target packets.
#include "core/CApp.h"
#include "net/PacketManager.h"

using PB = PacketBuffer;

void PacketManager::BuildWalkRequest(uint8_t* packet, uint8_t direction, uint8_t sequence,
                                     uint32_t walkKey) {
    PB::Begin(packet, PKT_WALK_REQUEST);
    PB::PutByte(packet, direction);
    PB::PutByte(packet, sequence);
    PB::PutInt32(packet, walkKey);
}

void PacketManager::BuildResyncRequest(uint8_t* packet) {
    PB::Begin(packet, PKT_MOVE_ACK);
    PB::PutByte(packet, 0);
    PB::PutByte(packet, 0);
}

void PacketManager::BuildDoubleClick(uint8_t* packet, uint32_t serial) {
    PB::Begin(packet, PKT_DOUBLE_CLICK);
    PB::PutInt32(packet, serial);
}

void PacketManager::BuildSingleClick(uint8_t* packet, uint32_t serial) {
    PB::Begin(packet, PKT_SINGLE_CLICK);
    PB::PutInt32(packet, serial);
}

void PacketManager::BuildAttackRequest(uint8_t* packet, uint32_t serial) {
    PB::Begin(packet, PKT_ATTACK_REQUEST);
    PB::PutInt32(packet, serial);
}

void PacketManager::BuildPickUpItem(uint8_t* packet, uint32_t serial, uint16_t amount) {
    PB::Begin(packet, PKT_PICK_UP_ITEM);
    PB::PutInt32(packet, serial);
    PB::PutInt16(packet, amount);
}

void PacketManager::BuildDropItem(uint8_t* packet, uint32_t serial, uint16_t x, uint16_t y,
                                  uint8_t z, uint32_t container) {
    PB::Begin(packet, PKT_DROP_ITEM);
    PB::PutInt32(packet, serial);
    PB::PutInt16(packet, x);
    PB::PutInt16(packet, y);
    PB::PutByte(packet, z);
    PB::PutInt32(packet, container);
}

void PacketManager::BuildWearItem(uint8_t* packet, uint32_t item, uint8_t layer,
                                  uint32_t mobile) {
    PB::Begin(packet, PKT_WEAR_ITEM);
    PB::PutInt32(packet, item);
    PB::PutByte(packet, layer);
    PB::PutInt32(packet, mobile);
}

void PacketManager::BuildStatusRequest(uint8_t* packet, uint8_t type, uint32_t serial) {
    PB::Begin(packet, PKT_STATUS_REQUEST);
    PB::PutInt32(packet, kPacketMarker);
    PB::PutByte(packet, type);
    PB::PutInt32(packet, serial);
}

void PacketManager::BuildWarMode(uint8_t* packet, uint8_t war, uint8_t b2, uint8_t b3,
                                 uint8_t b4) {
    PB::Begin(packet, PKT_WAR_MODE);
    PB::PutByte(packet, war);
    PB::PutByte(packet, b2);
    PB::PutByte(packet, b3);
    PB::PutByte(packet, b4);
}

void PacketManager::BuildResurrectionChoice(uint8_t* packet, uint8_t choice) {
    PB::Begin(packet, PKT_RESURRECTION);
    PB::PutByte(packet, choice);
}

void PacketManager::BuildPing(uint8_t* packet, uint8_t sequence) {
    PB::Begin(packet, PKT_PING);
    PB::PutByte(packet, sequence);
}

void PacketManager::BuildAsciiSpeech(uint8_t* packet, uint8_t mode, uint16_t hue, uint16_t font,
                                     const char* text) {
    PB::Begin(packet, PKT_ASCII_SPEECH);
    PB::PutByte(packet, mode);
    PB::PutInt16(packet, hue);
    PB::PutInt16(packet, font);
    PB::PutText(packet, text, kMaxTextChars);
}

void PacketManager::BuildAsciiSpeech(uint8_t* packet, uint8_t mode, const char* text) {
    const bool emote = mode == 2;
    BuildAsciiSpeech(packet, mode, emote ? CApp::emoteHue : CApp::speechHue,
                     emote ? CApp::emoteFont : CApp::speechFont, text);
}

void PacketManager::BuildUnicodeSpeech(uint8_t* packet, uint8_t mode, uint16_t hue, uint16_t font,
                                       const uint8_t languageCode[4], const uint16_t* text,
                                       size_t count) {
    PB::Begin(packet, PKT_UNICODE_SPEECH);
    PB::PutByte(packet, mode);
    PB::PutInt16(packet, hue);
    PB::PutInt16(packet, font);
    static const uint8_t kNoCode[4] = {0, 0, 0, 0};
    PB::PutBytes(packet, languageCode ? languageCode : kNoCode, 4);
    if (!text) count = 0;
    if (count > kMaxTextChars) count = kMaxTextChars;
    for (size_t i = 0; i < count; ++i) PB::PutInt16(packet, text[i]);
    PB::PutInt16(packet, 0);
}

void PacketManager::BuildTextCommand(uint8_t* packet, uint8_t type, const char* text) {
    PB::Begin(packet, PKT_TEXT_COMMAND);
    PB::PutByte(packet, type);
    PB::PutText(packet, text, kMaxTextChars);
}

void PacketManager::BuildTargetResponse(uint8_t* packet, uint8_t type, uint32_t cursorId,
                                        uint8_t flag, uint32_t serial, uint16_t x, uint16_t y,
                                        uint16_t z, uint16_t graphic) {
    PB::Begin(packet, PKT_TARGET);
    PB::PutByte(packet, type);
    PB::PutInt32(packet, cursorId);
    PB::PutByte(packet, flag);
    PB::PutInt32(packet, serial);
    PB::PutInt16(packet, x);
    PB::PutInt16(packet, y);
    PB::PutInt16(packet, z);
    PB::PutInt16(packet, graphic);
}

void PacketManager::BuildHelpRequest(uint8_t* packet, const char* text) {
    PB::Begin(packet, PKT_HELP_REQUEST);
    PB::PutByte(packet, 0);
    PB::PutFixedText(packet, text, 256);
}

void PacketManager::BuildPopupHelpRequest(uint8_t* packet, uint32_t serial,
                                          const char* languageCode) {
    PB::Begin(packet, PKT_POPUP_HELP_REQUEST);
    PB::PutInt32(packet, serial);
    PB::PutByte(packet, 0);
    // the 3 letters of the code; a shorter code leaves zeros
    PB::PutFixedText(packet, languageCode, 3);
}
