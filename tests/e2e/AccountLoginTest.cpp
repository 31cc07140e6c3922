// End to end: the account login goes from CApp::VerifyAccount through the game connection and
// its login scrambler over 127.0.0.1 to the test shard, which unscrambles it and reads it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "core/CApp.h"
#include "net/CClientSock.h"
#include "tools/testshard/lib/LoginPackets.h"
#include "tools/testshard/lib/TestShard.h"

namespace {

TEST(AccountLoginE2E, VerifyAccountDeliversTheAccountLogin) {
    testshard::TestShard shard;
    ASSERT_TRUE(shard.Start());

    connectionSeed = 0;
    auto* sock = new CClientSock();
    pClientSock = sock;
    ASSERT_EQ(sock->Connect(0x7F000001u, shard.LoginPort()), 1);

    std::strcpy(CApp::acctID, "tester");
    // stray bytes after the password must not reach the wire
    std::memset(CApp::acctPassword, 0x7E, sizeof CApp::acctPassword);
    std::strcpy(CApp::acctPassword, "open sesame");
    CApp::nextLoginKey = 0x5A;
    CApp::VerifyAccount(CApp::acctID, CApp::acctPassword, CApp::nextLoginKey);

    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    testshard::ShardRecord seen;
    while (std::chrono::steady_clock::now() < until) {
        if (pClientSock) pClientSock->Flush();
        shard.Step(5);
        seen = shard.Record();
        if (!seen.loginPackets.empty()) break;
    }
    ASSERT_FALSE(seen.loginPackets.empty());
    ASSERT_EQ(seen.loginSeeds.size(), 1u);
    EXPECT_EQ(seen.loginSeeds[0], connectionSeed);

    const std::vector<uint8_t>& packet = seen.loginPackets[0];
    auto login = testshard::DecodeAccountLogin(packet.data(), packet.size());
    ASSERT_TRUE(login);
    EXPECT_EQ(login->account, "tester");
    EXPECT_EQ(login->password, "open sesame");
    EXPECT_EQ(login->loginKey, 0x5A);
    for (size_t i = 31 + 11; i < 61; ++i) EXPECT_EQ(packet[i], 0) << "password field byte " << i;

    delete sock;
    pClientSock = nullptr;
    connectionSeed = 0;
    shard.Stop();
}

}  // namespace
