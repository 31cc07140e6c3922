// Creating a character and the tips on the shard's side.
#include "tools/testshard/lib/CreationScript.h"

#include <cstring>
#include <memory>

#include "tools/testshard/lib/LoginPackets.h"
#include "tools/testshard/lib/PaperdollScript.h"
#include "tools/testshard/lib/StateScript.h"
#include "tools/testshard/lib/TestShard.h"
#include "tools/testshard/lib/WorldScript.h"

namespace testshard {
namespace {
using Kind = ShardConnection::Kind;
constexpr uint8_t kCreateCharacter = 0x00;
constexpr uint8_t kErrorCode = 0x53;
constexpr uint8_t kStatusRequest = 0x34;
constexpr uint8_t kTipRequest = 0xA7;
constexpr uint32_t kHairSerial = 0x40005001u, kBeardSerial = 0x40005002u;

// True if the field holds a zero byte, so a text that fills all of its width fails.
bool Ends(const uint8_t* p, size_t width) { return std::memchr(p, 0, width) != nullptr; }

// What the connection created: its name answers the player's status requests.
struct Created {
    // Stays empty until a create request is accepted; refused and already played names do not
    // touch it.
    std::optional<CreateCharacter> character;
    int tip = -1;
};
}  // namespace

// Returns the first problem found. The length test has to stay first, because every later check
// reads at a fixed offset within the 104 bytes.
std::string CreateRequestProblem(const uint8_t* p, size_t n) {
    if (!p || n != 104 || p[0] != kCreateCharacter) return "create request not 104 bytes of id 0x00";
    if (ReadU32(p + 1) != 0xEDEDEDEDu) return "create request without its marker 0xEDEDEDED";
    if (ReadU16(p + 5) != 0xFFFF || ReadU16(p + 7) != 0xFFFF) return "create request's words at 5 and 7 not 0xFFFF";
    if (p[9] != 0) return "create request's byte at 9 not 0";
    if (!Ends(p + 10, 30) || !Ends(p + 40, 30)) return "create request's name or language runs past its field";
    if (p[70] > 1) return "create request's sex byte neither 0 nor 1";
    // The word at 86 is the facial hair style, where 0 means none; it is checked only when the sex
    // byte is 1.
    if (p[70] == 1 && ReadU16(p + 86) != 0) return "create request gives a female character facial hair";
    return {};
}

std::vector<uint8_t> TipWindowPacket(uint8_t kind, uint32_t number, const std::string& text) {
    ShardPacket p(0xA6, true);
    // The text's length goes ahead of its bytes, and no closing zero is added.
    p.U8(kind).U32(number).U16(static_cast<uint16_t>(text.size()));
    p.Bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return p.Done();
}

const std::vector<std::string>& ShardTips() {
    static const std::vector<std::string> tips = {
        "Welcome to Norvane Online! Double click your own figure to open your paperdoll.",
        "Press the journal button on your paperdoll to read what was said around you.",
        "Walk by holding the right mouse button down; the farther the pointer, the faster you go.",
    };
    return tips;
}

void InstallCreationScript(ShardScript& script) {
    // One record for each install, shared by all its connections: a later accepted create replaces
    // the earlier character.
    auto created = std::make_shared<Created>();
    script.On(Kind::Game, kCreateCharacter, [created](ShardConnection& c, const uint8_t* p, size_t n) {
        const std::string problem = CreateRequestProblem(p, n);
        const std::optional<CreateCharacter> request = DecodeCreateCharacter(p, n);
        // A layout problem stops the request even if it could be decoded. It is reported to the
        // shard and the client gets no answer.
        if (!problem.empty() || !request) {
            c.shard.Problem(problem);
            return;
        }
        // Both name checks come before the character is stored, so a refused name never shows up
        // in a status answer.
        if (c.shard.Options().refusedCharacterNames.count(request->name)) {
            c.Send(ShardPacket(kErrorCode, false).U8(2).Done());
            return;
        }
        if (c.shard.Options().playedCharacterNames.count(request->name)) {
            c.Send(ShardPacket(kErrorCode, false).U8(2).Done());
            // Here the error is followed by the plain default scene, without the requested body,
            // hair or city.
            for (const std::vector<uint8_t>& packet : DefaultWorldScene().Packets()) c.Send(packet);
            return;
        }
        // Stored before the world is sent, so a status request that follows the scene finds the
        // new name and stats.
        created->character = request;
        WorldScene scene = DefaultWorldScene();
        scene.playerBody = request->female ? 401 : 400;
        // Moves the start by 0 to 3 cells so that the chosen city shows in the position: city 6
        // gives 6 % 4 = 2, two cells lower in x.
        scene.x = uint16_t(scene.x - request->cityIndex % 4);
        for (const std::vector<uint8_t>& packet : scene.Packets()) c.Send(packet);
        // Style 0 means no hair, so nothing is sent for it. Hair goes on layer 11 and the beard on
        // 16, after the scene that brings in their wearer.
        if (request->hairStyle)
            c.Send(EquipItemPacket(kHairSerial, request->hairStyle, 11, scene.playerSerial, request->hairHue));
        if (request->facialHairStyle)
            c.Send(EquipItemPacket(kBeardSerial, request->facialHairStyle, 16, scene.playerSerial, request->facialHairHue));
    });
    // After the paperdoll script's answer: the created character's own name and stats.
    script.Chain(Kind::Game, kStatusRequest, [created](ShardConnection& c, const uint8_t* p, size_t n) {
        // Without a created character this adds nothing, and the paperdoll script's answer stands
        // alone.
        if (!created->character || n < 10 || ReadU32(p + 6) != DefaultWorldScene().playerSerial) return;
        StatusValues v;
        v.name = created->character->name;
        v.hits = v.maxHits = 50;
        v.extended = true;
        v.sex = created->character->female;
        v.strength = created->character->stats[0];
        v.dexterity = created->character->stats[1];
        v.intelligence = created->character->stats[2];
        c.Send(StatusPacket(DefaultWorldScene().playerSerial, v));
    });
    // 0xA7: u16 the last tip shown, u8 1 for the next, 0 for the previous.
    script.On(Kind::Game, kTipRequest, [created](ShardConnection& c, const uint8_t* p, size_t n) {
        if (n < 4 || !c.shard.Options().answerTips) return;
        const int count = int(ShardTips().size());
        // Read as signed so that 0xFFFF becomes -1; asking for the next tip then gives tip 0.
        const int last = int(int16_t(ReadU16(p + 1)));
        int tip = p[3] ? last + 1 : last - 1;
        // C++ keeps the sign in %, so count is added before the second one. With three tips, going
        // back from 0 gives -1, then 2; going on from 2 gives 3, then 0.
        tip = ((tip % count) + count) % count;
        created->tip = tip;
        c.Send(TipWindowPacket(0, uint32_t(tip), ShardTips()[size_t(tip)]));
    });
}

}  // namespace testshard
