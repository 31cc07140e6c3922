#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// The test shard's reading of the login packets a client sends (after the login scrambler or
// the game cipher has been taken off). Each decoder takes one whole packet and gives nothing
// when the id or the length is not the packet's. The shard reads the bytes itself rather than
// through the client's packet code, so a test checks one side against the other.
namespace testshard {

// Total length of the packet that starts at bytes[0] when it is one of the login packets
// below and all of it is there; 0 when more bytes are needed; -1 for any other id.
int LoginPacketLength(const uint8_t* bytes, size_t available);

struct AccountLogin {  // 0x80
    std::string account;
    std::string password;
    uint8_t loginKey = 0;
};
struct SelectServer {  // 0xA0: the id of the chosen shard, as the server list gave it
    uint16_t id = 0;
};
struct HardwareProfilePacket {  // 0xA4
    uint8_t processorType = 0;
    uint16_t processorClock = 0;
    uint8_t nProcessors = 0;
    std::string videoCard1, videoCard2, modemManufacturer, modemDescription;
    uint16_t totalRAMInMB = 0;
    uint16_t largestPartitionInMB = 0;
    int32_t timeZoneBias = 0;
};
struct GameServerLogin {  // 0x91
    uint32_t key = 0;
    std::string account;
    std::string password;
};
struct LoginCharacter {  // 0x5D
    uint32_t marker = 0;
    std::string name;
    std::string language;
    uint32_t slot = 0;
    uint32_t clientAddress = 0;
};
struct CreateCharacter {  // 0x00
    uint32_t marker = 0;
    std::string name;
    std::string language;
    uint8_t female = 0;
    uint8_t stats[3] = {};
    uint8_t skillIds[3] = {};
    uint8_t skillValues[3] = {};
    uint16_t skinHue = 0, hairStyle = 0, hairHue = 0, facialHairStyle = 0, facialHairHue = 0;
    uint8_t serverIndex = 0, cityIndex = 0;
    uint32_t slot = 0;
    uint32_t clientAddress = 0;
    uint16_t garmentHues[2] = {};
};
struct DeleteCharacter {  // 0x83
    std::string password;
    uint32_t slot = 0;
    uint32_t clientAddress = 0;
};
struct DisconnectNotice {  // 0x01
    uint32_t value = 0;
};

std::optional<AccountLogin> DecodeAccountLogin(const uint8_t* p, size_t n);
std::optional<SelectServer> DecodeSelectServer(const uint8_t* p, size_t n);
std::optional<HardwareProfilePacket> DecodeHardwareProfile(const uint8_t* p, size_t n);
std::optional<GameServerLogin> DecodeGameServerLogin(const uint8_t* p, size_t n);
std::optional<LoginCharacter> DecodeLoginCharacter(const uint8_t* p, size_t n);
std::optional<CreateCharacter> DecodeCreateCharacter(const uint8_t* p, size_t n);
std::optional<DeleteCharacter> DecodeDeleteCharacter(const uint8_t* p, size_t n);
std::optional<DisconnectNotice> DecodeDisconnectNotice(const uint8_t* p, size_t n);

}  // namespace testshard
