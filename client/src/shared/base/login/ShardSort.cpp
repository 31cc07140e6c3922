/*
 * Orders the shard table by one of three keys and shows the result in a list gump. A sort request
 * passes through SortBy, which asks ShardSortOrder for table indices, hands them to
 * FillShardEntries to rebuild the entries, marks the first one and redraws. The arrays all come
 * from CApp::shardInfo and may be null, so each read checks its pointer first.
 */
#include "login/ShardSort.h"

#include <cstdint>
#include <utility>

#include "core/CApp.h"
#include "gump/CScrollChoiceGump.h"
#include "net/PingServerList.h"

namespace {

constexpr int8_t kUnrankedZone = 50;

unsigned KeyOf(ShardSortKey key, int i) {
    const ShardInfoArrays& s = CApp::shardInfo;
    switch (key) {
    // A missing array gives the same key to every shard, so none counts as smaller than another.
    case ShardSortKey::TimeZone: return s.timeZoneDistances ? s.timeZoneDistances[i] : 0u;
    case ShardSortKey::Load: return s.sortValues ? s.sortValues[i] : 0u;
    case ShardSortKey::Ping: return s.pingScores ? s.pingScores[i] : 0u;
    }
    return 0;
}

void SortBy(CScrollChoiceGump* list, ShardSortKey key) {
    if (!list) return;
    FillShardEntries(list, ShardSortOrder(key));
    if (!list->entries.empty()) list->sortMarkIds[static_cast<int>(key)] = list->entries.front().id;
    list->Redraw();
}

}  // namespace

std::vector<int> ShardSortOrder(ShardSortKey key) {
    const int n = CApp::numShards > 0 ? CApp::numShards : 0;
    std::vector<int> order;
    for (int i = 0; i < n; ++i) order.push_back(i);
    const int8_t* zones = CApp::shardInfo.timeZones;
    for (int p = 0; p + 1 < n; ++p) {
        int best = -1;
        for (int q = p; q < n; ++q) {
            const int i = order[size_t(q)];
            // Unranked shards are never picked as best, so swaps push them back; once only they
            // remain, best stays -1 and nothing moves.
            if (zones && zones[i] == kUnrankedZone) continue;
            if (best < 0 || KeyOf(key, i) < KeyOf(key, order[size_t(best)])) best = q;
        }
        if (best >= 0 && best != p) std::swap(order[size_t(p)], order[size_t(best)]);
    }
    return order;
}

void FillShardEntries(CScrollChoiceGump* list, const std::vector<int>& order) {
    if (!list) return;
    list->ClearEntries();
    for (int i : order) {
        if (i < 0 || i >= CApp::numShards || !CApp::shardInfo.ids) continue;
        const uint16_t id = CApp::shardInfo.ids[i];
        const char* name = CApp::shardInfo.names ? CApp::shardInfo.names[i] : nullptr;
        // For example, id 0xFE with a name becomes entry 2 in hue 995.
        if (!name) list->AddEntry(id, "Unknown Server", 0);
        else if (id & 0x80) list->AddEntry(256 - (id & 0xFF), name, 995);
        else list->AddEntry(id, name, 0);
    }
}

void SortShardsByTimeZone(CScrollChoiceGump* list) { SortBy(list, ShardSortKey::TimeZone); }
void SortShardsByLoad(CScrollChoiceGump* list) { SortBy(list, ShardSortKey::Load); }
void SortShardsByPing(CScrollChoiceGump* list) {
    // The probe must come first, because the sort reads the scores.
    PingServerList();
    SortBy(list, ShardSortKey::Ping);
}
