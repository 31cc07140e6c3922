// Recorded sequences replay whatever their entries hold: any kind, any length, any bytes where
// a mobile is expected. Playing them (with every repetition and every effect run to its end)
// never reads outside an entry, never follows a pointer that is not a live mobile, and always
// ends with the sequence deleted. Input: a repeat count, then entries {kind, length, bytes}.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/NVReport.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "render/ViewRender.h"
#include "world/CMissileGump.h"
#include "world/CSequence.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static bool quiet = false;
    if (!quiet) {
        NVReport::setSink([](NVReportLevel, const std::string&) {});
        quiet = true;
    }
    viewScreenOffsetX = viewScreenOffsetY = 0;
    auto* s = new CSequence;
    size_t pos = 1;
    while (pos + 2 <= size) {
        const int kind = data[pos] % 20;
        size_t length = data[pos + 1];
        pos += 2;
        if (length > size - pos) length = size - pos;
        s->AddEntry(kind, data + pos, length);
        pos += length;
    }
    const int count = 1 + data[0] % 3;
    s->repeatCount = uint8_t(count);
    s->currentEntry = s->firstEntry;
    if (s->firstEntry) s->PlayEntry(s->firstEntry);
    else delete s;
    // Every effect ends within 256 updates; each may start the next entry.
    for (int tick = 0; tick < 256 * 64 && CGumpManager::firstGump; ++tick) CGumpManager::Update();
    while (CGumpManager::firstGump) delete CGumpManager::firstGump;
    if (CSequence::LiveCount() != 0) __builtin_trap();
    return 0;
}
