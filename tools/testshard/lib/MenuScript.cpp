// The server's menus and queries on speech keywords, so that a player (or a test) can reach
// each of them by saying the word.
#include "tools/testshard/lib/MenuScript.h"

#include <algorithm>
#include <cctype>

namespace testshard {
namespace {
using Kind = ShardConnection::Kind;
constexpr uint8_t kSpeech = 0x03;
constexpr uint8_t kUnicodeSpeech = 0xAD;

std::string Lower(std::string s) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 0x7F may have.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}
}  // namespace

std::vector<uint8_t> ObjectMenuPacket(uint32_t serial, uint16_t menuId, const std::string& title,
                                      const std::vector<MenuEntry>& entries) {
    ShardPacket p(0x7C, true);
    // The length prefix is a single byte, so the text is cut first. An uncut title of 300
    // characters would announce 44 and the reader would take the rest for entries.
    const std::string t = title.substr(0, 255);
    p.U32(serial).U16(menuId).U8(uint8_t(t.size())).Bytes(reinterpret_cast<const uint8_t*>(t.data()), t.size());
    // The count and the loop below stop at the same 255, so the count always matches the entries
    // written.
    p.U8(uint8_t(std::min<size_t>(entries.size(), 255)));
    for (size_t i = 0; i < entries.size() && i < 255; ++i) {
        const std::string n = entries[i].name.substr(0, 255);
        p.U16(entries[i].graphic).U16(entries[i].hue).U8(uint8_t(n.size()));
        p.Bytes(reinterpret_cast<const uint8_t*>(n.data()), n.size());
    }
    return p.Done();
}

std::vector<uint8_t> StringQueryPacket(uint32_t serial, uint16_t parentId, const std::string& prompt, uint8_t cancel,
                                       uint8_t style, uint32_t maximum, const std::string& subPrompt) {
    ShardPacket p(0xAB, true);
    // Both prompts carry a 16-bit length and no NUL: "How many?" is 9 followed by nine bytes, and
    // an empty second prompt is just a 0.
    p.U32(serial).U16(parentId).U16(uint16_t(prompt.size()));
    p.Bytes(reinterpret_cast<const uint8_t*>(prompt.data()), prompt.size());
    p.U8(cancel).U8(style).U32(maximum).U16(uint16_t(subPrompt.size()));
    p.Bytes(reinterpret_cast<const uint8_t*>(subPrompt.data()), subPrompt.size());
    return p.Done();
}

MenuScene DefaultMenuScene() {
    MenuScene s;
    s.items = {{0x0E42, 0, "a chest"}, {0x0EED, 0x0035, ""}, {0x0A25, 0, "a lantern"}, {0x0F61, 0x0021, "a sword"},
               {0x0E75, 0, "a backpack"}};
    // The graphic words are answer ids and need not be consecutive; the leading 0 is what marks
    // this as a text menu.
    s.places = {{0, 0, "Harbor"}, {12, 0, "Greywell"}, {13, 0, "The Old Mill"}};
    return s;
}

std::vector<uint8_t> MenuScene::Answer(const std::string& spoken) const {
    const std::string s = Lower(spoken);
    // Keywords match anywhere in the sentence and in any case. The first test that hits wins, so
    // "text menu or item menu" opens the item menu.
    if (s.find("item menu") != std::string::npos)
        return ObjectMenuPacket(kItemMenuSerial, kItemMenuId, "Pick an item", items);
    if (s.find("text menu") != std::string::npos)
        return ObjectMenuPacket(kTextMenuSerial, kTextMenuId, "Where would you like to go?", places);
    if (s.find("text query") != std::string::npos)
        return StringQueryPacket(kTextQuerySerial, kTextQueryId, "What is your pet's name?", 1, 1, 20,
                                 "20 letters at most");
    if (s.find("number query") != std::string::npos)
        return StringQueryPacket(kNumberQuerySerial, kNumberQueryId, "How many?", 0, 2, 500, "");
    return {};
}

std::string SpokenText(const uint8_t* p, size_t n) {
    std::string out;
    if (n >= 8 && p[0] == kSpeech) {
        // The text starts after an 8-byte header and ends at a NUL or at the packet's end, so a
        // missing NUL is harmless.
        for (size_t i = 8; i < n && p[i]; ++i) out.push_back(char(p[i]));
    } else if (n >= 12 && p[0] == kUnicodeSpeech) {
        // Two bytes are needed per unit, so an odd byte at the end is ignored.
        for (size_t i = 12; i + 1 < n; i += 2) {
            const uint16_t u = uint16_t(p[i] << 8 | p[i + 1]);
            if (!u) break;
            // Units outside ASCII become '?', 0x00E9 for example, which keeps one character per
            // unit; the keywords are plain ASCII and still match.
            out.push_back(u < 0x80 ? char(u) : '?');
        }
    }
    return out;
}

void ChainHandler(ShardScript& script, Kind kind, uint8_t id, ShardHandler handler) {
    const ShardHandler* existing = script.Find(kind, id);
    if (!existing) return script.On(kind, id, std::move(handler));
    // Copied by value, so the wrapper does not depend on the pointer from Find once On registers
    // the new handler. Both handlers get the same bytes, the earlier one first, so the order of
    // installation sets the order of replies.
    ShardHandler before = *existing;
    script.On(kind, id, [before, handler](ShardConnection& c, const uint8_t* p, size_t n) {
        before(c, p, n);
        handler(c, p, n);
    });
}

void InstallMenuScript(ShardScript& script) {
    const auto answer = [](ShardConnection& c, const uint8_t* p, size_t n) {
        // The scene is built afresh for each speech packet, so no menu state is kept. Ordinary
        // talk gives an empty reply, and nothing is sent.
        const std::vector<uint8_t> reply = DefaultMenuScene().Answer(SpokenText(p, n));
        if (!reply.empty()) c.Send(reply);
    };
    ChainHandler(script, Kind::Game, kSpeech, answer);
    ChainHandler(script, Kind::Game, kUnicodeSpeech, answer);
}

}  // namespace testshard
