#pragma once
// A window under test without the program: a 640 x 480 screen, the gump manager started, gump
// art from memory, the report log quiet and every packet sent kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/NVReport.h"
#include "gump/CGumpManager.h"
#include "net/PacketManager.h"
#include "support/MemoryGumpArt.h"

namespace testsupport {

class WindowFixture : public ::testing::Test {
protected:
    MemoryGumpArt art;
    std::vector<std::vector<uint8_t>> sent;

    void SetUp() override {
        NVReport::setSink([](NVReportLevel, const std::string&) {});
        screenWidth = 640;
        screenHeight = 480;
        CGumpManager::startup();
        PacketManager::setSendHook([this](const uint8_t* p, size_t n) { sent.emplace_back(p, p + n); });
    }
    void TearDown() override {
        PacketManager::setSendHook(nullptr);
        CGumpManager::shutdown();
        NVReport::setSink(nullptr);
    }
};

}  // namespace testsupport
