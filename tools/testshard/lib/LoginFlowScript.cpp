// The rest of the login flow on the shard's side: deleting a character.
#include "tools/testshard/lib/LoginFlowScript.h"

#include <memory>
#include <optional>

#include "tools/testshard/lib/LoginPackets.h"

namespace testshard {
namespace {
using Kind = ShardConnection::Kind;
constexpr uint8_t kDeleteCharacter = 0x83;
constexpr uint8_t kDeleteResult = 0x85;
constexpr uint8_t kCharacterListUpdate = 0x86;
}  // namespace

// The packet has a fixed shape of five name and password pairs, 30 bytes each, whatever the vector
// holds. Slots past its end go out as empty texts, so four characters give a count of 4 and a
// blank fifth pair.
std::vector<uint8_t> CharacterListUpdatePacket(const std::vector<CharacterEntry>& characters) {
    ShardPacket p(kCharacterListUpdate, true);
    p.U8(static_cast<uint8_t>(characters.size()));
    for (size_t i = 0; i < 5; ++i) {
        const CharacterEntry* c = i < characters.size() ? &characters[i] : nullptr;
        p.Text(c ? c->name : "", 30).Text(c ? c->password : "", 30);
    }
    return p.Done();
}

std::vector<uint8_t> DeleteResultPacket(uint8_t reason) { return ShardPacket(kDeleteResult, false).U8(reason).Done(); }

void InstallLoginFlowScript(ShardScript& script) {
    auto held = std::make_shared<std::optional<std::vector<CharacterEntry>>>();
    script.On(Kind::Game, kDeleteCharacter, [held](ShardConnection& c, const uint8_t* p, size_t n) {
        // Filled on the first deletion, from the options as they stand then; later deletions work
        // on this copy, and the options keep their list.
        if (!*held) *held = c.shard.Options().characters;
        std::vector<CharacterEntry>& characters = **held;
        const std::optional<DeleteCharacter> d = DecodeDeleteCharacter(p, n);
        // The order matters: the slot is readable only after a successful decode, and it may index
        // the vector only after the size check.
        if (!d || d->slot >= characters.size() || characters[d->slot].name.empty()) {
            c.Send(DeleteResultPacket(1));
            return;
        }
        if (d->password != characters[d->slot].password) {
            c.Send(DeleteResultPacket(0));
            return;
        }
        // Later characters move down one slot: deleting slot 1 of five makes slot 4 into slot 3,
        // and the next request must use the new number.
        characters.erase(characters.begin() + static_cast<long>(d->slot));
        c.Send(CharacterListUpdatePacket(characters));
    });
}

}  // namespace testshard
