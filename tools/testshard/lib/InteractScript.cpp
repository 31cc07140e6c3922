// The shard's answers to clicks on objects: names, uses, a target request and pick-ups.
#include "tools/testshard/lib/InteractScript.h"

#include <cstdio>

#include "tools/testshard/lib/CourseMapScript.h"
#include "tools/testshard/lib/TextWindowScript.h"
#include "tools/testshard/lib/WorldScript.h"

namespace testshard {
namespace {
using Kind = ShardConnection::Kind;
constexpr uint8_t kDoubleClick = 0x06, kPickUp = 0x07, kSingleClick = 0x09, kTarget = 0x6C, kAsciiMessage = 0x1C;
constexpr uint32_t kChestSerial = 0x40003001u;
constexpr uint32_t kSystem = 0xFFFFFFFFu;
// A test that places the harmful trigger must not take over another script's object: an
// update by serial keeps the object it finds (a course map stays a course map).
static_assert(kHarmfulTargetTriggerSerial != kCourseMapSerial && kHarmfulTargetTriggerSerial != kBoardSerial &&
              kHarmfulTargetTriggerSerial != kReadBookSerial && kHarmfulTargetTriggerSerial != kWriteBookSerial);

// 0x1C: serial, graphic, type, hue, font, name[30], text with its NUL.
std::vector<uint8_t> Message(uint32_t serial, uint8_t type, const std::string& name, const std::string& text) {
    ShardPacket p(kAsciiMessage, true);
    p.U32(serial).U16(0).U8(type).U16(kNameHue).U16(3).Text(name, 30);
    p.Bytes(reinterpret_cast<const uint8_t*>(text.c_str()), text.size() + 1);
    return p.Done();
}
} // namespace

std::string SceneObjectName(uint32_t serial) {
    const WorldScene s = DefaultWorldScene();
    if (serial == s.playerSerial) return "Tester";
    static const std::pair<uint32_t, const char*> names[] = {
        {0x00002001u, "Wanderer"}, {0x00002002u, "a grey wolf"},      {0x40003001u, "a wooden chest"},
        {0x40003002u, "250 gold coins"}, {0x40003003u, "a lantern"}};
    for (const auto& [id, name] : names)
        if (id == serial) return name;
    return "";
}

void InstallInteractScript(ShardScript& script) {
    script.Chain(Kind::Game, kSingleClick, [](ShardConnection& c, const uint8_t* p, size_t n) {
        if (n < 5) return;
        const uint32_t serial = ReadU32(p + 1);
        const std::string name = SceneObjectName(serial);
        if (!name.empty()) c.Send(Message(serial, 6, name, name));
    });
    script.Chain(Kind::Game, kDoubleClick, [](ShardConnection& c, const uint8_t* p, size_t n) {
        if (n < 5) return;
        const uint32_t serial = ReadU32(p + 1) & 0x7FFFFFFFu;
        if (serial == kChestSerial) c.Send(Message(serial, 0, SceneObjectName(serial), kChestUseText));
        else if (serial == kTargetTriggerSerial || serial == kHarmfulTargetTriggerSerial)
            c.Send(ShardPacket(kTarget, false)
                       .U8(0).U32(kTargetCursorId).U8(serial == kHarmfulTargetTriggerSerial ? 1 : 0)
                       .U32(0).U16(0).U16(0).U16(0).U16(0).Done());
    });
    script.Chain(Kind::Game, kTarget, [](ShardConnection& c, const uint8_t* p, size_t n) {
        if (n < 19) return;
        char line[96];
        if (ReadU16(p + 11) == 0xFFFF) std::snprintf(line, sizeof line, "Target cancelled.");
        else std::snprintf(line, sizeof line, "Target %08X at %u, %u.", ReadU32(p + 7), ReadU16(p + 11), ReadU16(p + 13));
        c.Send(Message(kSystem, 0, "System", line));
    });
    // The pick-up is allowed: no refusal (0x27) follows.
    script.Chain(Kind::Game, kPickUp, [](ShardConnection&, const uint8_t*, size_t) {});
}

} // namespace testshard
