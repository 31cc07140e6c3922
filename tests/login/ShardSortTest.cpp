// The shard list's three orders over the shard table, and the ping sort running the probe.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "core/CApp.h"
#include "gump/CScrollChoiceGump.h"
#include "login/ShardSort.h"
#include "net/PingServerList.h"
#include "platform/Sockets.h"

namespace {

struct Shard {
    uint16_t id;
    const char* name;
    int8_t zone;
    uint8_t distance, load;
    uint16_t ping;
};

void Fill(const std::vector<Shard>& shards) {
    CApp::AllocShardList(int(shards.size()));
    for (size_t i = 0; i < shards.size(); ++i) {
        const Shard& s = shards[i];
        CApp::shardInfo.ids[i] = s.id;
        if (s.name) {
            CApp::shardInfo.names[i] = new char[std::strlen(s.name) + 1];
            std::strcpy(CApp::shardInfo.names[i], s.name);
        }
        CApp::shardInfo.timeZones[i] = s.zone;
        CApp::shardInfo.timeZoneDistances[i] = s.distance;
        CApp::shardInfo.sortValues[i] = s.load;
        CApp::shardInfo.pingScores[i] = s.ping;
        CApp::shardAddrs[i] = nvplatform::kLoopbackAddress;
    }
}

std::vector<int> Ids(const CScrollChoiceGump& list) {
    std::vector<int> ids;
    for (const auto& e : list.entries) ids.push_back(e.id);
    return ids;
}

class ShardSort : public ::testing::Test {
protected:
    void TearDown() override { CApp::FreeShardList(); }
    CScrollChoiceGump list{nullptr, 3500, 150, 90, 400, 316, 0, 0, 0};
};

TEST_F(ShardSort, EachKeyOrdersItsWayAndMarksItsBest) {
    // id, name, zone, distance, load, ping
    Fill({{1, "Alpha", 1, 9, 40, 300},
          {2, "Beta", 50, 0, 0, 0},  // never ranked: last in every order
          {3, "Gamma", -5, 3, 40, 100},
          {4, "Delta", 10, 3, 10, 200},
          {0x85, "Old", 2, 1, 90, 150},  // greyed, listed as id 123
          {6, nullptr, 0, 8, 5, 900}});
    SortShardsByTimeZone(&list);
    EXPECT_EQ(Ids(list), (std::vector<int>{123, 3, 4, 6, 1, 2}));  // equal distances keep packet order
    SortShardsByLoad(&list);
    // The selection sort's swaps can reorder equal loads: Alpha went to the end at the first swap.
    EXPECT_EQ(Ids(list), (std::vector<int>{6, 4, 3, 1, 123, 2}));
    EXPECT_EQ(list.entries[0].text, "Unknown Server");
    EXPECT_EQ(list.entries[4].hue, 995);
    EXPECT_EQ(list.entries[4].text, "Old");
    // Each key's best keeps its marker after a later sort.
    EXPECT_EQ(list.sortMarkIds[0], 123);
    EXPECT_EQ(list.sortMarkIds[1], 6);
    EXPECT_EQ(list.sortMarkIds[2], -1);
    EXPECT_EQ(list.redraws, 3);  // built, then each sort
}

TEST_F(ShardSort, AllUnrankedLeavesThePacketOrder) {
    Fill({{5, "E", 50, 9, 9, 9}, {6, "F", 50, 1, 1, 1}, {7, "G", 50, 5, 5, 5}});
    for (ShardSortKey k : {ShardSortKey::TimeZone, ShardSortKey::Load, ShardSortKey::Ping})
        EXPECT_EQ(ShardSortOrder(k), (std::vector<int>{0, 1, 2}));
}

// A UDP echo on the loopback answering every probe datagram.
class Echo {
public:
    Echo() {
        auto& api = nvplatform::posixSockets();
        socket_ = api.bindUdp(nvplatform::kLoopbackAddress, 0);
        port = api.localPort(socket_);
        api.setNonBlocking(socket_, true);
        thread_ = std::thread([this, &api] {
            while (!stop_) {
                uint8_t b[64];
                uint32_t from = 0;
                uint16_t fromPort = 0;
                long n = api.recvFrom(socket_, b, sizeof b, &from, &fromPort);
                if (n > 0) api.sendTo(socket_, b, size_t(n), from, fromPort);
                else std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~Echo() {
        stop_ = true;
        thread_.join();
        nvplatform::posixSockets().close(socket_);
    }
    uint16_t port = 0;

private:
    int socket_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST_F(ShardSort, PingSortProbesFirstAndOrdersByTheScores) {
    Echo echo;
    ASSERT_NE(echo.port, 0);
    const PingPorts saved = pingPorts;
    pingPorts.shardPort = echo.port;
    pingPorts.localPort = 0;
    Fill({{1, "Alpha", 1, 9, 40, 0}, {2, "Beta", 2, 0, 0, 0}, {3, "Gamma", -5, 3, 40, 0}});
    SortShardsByPing(&list);
    pingPorts = saved;
    // Every pass answered: each score is below the 20 x 200 of a silent shard.
    std::vector<int> ids = Ids(list);
    ASSERT_EQ(ids.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(CApp::shardInfo.pingScores[i], 0);
        EXPECT_LT(CApp::shardInfo.pingScores[i], 20 * 200);
    }
    for (size_t k = 0; k + 1 < ids.size(); ++k)
        EXPECT_LE(CApp::shardInfo.pingScores[ids[k] - 1], CApp::shardInfo.pingScores[ids[k + 1] - 1]);
    EXPECT_EQ(list.sortMarkIds[2], ids[0]);
}

}  // namespace
