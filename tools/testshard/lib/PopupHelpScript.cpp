// The shard's answer to the popup help request 0xB6: a help text 0xB7 for its world objects.
#include "tools/testshard/lib/PopupHelpScript.h"

#include "tools/testshard/lib/InteractScript.h"
#include "tools/testshard/lib/TestShard.h"

namespace testshard {
namespace {
using Kind = ShardConnection::Kind;
constexpr uint8_t kPopupHelpRequest = 0xB6;
}  // namespace

std::string PopupHelpText(uint32_t serial) {
    const std::string name = SceneObjectName(serial);
    if (name.empty()) return "";
    return name + ": one of the things of this world. Double-click it to use it; drag it to move it.";
}

std::vector<uint8_t> PopupHelpTextPacket(uint32_t serial, const std::u16string& text) {
    ShardPacket p(0xB7, true);
    p.U32(serial);
    for (char16_t c : text) p.U16(uint16_t(c));  // big-endian, no terminator
    return p.Done();
}

void InstallPopupHelpScript(ShardScript& script) {
    script.Chain(Kind::Game, kPopupHelpRequest, [](ShardConnection& c, const uint8_t* p, size_t n) {
        if (n < 9) return;
        const uint32_t serial = ReadU32(p + 1);
        const std::string text = PopupHelpText(serial);
        if (!text.empty()) c.Send(PopupHelpTextPacket(serial, std::u16string(text.begin(), text.end())));
    });
}

}  // namespace testshard
