#pragma once
// Gumps driven by mouse events through the mouse manager, without the program: a 640 x 480
// screen with no gump offset, the gump and mouse managers started for each test and shut down
// after it, gump art in memory. The chat family's tests add the block font as the chat font.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/CApp.h"
#include "core/Globals.h"
#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "gump/MouseManager.h"
#include "render/UnicodeFont.h"
#include "support/BlockUnicodeFont.h"
#include "support/MemoryGumpArt.h"

namespace nvtest {

class GumpInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        screenWidth = 640;
        screenHeight = 480;
        gumpOffsetX = gumpOffsetY = 0;
        CGumpManager::startup();
        MouseManager::startup();
    }
    void TearDown() override {
        MouseManager::shutdown();
        CGumpManager::shutdown();
    }
    // The pointer moved to (x, y) and the mouse manager's pass run.
    static void Tick(int x, int y) {
        MouseManager::OnMouseMove(x, y);
        MouseManager::Update();
    }
    // A move there, then a press and release with nothing between.
    static void Click(int x, int y) {
        Tick(x, y);
        MouseManager::OnLButtonDown(x, y);
        MouseManager::OnLButtonUp(x, y);
    }
    testsupport::MemoryGumpArt art;
};

// With the block font (support/BlockUnicodeFont.h) in the chat font's slot 2 and a chat blank of
// 6 pixels, 5-5-5 pixels.
class ChatFamilyTest : public GumpInputTest {
protected:
    void SetUp() override {
        GumpInputTest::SetUp();
        CApp::use565 = 0;
        CApp::chatFontNumber = 2;
        CApp::chatSpaceWidth = 6;
        font = testsupport::BlockFontBytes();
        UnicodeSetFontData(2, font.data(), int32_t(font.size()));
    }
    void TearDown() override {
        GumpInputTest::TearDown();
        UnicodeSetFontData(2, nullptr, 0);
    }
    std::vector<uint8_t> font;
};

// A window as large as the screen that records the changes its children tell and the choice
// lists that closed, with a choice field (10, 10, 100 x 20) in it: the lists' target.
struct ChoiceOwner : CGump {
    ChoiceOwner() : CGump(0, 0, nullptr, nullptr, 1, 640, 480) {}
    bool UsesColorKey() const override { return false; }
    void OnChildChanged(CGump* c) override { changed.push_back(c); }
    void OnChoiceClosed(CGump* c) override { closed.push_back(c); }
    std::vector<CGump*> changed, closed;
};

class ChoiceFieldTest : public GumpInputTest {
protected:
    void SetUp() override {
        GumpInputTest::SetUp();
        owner = new ChoiceOwner;
        CGumpManager::AddGump(owner, nullptr);
        field = new CInputControlGump(10, 10, owner, 100, 20, kInputChoice, 40, 1, 0, 0, 0, 0);
        CGumpManager::AddGump(field, owner);
    }
    ChoiceOwner* owner = nullptr;
    CInputControlGump* field = nullptr;
};

} // namespace nvtest
