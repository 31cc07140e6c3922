/*
 * Echoes the client's speech as the player and then, for a few known lines, sends a scripted
 * follow-up. The two handlers cut the text out of their packet, send the echo in the same encoding
 * and pass an 8-bit copy to one shared function, so a keyword works alike in both forms. The
 * packet builders hold no state and serve other scripts too. Registration is by On, which drops
 * earlier speech handlers.
 */
#include "tools/testshard/lib/SpeechScript.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "tools/testshard/lib/WorldScript.h"

namespace testshard {
namespace {
using Kind = ShardConnection::Kind;
constexpr uint8_t kAsciiSpeech = 0x03;
constexpr uint8_t kUnicodeSpeech = 0xAD;

// Appends the text big-endian with a zero character after it; an empty text still yields those two
// zero bytes.
ShardPacket& Wide(ShardPacket& p, const std::u16string& text) {
    for (char16_t c : text) p.U16(uint16_t(c));
    return p.U16(0);
}

std::string Lower(std::string s) {
    // The cast matters: tolower is undefined for negative values, which a signed char above 127
    // would give.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// What the shard does after echoing a line.
void Act(ShardConnection& c, const std::string& line) {
    // No position is kept between lines, so a second "walk" starts again from the scene's own
    // cell.
    const WorldScene scene = DefaultWorldScene();
    const std::string said = Lower(line);
    if (said == "walk" && !scene.mobiles.empty()) {
        const WorldScene::Mobile& m = scene.mobiles.front();
        c.Send(UnicodeSpeechPacket(m.serial, m.body, 0, 0x0035, 3, "enu", kSpeakerName, kWalkReply));
        // The scene already moved it one cell east.
        for (int i = 1; i <= kWalkSteps; ++i)
            c.Send(MobileMovingPacket(m.serial, m.body, uint16_t(m.x + 1 + i), m.y, m.z, 2, 0, 0, 1));
    } else if (said == "news") {
        // The all-ones serial and graphic mean that no object is speaking. The tab splits the
        // arguments, so "Tester" fills the first placeholder and "Harbor" the second.
        c.Send(LocalizedMessagePacket(0xFFFFFFFFu, 0xFFFF, 0, 0x0481, 3, kWelcomeMessage, "System", u"Tester\tHarbor"));
    } else if (said == "flood") {
        for (int i = 1; i <= kFloodLines; ++i)
            c.Send(AsciiMessagePacket(0xFFFFFFFFu, 0xFFFF, 0, 0x0035, 3, "System", "Line " + std::to_string(i)));
    } else if (said == "ask") {
        c.Send(AsciiPromptPacket(kPromptSerial, kPromptId));
    } else if (said == "uask") {
        c.Send(UnicodePromptPacket(kPromptSerial, kPromptId));
    }
}
} // namespace

std::vector<uint8_t> AsciiMessagePacket(uint32_t serial, uint16_t graphic, uint8_t type, uint16_t hue, uint16_t font,
                                        const std::string& name, const std::string& text) {
    ShardPacket p(0x1C, true);
    // The name always takes 30 bytes, zero-padded or cut; a name of 30 or more characters leaves
    // no terminator in the field.
    p.U32(serial).U16(graphic).U8(type).U16(hue).U16(font).Text(name, 30);
    p.Bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size()).U8(0);
    return p.Done();
}

std::vector<uint8_t> UnicodeSpeechPacket(uint32_t serial, uint16_t graphic, uint8_t type, uint16_t hue, uint16_t font,
                                         const char* language, const std::string& name, const std::u16string& text) {
    ShardPacket p(0xAE, true);
    // A null language is allowed and becomes four zero bytes; "enu" gets one zero as padding.
    p.U32(serial).U16(graphic).U8(type).U16(hue).U16(font).Text(language ? language : "", 4).Text(name, 30);
    Wide(p, text);
    return p.Done();
}

std::vector<uint8_t> LocalizedMessagePacket(uint32_t serial, uint16_t graphic, uint8_t type, uint16_t hue,
                                            uint16_t font, uint32_t number, const std::string& name,
                                            const std::u16string& arguments) {
    ShardPacket p(0xC1, true);
    p.U32(serial).U16(graphic).U8(type).U16(hue).U16(font).U32(number).Text(name, 30);
    Wide(p, arguments);
    return p.Done();
}

std::vector<uint8_t> AsciiPromptPacket(uint32_t serial, uint32_t id) {
    return ShardPacket(0x9A, true).U32(serial).U32(id).U32(0).U8(0).Done();
}

std::vector<uint8_t> UnicodePromptPacket(uint32_t serial, uint32_t id) {
    // Differs from the 8-bit prompt by the language field and by ending its empty text with a
    // two-byte zero.
    return ShardPacket(0xC2, true).U32(serial).U32(id).U32(0).Text("enu", 4).U16(0).Done();
}

void InstallSpeechScript(ShardScript& script) {
    // Both handlers capture a copy of the scene, so the player's serial and body are those at
    // installation.
    const WorldScene scene = DefaultWorldScene();
    script.On(Kind::Game, kAsciiSpeech, [scene](ShardConnection& c, const uint8_t* p, size_t n) {
        // Eight bytes come before the text, so at least one text byte, possibly just the
        // terminator, is required. The text ends at the first zero or at the end of the packet.
        if (n < 9) return;
        const uint8_t mode = p[3];
        const uint16_t hue = ReadU16(p + 4), font = ReadU16(p + 6);
        std::string text;
        for (size_t i = 8; i < n && p[i]; ++i) text += char(p[i]);
        c.Send(AsciiMessagePacket(scene.playerSerial, scene.playerBody, mode, hue, font, kEchoName, text));
        Act(c, text);
    });
    script.On(Kind::Game, kUnicodeSpeech, [scene](ShardConnection& c, const uint8_t* p, size_t n) {
        // The language takes bytes 8 to 11. A packet of exactly 12 bytes has empty text and is
        // still echoed.
        if (n < 12) return;
        const uint8_t mode = p[3];
        const uint16_t hue = ReadU16(p + 4), font = ReadU16(p + 6);
        const std::string language = FieldText(p + 8, 4);
        std::u16string text;
        // Reads whole pairs only, so an odd last byte is skipped.
        for (size_t i = 12; i + 1 < n; i += 2) {
            const char16_t u = char16_t(ReadU16(p + i));
            if (!u) break;
            text += u;
        }
        c.Send(UnicodeSpeechPacket(scene.playerSerial, scene.playerBody, mode, hue, font, language.c_str(), kEchoName,
                                   text));
        std::string narrow;
        // Characters from 128 up become '?', which no keyword contains; the echo above has already
        // carried them unchanged.
        for (char16_t u : text) narrow += u < 128 ? char(u) : '?';
        Act(c, narrow);
    });
}

} // namespace testshard
