#pragma once
#include <vector>

class CScrollChoiceGump;

// The three orders of the shard list: by time-zone distance, by load and by the latency probe's
// score. Shards whose time-zone byte is 50 are never ranked and end up after the others.
enum class ShardSortKey { TimeZone = 0, Load = 1, Ping = 2 };

// A selection sort of 0..n-1 over CApp's shard table: at each place the first unmarked entry
// with the smallest key (a later one only when strictly smaller), so equal keys keep the
// packet's order.
std::vector<int> ShardSortOrder(ShardSortKey key);
// Empties the list and fills it in the order: an entry per shard with its id and name ("Unknown
// Server" without one); an id whose low byte is negative as a signed byte is shown greyed (hue
// 995) with the negated low byte as its id. Entries past the list's 100 are reported and left
// out.
void FillShardEntries(CScrollChoiceGump* list, const std::vector<int>& order);

// The sort buttons of the shard list: refill in the key's order, mark the best entry of that
// key and redraw. The ping sort first runs the latency probe (which blocks while it runs).
void SortShardsByTimeZone(CScrollChoiceGump* list);
void SortShardsByLoad(CScrollChoiceGump* list);
void SortShardsByPing(CScrollChoiceGump* list);
