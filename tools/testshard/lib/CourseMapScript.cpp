/*
 * Lays a map item in the world when a character enters, opens its window on a use and switches its
 * edit mode on request. The handlers for entering and editing share one flag, which each entry
 * resets so that editing starts switched off.
 */
#include "tools/testshard/lib/CourseMapScript.h"

#include <memory>

#include "tools/datagen/lib/TileDataWriter.h"
#include "tools/testshard/lib/TestShard.h"
#include "tools/testshard/lib/WorldScript.h"

namespace testshard {
namespace {
using Kind = ShardConnection::Kind;

// Has the same 11-byte layout as the client's 0x56, with both position words left at zero.
std::vector<uint8_t> PlotPacket(uint8_t command, uint8_t index) {
    return ShardPacket(0x56, false).U32(kCourseMapSerial).U8(command).U8(index).U16(0).U16(0).Done();
}
} // namespace

void InstallCourseMapScript(ShardScript& script) {
    auto editing = std::make_shared<bool>(false);
    script.Chain(Kind::Game, 0x5D, [editing](ShardConnection& c, const uint8_t*, size_t) {
        *editing = false;
        c.Send(WorldItemPacket(kCourseMapSerial, datagen::tiles::kCourseMap, kCourseMapX, kCourseMapY, 0, 1, 0));
    });
    script.Chain(Kind::Game, 0x06, [](ShardConnection& c, const uint8_t* p, size_t n) {
        // The flag in the top bit is masked off before comparing; other serials belong to other
        // handlers.
        if (n < 5 || (ReadU32(p + 1) & 0x7FFFFFFFu) != kCourseMapSerial) return;
        c.Send(ShardPacket(0x90, false)
                   .U32(kCourseMapSerial).U16(5021)
                   .U16(kCourseX1).U16(kCourseY1).U16(kCourseX2).U16(kCourseY2)
                   .U16(kCourseWidth).U16(kCourseHeight)
                   .Done());
    });
    // Edit requests (6) toggle the mode and are answered with 7; pin changes are only kept.
    script.Chain(Kind::Game, 0x56, [editing](ShardConnection& c, const uint8_t* p, size_t n) {
        // The length check covers the serial at 1 and the command at 5.
        if (n < 11 || ReadU32(p + 1) != kCourseMapSerial) return;
        if (p[5] == 6) {
            *editing = !*editing;
            // The answer carries the state after the toggle: 1 for the first request, 0 for the
            // second. Other commands get no answer.
            c.Send(PlotPacket(7, *editing ? 1 : 0));
        }
    });
}

} // namespace testshard
