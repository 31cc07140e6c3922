// Builders of the login and character selection packets, and the version packets.
#include <cstring>

#include "core/HardwareProfile.h"
#include "net/PacketManager.h"

using PW = PacketWriter;

namespace {

// The language field of 0x5D and 0x00: 30 zero bytes holding the first 3 letters of the code.
void PutLanguageField(PW& w, const char* languageCode) {
    // The code "en" gives two letters and 28 zeros; a null code gives 30 zeros.
    char field[30] = {};
    if (languageCode) {
        // The loop also stops at the NUL, so a code shorter than three letters is not read past
        // its end.
        for (int i = 0; i < 3 && languageCode[i]; ++i) field[i] = languageCode[i];
    }
    // The whole field is written, zeros included, because the fields after it have fixed offsets.
    w.Bytes(field, sizeof field);
}

}  // namespace

// Both texts take 30 bytes whatever their length, so the key byte sits at offset 61, after the id
// and the two fields.
void PacketManager::BuildAccountLogin(uint8_t* packet, const char* account, const char* password,
                                      uint8_t loginKey) {
    PW(packet, PKT_ACCOUNT_LOGIN).FixedText(account, 30).FixedText(password, 30).Byte(loginKey);
}

void PacketManager::BuildSelectServer(uint8_t* packet, uint16_t index) {
    PW(packet, PKT_SELECT_SERVER).Int16(index);
}

void PacketManager::BuildHardwareProfile(uint8_t* packet, const HWProfile& profile) {
    // The four texts are 32 bytes each and start at offset 5, so the memory size stands at 5 + 4 *
    // 32 = 133. The time zone bias may be negative and keeps its bit pattern: -60 is sent as
    // 0xFFFFFFC4. The last two words are sent as zero.
    PW(packet, PKT_HARDWARE_PROFILE)
        .Byte(profile.processorType)
        .Int16(profile.processorClock)
        .Byte(profile.nProcessors)
        .FixedText(profile.szVideoCardDescrip1, 32)
        .FixedText(profile.szVideoCardDescrip2, 32)
        .FixedText(profile.szModemManufacturer, 32)
        .FixedText(profile.szModemDescrip, 32)
        .Int16(profile.totalRAMInMB)
        .Int16(profile.largestPartitionInMB)
        .Int32(static_cast<uint32_t>(profile.timeZoneBias))
        .Int32(0)
        .Int32(0);
}

// The key goes before the account name here, while BuildAccountLogin puts its one-byte key last.
void PacketManager::BuildGameServerLogin(uint8_t* packet, uint32_t key, const char* account,
                                         const char* password) {
    PW(packet, PKT_GAME_SERVER_LOGIN).Int32(key).FixedText(account, 30).FixedText(password, 30);
}

void PacketManager::BuildLoginCharacter(uint8_t* packet, const char* name, uint32_t slot,
                                        const char* languageCode, uint32_t ownAddress) {
    PW w(packet, PKT_LOGIN_CHARACTER);
    // The name ends at offset 35 and the language field at 65, where the slot begins.
    w.Int32(kPacketMarker).FixedText(name, 30);
    PutLanguageField(w, languageCode);
    w.Int32(slot).Int32(ownAddress);
}

// Takes the password as a parameter but leaves it out of the packet. The order of the fields is
// the wire order, so a new field in the middle would shift all those after it.
void PacketManager::BuildCreateCharacter(uint8_t* packet, const CharacterCreation& c,
                                         const char* name, const char* /*password: not sent*/,
                                         uint32_t slot, const char* languageCode,
                                         uint32_t ownAddress) {
    PW w(packet, PKT_CREATE_CHARACTER);
    // With the id these fields take 1+4+2+2+1+30 = 40 bytes; the language field then puts the sex
    // byte at offset 70.
    w.Int32(kPacketMarker).Int16(0xFFFF).Int16(0xFFFF).Byte(0).FixedText(name, 30);
    PutLanguageField(w, languageCode);
    w.Byte(c.female ? 1 : 0);
    // One byte goes out per element, so the size of the stats array is part of the layout.
    for (uint8_t s : c.stats) w.Byte(s);
    // Skills travel as three id and value pairs, not as three ids followed by three values.
    for (int i = 0; i < 3; ++i) w.Byte(c.skillIds[i]).Byte(c.skillValues[i]);
    // A female character sends facial hair style 0, but its hue is still sent, which keeps the
    // later fields in place.
    w.Int16(c.skinHue)
        .Int16(c.hairStyle)
        .Int16(c.hairHue)
        .Int16(c.female ? 0 : c.facialHairStyle)
        .Int16(c.facialHairHue)
        .Byte(c.serverIndex)
        .Byte(c.cityIndex)
        .Int32(slot)
        .Int32(ownAddress)
        .Int16(c.garmentHues[0])
        .Int16(c.garmentHues[1]);
}

// The slot follows the 30-byte password field, at offset 31.
void PacketManager::BuildDeleteCharacter(uint8_t* packet, const char* password, uint32_t slot,
                                         uint32_t ownAddress) {
    PW(packet, PKT_DELETE_CHARACTER).FixedText(password, 30).Int32(slot).Int32(ownAddress);
}

void PacketManager::BuildDisconnectNotice(uint8_t* packet) {
    PW(packet, PKT_DISCONNECT_NOTICE).Int32(0xFFFFFFFFu);
}

void PacketManager::BuildTipRequest(uint8_t* packet, uint16_t tip, uint8_t next) {
    PW(packet, PKT_TIP_REQUEST).Int16(tip).Byte(next);
}

// The same id is written twice.
void PacketManager::BuildBusinessCard(uint8_t* packet, uint32_t id) {
    PW(packet, PKT_MESSENGER_ID).Int32(id).Int32(id);
}

void PacketManager::BuildClientVersion(uint8_t* packet, const char* version) {
    PW(packet, PKT_CLIENT_VERSION).Text(version, kMaxTextChars);
}

void PacketManager::BuildVersionCheck(uint8_t* packet, uint32_t value, const char* version) {
    PW(packet, PKT_VERSION_CHECK).Int32(value).Text(version, kMaxTextChars);
}
