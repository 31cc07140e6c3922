/*
 * Answers three types of the text command 0x12: one sends the container packets that open the
 * spellbook, the other two get a system line. Because it chains, other handlers of the command
 * still run, and further types pass without a reply from here.
 */
#include "tools/testshard/lib/SpellbookScript.h"

#include <string>

#include "tools/testshard/lib/ContainerScript.h"
#include "tools/testshard/lib/SpeechScript.h"
#include "tools/testshard/lib/TestShard.h"

namespace testshard {
namespace {
using Kind = ShardConnection::Kind;
constexpr uint8_t kTextCommand = 0x12;
constexpr uint8_t kOpenSpellbook = 0x43, kCastFromBook = 0x27, kCastFromIcon = 0x56;
}  // namespace

void InstallSpellbookScript(ShardScript& script) {
    script.Chain(Kind::Game, kTextCommand, [](ShardConnection& c, const uint8_t* p, size_t n) {
        if (n < 5) return;
        const uint8_t type = p[3];
        const std::string text = FieldText(p + 4, n - 4);
        if (type == kOpenSpellbook) {
            for (const auto& packet : OpenContainerPackets(spellbook::kSpellbook)) c.Send(packet);
        } else if (type == kCastFromBook || type == kCastFromIcon) {
            // "12 1073766409" gives "12"; without a space find returns npos and the whole text is
            // kept.
            const std::string number = text.substr(0, text.find(' '));
            c.Send(AsciiMessagePacket(0xFFFFFFFFu, 0xFFFF, 0, 0x3B2, 3, "System", "You cast spell " + number + "."));
        }
    });
}

}  // namespace testshard
