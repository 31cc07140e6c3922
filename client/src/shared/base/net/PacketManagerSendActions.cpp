// Builders of the movement, world-action, speech and target packets.
#include "core/CApp.h"
#include "net/PacketManager.h"

using PW = PacketWriter;

// The writer is opened with the packet id, and the chained calls then append the fields in wire
// order. The order of the calls is therefore the packet's layout, here and in the other builders.
void PacketManager::BuildWalkRequest(uint8_t* packet, uint8_t direction, uint8_t sequence,
                                     uint32_t walkKey) {
    PW(packet, PKT_WALK_REQUEST).Byte(direction).Byte(sequence).Int32(walkKey);
}

// Reuses the id of the move acknowledgement; the body is two zero bytes.
void PacketManager::BuildResyncRequest(uint8_t* packet) { PW(packet, PKT_MOVE_ACK).Byte(0).Byte(0); }

void PacketManager::BuildDoubleClick(uint8_t* packet, uint32_t serial) {
    PW(packet, PKT_DOUBLE_CLICK).Int32(serial);
}

void PacketManager::BuildSingleClick(uint8_t* packet, uint32_t serial) {
    PW(packet, PKT_SINGLE_CLICK).Int32(serial);
}

void PacketManager::BuildAttackRequest(uint8_t* packet, uint32_t serial) {
    PW(packet, PKT_ATTACK_REQUEST).Int32(serial);
}

// The amount is 16 bits wide, so one request can name at most 65535.
void PacketManager::BuildPickUpItem(uint8_t* packet, uint32_t serial, uint16_t amount) {
    PW(packet, PKT_PICK_UP_ITEM).Int32(serial).Int16(amount);
}

// The height takes a single byte here, so a caller's -5 travels as 251. The target response uses
// 16 bits for it.
void PacketManager::BuildDropItem(uint8_t* packet, uint32_t serial, uint16_t x, uint16_t y,
                                  uint8_t z, uint32_t container) {
    PW(packet, PKT_DROP_ITEM).Int32(serial).Int16(x).Int16(y).Byte(z).Int32(container);
}

void PacketManager::BuildWearItem(uint8_t* packet, uint32_t item, uint8_t layer,
                                  uint32_t mobile) {
    PW(packet, PKT_WEAR_ITEM).Int32(item).Byte(layer).Int32(mobile);
}

// The fixed marker comes before the type, as it does at the head of the character packets.
void PacketManager::BuildStatusRequest(uint8_t* packet, uint8_t type, uint32_t serial) {
    PW(packet, PKT_STATUS_REQUEST).Int32(kPacketMarker).Byte(type).Int32(serial);
}

void PacketManager::BuildWarMode(uint8_t* packet, uint8_t war, uint8_t b2, uint8_t b3,
                                 uint8_t b4) {
    PW(packet, PKT_WAR_MODE).Byte(war).Byte(b2).Byte(b3).Byte(b4);
}

void PacketManager::BuildResurrectionChoice(uint8_t* packet, uint8_t choice) {
    PW(packet, PKT_RESURRECTION).Byte(choice);
}

void PacketManager::BuildPing(uint8_t* packet, uint8_t sequence) { PW(packet, PKT_PING).Byte(sequence); }

// The text has no fixed field: it takes its own length, cut at kMaxTextChars.
void PacketManager::BuildAsciiSpeech(uint8_t* packet, uint8_t mode, uint16_t hue, uint16_t font,
                                     const char* text) {
    PW(packet, PKT_ASCII_SPEECH).Byte(mode).Int16(hue).Int16(font).Text(text, kMaxTextChars);
}

// Fills in hue and font from the current CApp settings, then hands over to the full overload. Mode
// 2 takes the emote pair and every other mode the speech pair.
void PacketManager::BuildAsciiSpeech(uint8_t* packet, uint8_t mode, const char* text) {
    const bool emote = mode == 2;
    BuildAsciiSpeech(packet, mode, emote ? CApp::emoteHue : CApp::speechHue,
                     emote ? CApp::emoteFont : CApp::speechFont, text);
}

void PacketManager::BuildUnicodeSpeech(uint8_t* packet, uint8_t mode, uint16_t hue, uint16_t font,
                                       const uint8_t languageCode[4], const uint16_t* text,
                                       size_t count) {
    PW w(packet, PKT_UNICODE_SPEECH);
    w.Byte(mode).Int16(hue).Int16(font).LanguageCode(languageCode);
    // The count is settled before anything is written, so the loop sends no more units than
    // TextUnitsToSend allows.
    count = TextUnitsToSend(text, count);
    for (size_t i = 0; i < count; ++i) w.Int16(text[i]);
    // The loop writes bare units, so the terminating zero has to be added separately.
    w.Int16(0);
}

void PacketManager::BuildTextCommand(uint8_t* packet, uint8_t type, const char* text) {
    PW(packet, PKT_TEXT_COMMAND).Byte(type).Text(text, kMaxTextChars);
}

void PacketManager::BuildTargetResponse(uint8_t* packet, uint8_t type, uint32_t cursorId,
                                        uint8_t flag, uint32_t serial, uint16_t x, uint16_t y,
                                        uint16_t z, uint16_t graphic) {
    // With the one-byte id this makes 1+1+4+1+4+2+2+2+2 = 19 bytes, the size of the buffer in
    // SendAnswer. A field added here needs a larger buffer there. SendTargetCancel uses the same
    // layout with 0xFFFF for both x and y.
    PW(packet, PKT_TARGET)
        .Byte(type)
        .Int32(cursorId)
        .Byte(flag)
        .Int32(serial)
        .Int16(x)
        .Int16(y)
        .Int16(z)
        .Int16(graphic);
}

// The text field is 256 bytes wide however short the text is.
void PacketManager::BuildHelpRequest(uint8_t* packet, const char* text) {
    PW(packet, PKT_HELP_REQUEST).Byte(0).FixedText(text, 256);
}

void PacketManager::BuildPopupHelpRequest(uint8_t* packet, uint32_t serial,
                                          const char* languageCode) {
    // the 3 letters of the code; a shorter code leaves zeros
    PW(packet, PKT_POPUP_HELP_REQUEST).Int32(serial).Byte(0).FixedText(languageCode, 3);
}
