// animdata.mul: the frame increments of animated art, and the per-tick stepping of the items
// that show them.
#include "render/LoadAnimData.h"

#include <algorithm>
#include <cstring>

#include "core/FileManager.h"
#include "core/MemoryManager.h"
#include "core/NVReport.h"
#include "core/VersionFile.h"
#include "render/animCrap.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"

namespace {
AnimDataEntry animTable[animCrap::kEntries];

// An entry that is never loaded keeps a frame count of 0 and zero increments, so its items are
// stepped but stay on frame 0. Setting the table pointer is what lets Update and ApplyPatch work.
void ResetTable() {
    std::memset(animTable, 0, sizeof animTable);
    for (auto& e : animTable) e.interval = 8;
    animCrap::table = animTable;
}

void DecodeRecord(const uint8_t* p, AnimDataEntry& e) {
    std::memcpy(e.frame, p, 64);
    e.currentFrame = p[64];
    e.frameCount = p[65];
    e.interval = p[66];
    e.startDelay = p[67];
}
} // namespace

void LoadAnimData() {
    ResetTable();
    // Registered before the file is opened, so the handler is in place even when the file is
    // missing.
    VersionFile::setAnimDataHandler([](int group, const VerdataAnimData (&records)[8]) { animCrap::ApplyPatch(group, records); });
    std::FILE* f = FileManager::open("animdata.mul", "rb");
    if (!f) return;
    uint8_t header[4], record[68];
    for (int n = 0; n < animCrap::kEntries; ++n) {
        // A 4-byte header precedes each group of 8 records and is read only to get past it. A
        // short read ends the loop and leaves the remaining entries at their defaults.
        if (n % 8 == 0 && FileManager::read(header, 1, sizeof header, f) != sizeof header) break;
        if (FileManager::read(record, 1, sizeof record, f) != sizeof record) break;
        DecodeRecord(record, animTable[n]);
    }
    FileManager::close(f);
}

// Group 3 replaces entries 24 to 31. A group out of range, or a call before the table is set, is
// ignored. lastTick is left as it was.
void animCrap::ApplyPatch(int group, const VerdataAnimData (&records)[8]) {
    if (!table || group < 0 || group >= kEntries / 8) return;
    for (int k = 0; k < 8; ++k) {
        AnimDataEntry& e = table[group * 8 + k];
        std::memcpy(e.frame, records[k].frames, 64);
        e.currentFrame = records[k].unknown;
        e.frameCount = records[k].frameCount;
        e.interval = records[k].frameInterval;
        e.startDelay = records[k].startInterval;
    }
}

void animCrap::Update() {
    ++tick;
    if (!table) return;
    for (CObj* o = CObjectManager::animatedItems.head; o;) {
        // A dead item is never read: liveness is a lookup, then its validity word is checked.
        if (!MemoryManager::isLive(o) || !MemoryManager::validateRawPointer(o, o->validityWord, __FILE__, __LINE__)) {
            NVReport::error("animCrap::Update: either pointer 'pObj' is not valid, or the data it points to is not "
                            "valid. breaking out of loop.\n");
            break;
        }
        // The link is taken before the item leaves and re-enters the draw list below.
        CObj* next = LiveLink(o->animLinks.next);
        AnimDataEntry* e = o->IsHidden() ? nullptr : Entry(o->graphic);
        // An interval of 8 with a start delay of 3 fires at ticks 5, 13 and 21. The zero test
        // comes first because the interval is a divisor.
        if (e && e->interval != 0 && (tick + e->startDelay) % e->interval == 0) {
            o->RemoveFromDrawList();
            // Items with the same graphic share one entry, so the first one advances the frame and
            // the others in that tick reuse it.
            if (e->lastTick != int32_t(tick)) {
                // A stored count above 64 would step past the increments: keep it inside them.
                const int count = std::min<int>(e->frameCount, 64);
                ++e->currentFrame;
                if (e->currentFrame >= count) e->currentFrame = 0;
                e->lastTick = int32_t(tick);
            }
            // The increment changes only while the item is out of the draw list. The index check
            // covers a stored current frame beyond the 64 increments.
            o->increment = e->frame[e->currentFrame < 64 ? e->currentFrame : 0];
            o->AddToDrawList();
        }
        o = next;
    }
}
