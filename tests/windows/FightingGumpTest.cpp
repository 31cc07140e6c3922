// The fighting-style window: its sliders follow the style-1 radio, one radio stays pressed,
// Apply sends the style and the slider values in the war-mode request and keeps them, Default
// only hides the sliders, a slider at its track end does not move further, OK closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CApp.h"
#include "core/Globals.h"
#include "core/NVReport.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CThumbGump.h"
#include "net/PacketManager.h"
#include "support/WindowFixture.h"
#include "windows/CFightingGump.h"

namespace {

class FightingGumpTest : public testsupport::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        art.Solid(2110, 290, 210, 0x1111);
        art.Solid(2131, 120, 24, 0x2222);
        art.Solid(2117, 8, 14, 0x3333);
        for (int id = 2111; id <= 2116; ++id) art.Solid(id, 60, 16, uint16_t(0x0100 + id));
        for (int id = 2119; id <= 2130; ++id) art.Solid(id, 56, 22, uint16_t(0x0200 + id));
        // As the server sent them: style 1, values 40 and 70 (kept in reverse).
        CApp::warModeBytes[2] = 1;
        CApp::warModeBytes[1] = 40;
        CApp::warModeBytes[0] = 70;
        window = new CFightingGump(50, 50);
        CGumpManager::AddGump(window, nullptr, 0);
    }
    void TearDown() override {
        WindowFixture::TearDown();
        CApp::warModeBytes[0] = CApp::warModeBytes[1] = 0;
        CApp::warModeBytes[2] = 4;
    }
    static void Click(CGump* button) {
        button->OnLButtonDown(1, 1);
        button->OnLButtonUp(1, 1);
    }
    CButtonGump* ButtonWithArt(int art) const {
        for (CGump* c = window->firstChild; c; c = c->next)
            if (c->IsButtonGump() && c->artId == art) return static_cast<CButtonGump*>(c);
        return nullptr;
    }
    CFightingGump* window = nullptr;
};

TEST_F(FightingGumpTest, TheOtherStyleHidesTheSlidersAndApplySendsStyleZeroWithTheirValues) {
    EXPECT_EQ(CGumpManager::fightingGump, window);
    EXPECT_EQ(window->styleOneRadio->curFrame, 1);
    EXPECT_TRUE(window->slider1->visible);
    EXPECT_EQ(CFightingGump::SliderValue(window->slider1), 40);
    EXPECT_EQ(CFightingGump::SliderValue(window->slider2), 70);

    Click(window->otherStyleRadio);
    EXPECT_EQ(window->otherStyleRadio->curFrame, 1);
    EXPECT_EQ(window->styleOneRadio->curFrame, 0);
    EXPECT_FALSE(window->slider1->visible);
    EXPECT_FALSE(window->slider2->visible);
    Click(window->otherStyleRadio);  // the pressed radio stays pressed
    EXPECT_EQ(window->otherStyleRadio->curFrame, 1);

    Click(ButtonWithArt(2122));  // Apply
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (std::vector<uint8_t>{0x72, 0, 0, 40, 70}));
    EXPECT_EQ(CApp::warModeBytes[2], 0);
    EXPECT_EQ(CApp::warModeBytes[1], 40);
    EXPECT_EQ(CApp::warModeBytes[0], 70);
    EXPECT_EQ(CGumpManager::fightingGump, window);

    Click(ButtonWithArt(2128));  // OK: sent again, then closed
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_EQ(CGumpManager::fightingGump, nullptr);
}

TEST_F(FightingGumpTest, DefaultHidesTheSlidersWithoutSendingAndArrowsStopAtTheTrackEnds) {
    const int start = window->slider1->x;
    window->Slider1Right();
    EXPECT_EQ(window->slider1->x, start + 1);
    window->slider1->x = window->slider1->maxX;
    window->Slider1Right();
    EXPECT_EQ(window->slider1->x, window->slider1->maxX);
    EXPECT_EQ(CFightingGump::SliderValue(window->slider1), 100);
    window->slider2->x = window->slider2->minX;
    window->Slider2Left();
    EXPECT_EQ(window->slider2->x, window->slider2->minX);

    Click(ButtonWithArt(2125));  // Default
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(window->otherStyleRadio->curFrame, 1);
    EXPECT_EQ(window->styleOneRadio->curFrame, 0);
    EXPECT_FALSE(window->slider1->visible);
    // A hidden slider's arrows do nothing.
    const int hidden = window->slider2->x;
    window->Slider2Right();
    EXPECT_EQ(window->slider2->x, hidden);
}

}  // namespace
