/*
 * NetTest runs the connection code on scripted sockets and routes all 256 packet ids to one
 * recorder, so a test reads from static members what was dispatched and how often each loss hook
 * ran. Those statics outlive a test, so SetUp clears them before use. TearDown takes the hooks,
 * sockets, report sink and settings path off again. A derived fixture calls the base SetUp first
 * and the base TearDown last.
 */
#pragma once
// Shared set-up of the connection tests: a private Settings file, captured reports, a routing
// table that records every dispatched packet, and counting hooks for the loss path.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/NVReport.h"
#include "net/CClientSock.h"
#include "net/PacketDispatch.h"
#include "net/ProtocolConstants.h"
#include "platform/Settings.h"
#include "support/ScriptedSockets.h"

namespace nvtest {

struct NetRecord {
    static inline std::vector<std::vector<uint8_t>> packets;
    static inline int lossCalls = 0, reconnects = 0, draws = 0, sleeps = 0;
    static inline int reconnectOnLoss = 1, inGame = 0;
    // The bytes are copied, so a record stays readable after the caller reuses its buffer.
    static void Record(uint8_t* p, int length) { packets.emplace_back(p, p + length); }
};

class NetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time out of each
        // other's folder.
        dir = std::filesystem::temp_directory_path() /
              ("nvnet-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        nvplatform::Settings::setPathForTests((dir / "settings.ini").string());
        ReloadProtocolConstants();
        NVReport::setSink([this](NVReportLevel l, const std::string& t) {
            if (l == NVREPORT_ERROR || l == NVREPORT_WARNING) problems.push_back(t);
        });
        // Throwing the exit code as an int leaves the calling code at the point of exit without
        // ending the test process; a test that expects the exit catches the int.
        NVReport::setExitHook([](int code) { throw code; });
        PacketDispatch::Reset();
        for (int id = 0; id < 256; ++id) PacketDispatch::Register(static_cast<uint8_t>(id), NetRecord::Record);
        NetRecord::packets.clear();
        NetRecord::lossCalls = NetRecord::reconnects = NetRecord::draws = NetRecord::sleeps = 0;
        NetRecord::reconnectOnLoss = 1;
        NetRecord::inGame = 0;
        ResetConnectionLossHooks();
        ConnectionLossHooks& h = connectionLossHooks();
        h.showLost = [] { ++NetRecord::lossCalls; };
        h.reconnect = [] { ++NetRecord::reconnects; };
        h.drawFrame = [] { ++NetRecord::draws; };
        h.sleepMs = [](uint32_t) { ++NetRecord::sleeps; };
        h.reconnectOnLoss = [] { return NetRecord::reconnectOnLoss; };
        h.inGame = [] { return NetRecord::inGame; };
        nvplatform::setSocketsForTests(&fake);
        connectionSeed = 0;
    }
    void TearDown() override {
        // The connections go while the test's sockets and hooks are still installed, so whatever
        // their destructors do still meets those.
        delete pClientSock;
        pClientSock = nullptr;
        delete retiredLoginSock;
        retiredLoginSock = nullptr;
        connectionSeed = 0;
        nvplatform::setSocketsForTests(nullptr);
        ResetConnectionLossHooks();
        PacketDispatch::Reset();
        NVReport::setSink(nullptr);
        NVReport::setExitHook(nullptr);
        nvplatform::Settings::setPathForTests("");
        ReloadProtocolConstants();
        std::error_code ec;
        // With an error code passed in, a folder that cannot be removed does not throw out of
        // TearDown.
        std::filesystem::remove_all(dir, ec);
    }

    std::filesystem::path dir;
    std::vector<std::string> problems;
    ScriptedSockets fake;
};

// NetTest with one connection object made fresh for each test.
class NetSockTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        sock = std::make_unique<CClientSock>();
    }
    void TearDown() override {
        sock.reset();
        NetTest::TearDown();
    }
    std::unique_ptr<CClientSock> sock;
};

} // namespace nvtest
