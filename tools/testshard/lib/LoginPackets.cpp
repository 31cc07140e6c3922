/*
 * Turns the raw bytes of client login packets into plain structs. LoginPacketLength looks at the
 * front of a buffer and tells how many bytes its packet takes; the decoder for that id then wants
 * exactly that many. Each decoder checks id and length through Is and afterwards reads at fixed
 * offsets with no further bounds checks. Numbers are big-endian, texts are copied out, and nothing
 * is kept between calls.
 */
#include "tools/testshard/lib/LoginPackets.h"

namespace testshard {
namespace {

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t U32(const uint8_t* p) {
    // Each byte is widened before its shift; as a plain int, a first byte of 0x80 or more would be
    // shifted into the sign bit.
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
// A text field of fixed width ends at its first NUL or at the field's end.
std::string Text(const uint8_t* p, size_t width) {
    size_t n = 0;
    while (n < width && p[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

struct Known {
    uint8_t id;
    int length;
};
// Lengths count the id byte: 0x80 is 1 + 30 + 30 + 1 = 62. The decoders repeat these numbers in
// their Is calls, so a change here needs the same change there.
constexpr Known kLogin[] = {{0x80, 62}, {0xA0, 3}, {0xA4, 149}, {0x91, 65},
                            {0x5D, 73}, {0x00, 104}, {0x83, 39}, {0x01, 5}};

bool Is(const uint8_t* p, size_t n, uint8_t id, size_t length) {
    return p && n == length && p[0] == id;
}

}  // namespace

int LoginPacketLength(const uint8_t* bytes, size_t available) {
    if (!bytes || available == 0) return 0;
    for (const Known& k : kLogin) {
        // Bytes beyond the packet do no harm: 0xA0 gives 0 with two bytes buffered and 3 with ten.
        if (k.id == bytes[0]) return available >= static_cast<size_t>(k.length) ? k.length : 0;
    }
    return -1;
}

std::optional<AccountLogin> DecodeAccountLogin(const uint8_t* p, size_t n) {
    if (!Is(p, n, 0x80, 62)) return std::nullopt;
    return AccountLogin{Text(p + 1, 30), Text(p + 31, 30), p[61]};
}

std::optional<SelectServer> DecodeSelectServer(const uint8_t* p, size_t n) {
    if (!Is(p, n, 0xA0, 3)) return std::nullopt;
    return SelectServer{U16(p + 1)};
}

std::optional<HardwareProfilePacket> DecodeHardwareProfile(const uint8_t* p, size_t n) {
    if (!Is(p, n, 0xA4, 149)) return std::nullopt;
    HardwareProfilePacket h;
    h.processorType = p[1];
    h.processorClock = U16(p + 2);
    h.nProcessors = p[4];
    h.videoCard1 = Text(p + 5, 32);
    h.videoCard2 = Text(p + 37, 32);
    h.modemManufacturer = Text(p + 69, 32);
    h.modemDescription = Text(p + 101, 32);
    h.totalRAMInMB = U16(p + 133);
    h.largestPartitionInMB = U16(p + 135);
    // The bias is signed on the wire, so 0xFFFFFFC4 comes out as -60.
    h.timeZoneBias = static_cast<int32_t>(U32(p + 137));
    return h;
}

std::optional<GameServerLogin> DecodeGameServerLogin(const uint8_t* p, size_t n) {
    if (!Is(p, n, 0x91, 65)) return std::nullopt;
    return GameServerLogin{U32(p + 1), Text(p + 5, 30), Text(p + 35, 30)};
}

std::optional<LoginCharacter> DecodeLoginCharacter(const uint8_t* p, size_t n) {
    if (!Is(p, n, 0x5D, 73)) return std::nullopt;
    return LoginCharacter{U32(p + 1), Text(p + 5, 30), Text(p + 35, 30), U32(p + 65),
                          U32(p + 69)};
}

std::optional<CreateCharacter> DecodeCreateCharacter(const uint8_t* p, size_t n) {
    if (!Is(p, n, 0x00, 104)) return std::nullopt;
    CreateCharacter c;
    c.marker = U32(p + 1);
    // Bytes 5 to 9, between the marker and the name, are not read.
    c.name = Text(p + 10, 30);
    c.language = Text(p + 40, 30);
    c.female = p[70];
    // The stats are three bytes in a row, while skills alternate id and value: for i = 1 the stat
    // is at 72, the skill id at 76 and its value at 77. The last value is at 79, right before the
    // skin hue.
    for (int i = 0; i < 3; ++i) {
        c.stats[i] = p[71 + i];
        c.skillIds[i] = p[74 + 2 * i];
        c.skillValues[i] = p[75 + 2 * i];
    }
    c.skinHue = U16(p + 80);
    c.hairStyle = U16(p + 82);
    c.hairHue = U16(p + 84);
    c.facialHairStyle = U16(p + 86);
    c.facialHairHue = U16(p + 88);
    c.serverIndex = p[90];
    c.cityIndex = p[91];
    c.slot = U32(p + 92);
    c.clientAddress = U32(p + 96);
    c.garmentHues[0] = U16(p + 100);
    c.garmentHues[1] = U16(p + 102);
    return c;
}

std::optional<DeleteCharacter> DecodeDeleteCharacter(const uint8_t* p, size_t n) {
    if (!Is(p, n, 0x83, 39)) return std::nullopt;
    return DeleteCharacter{Text(p + 1, 30), U32(p + 31), U32(p + 35)};
}

std::optional<DisconnectNotice> DecodeDisconnectNotice(const uint8_t* p, size_t n) {
    if (!Is(p, n, 0x01, 5)) return std::nullopt;
    return DisconnectNotice{U32(p + 1)};
}

}  // namespace testshard
