// Builders of the login and character selection packets, and the version packets.
#include <cstring>

#include "core/HardwareProfile.h"
#include "net/PacketManager.h"

using PB = PacketBuffer;

namespace {

// The language field of 0x5D and 0x00: 30 zero bytes holding the first 3 letters of the code.
void PutLanguageField(uint8_t* packet, const char* languageCode) {
    char field[30] = {};
    if (languageCode) {
        for (int i = 0; i < 3 && languageCode[i]; ++i) field[i] = languageCode[i];
    }
    PB::PutBytes(packet, field, sizeof field);
}

}  // namespace

void PacketManager::BuildAccountLogin(uint8_t* packet, const char* account, const char* password,
                                      uint8_t loginKey) {
    PB::Begin(packet, PKT_ACCOUNT_LOGIN);
    PB::PutFixedText(packet, account, 30);
    PB::PutFixedText(packet, password, 30);
    PB::PutByte(packet, loginKey);
}

void PacketManager::BuildSelectServer(uint8_t* packet, uint16_t index) {
    PB::Begin(packet, PKT_SELECT_SERVER);
    PB::PutInt16(packet, index);
}

void PacketManager::BuildHardwareProfile(uint8_t* packet, const HWProfile& profile) {
    PB::Begin(packet, PKT_HARDWARE_PROFILE);
    PB::PutByte(packet, profile.processorType);
    PB::PutInt16(packet, profile.processorClock);
    PB::PutByte(packet, profile.nProcessors);
    PB::PutFixedText(packet, profile.szVideoCardDescrip1, 32);
    PB::PutFixedText(packet, profile.szVideoCardDescrip2, 32);
    PB::PutFixedText(packet, profile.szModemManufacturer, 32);
    PB::PutFixedText(packet, profile.szModemDescrip, 32);
    PB::PutInt16(packet, profile.totalRAMInMB);
    PB::PutInt16(packet, profile.largestPartitionInMB);
    PB::PutInt32(packet, static_cast<uint32_t>(profile.timeZoneBias));
    PB::PutInt32(packet, 0);
    PB::PutInt32(packet, 0);
}

void PacketManager::BuildGameServerLogin(uint8_t* packet, uint32_t key, const char* account,
                                         const char* password) {
    PB::Begin(packet, PKT_GAME_SERVER_LOGIN);
    PB::PutInt32(packet, key);
    PB::PutFixedText(packet, account, 30);
    PB::PutFixedText(packet, password, 30);
}

void PacketManager::BuildLoginCharacter(uint8_t* packet, const char* name, uint32_t slot,
                                        const char* languageCode, uint32_t ownAddress) {
    PB::Begin(packet, PKT_LOGIN_CHARACTER);
    PB::PutInt32(packet, kPacketMarker);
    PB::PutFixedText(packet, name, 30);
    PutLanguageField(packet, languageCode);
    PB::PutInt32(packet, slot);
    PB::PutInt32(packet, ownAddress);
}

void PacketManager::BuildCreateCharacter(uint8_t* packet, const CharacterCreation& c,
                                         const char* name, const char* /*password: not sent*/,
                                         uint32_t slot, const char* languageCode,
                                         uint32_t ownAddress) {
    PB::Begin(packet, PKT_CREATE_CHARACTER);
    PB::PutInt32(packet, kPacketMarker);
    PB::PutInt16(packet, 0xFFFF);
    PB::PutInt16(packet, 0xFFFF);
    PB::PutByte(packet, 0);
    PB::PutFixedText(packet, name, 30);
    PutLanguageField(packet, languageCode);
    PB::PutByte(packet, c.female ? 1 : 0);
    for (uint8_t s : c.stats) PB::PutByte(packet, s);
    for (int i = 0; i < 3; ++i) {
        PB::PutByte(packet, c.skillIds[i]);
        PB::PutByte(packet, c.skillValues[i]);
    }
    PB::PutInt16(packet, c.skinHue);
    PB::PutInt16(packet, c.hairStyle);
    PB::PutInt16(packet, c.hairHue);
    PB::PutInt16(packet, c.female ? 0 : c.facialHairStyle);
    PB::PutInt16(packet, c.facialHairHue);
    PB::PutByte(packet, c.serverIndex);
    PB::PutByte(packet, c.cityIndex);
    PB::PutInt32(packet, slot);
    PB::PutInt32(packet, ownAddress);
    PB::PutInt16(packet, c.garmentHues[0]);
    PB::PutInt16(packet, c.garmentHues[1]);
}

void PacketManager::BuildDeleteCharacter(uint8_t* packet, const char* password, uint32_t slot,
                                         uint32_t ownAddress) {
    PB::Begin(packet, PKT_DELETE_CHARACTER);
    PB::PutFixedText(packet, password, 30);
    PB::PutInt32(packet, slot);
    PB::PutInt32(packet, ownAddress);
}

void PacketManager::BuildDisconnectNotice(uint8_t* packet) {
    PB::Begin(packet, PKT_DISCONNECT_NOTICE);
    PB::PutInt32(packet, 0xFFFFFFFFu);
}

void PacketManager::BuildTipRequest(uint8_t* packet, uint16_t tip, uint8_t next) {
    PB::Begin(packet, PKT_TIP_REQUEST);
    PB::PutInt16(packet, tip);
    PB::PutByte(packet, next);
}

void PacketManager::BuildBusinessCard(uint8_t* packet, uint32_t id) {
    PB::Begin(packet, PKT_MESSENGER_ID);
    PB::PutInt32(packet, id);
    PB::PutInt32(packet, id);
}

void PacketManager::BuildClientVersion(uint8_t* packet, const char* version) {
    PB::Begin(packet, PKT_CLIENT_VERSION);
    PB::PutText(packet, version, kMaxTextChars);
}

void PacketManager::BuildVersionCheck(uint8_t* packet, uint32_t value, const char* version) {
    PB::Begin(packet, PKT_VERSION_CHECK);
    PB::PutInt32(packet, value);
    PB::PutText(packet, version, kMaxTextChars);
}
