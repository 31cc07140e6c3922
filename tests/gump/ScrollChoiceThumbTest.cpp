// The scroll choice list with a target field: its thumb and arrows scroll the rows, the thumb
// never shows past the last entry, and a held press chooses into the field at the next mouse tick.
// Its track pieces and sort markers land where their heights put them, and it keeps the click
// sequence of the input fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CApp.h"
#include "core/Globals.h"
#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "gump/CScrollChoiceGump.h"
#include "gump/CThumbGump.h"
#include "render/FontManager.h"
#include "support/MemoryGumpArt.h"
#include "tools/datagen/lib/FontWriter.h"

namespace {

struct Owner : CGump {
    Owner() : CGump(0, 0, nullptr, nullptr, 1, 300, 300) {}
    void OnChildChanged(CGump* c) override { changed.push_back(c); }
    void OnChoiceClosed(CGump*) override { ++closed; }
    std::vector<CGump*> changed;
    int closed = 0;
};

class ScrollChoice : public ::testing::Test {
protected:
    testsupport::MemoryGumpArt art;
    void SetUp() override {
        screenWidth = 640;
        screenHeight = 480;
        CGumpManager::startup();
        for (int a = 250; a <= 253; ++a) art.Solid(a, 16, 16, 0x0100);
        art.Solid(254, 14, 14, 0x0200);
        owner = new Owner;
        CGumpManager::AddGump(owner, nullptr);
        field = new CInputControlGump(0, 0, owner, 100, 20, kInputChoice, 40, 1, 0, 0, 0, 0);
        CGumpManager::AddGump(field, owner);
        // 200 x 150: the track ends at 130, so the thumb runs from 22 to 130 - 14 = 116.
        list = new CScrollChoiceGump(owner, 3500, 10, 10, 200, 150, field, 0, 0);
        list->AddEntry(4, "four", 0);
        list->AddEntry(5, "five", 0);
        list->AddEntry(6, "six", 0);
        CGumpManager::AddGump(list, nullptr);
    }
    void TearDown() override { CGumpManager::shutdown(); }
    Owner* owner = nullptr;
    CInputControlGump* field = nullptr;
    CScrollChoiceGump* list = nullptr;
};

TEST_F(ScrollChoice, TheThumbAndArrowsScrollButNeverPastTheLastEntry) {
    ASSERT_NE(list->thumb, nullptr);
    EXPECT_EQ(list->thumb->x, 200 - 19 - 1);
    EXPECT_EQ(list->thumb->minY, 22);
    EXPECT_EQ(list->thumb->maxY, 116);
    list->OnThumbMove(94, 94, list->thumb);  // the end of the range: 3, kept at 2
    EXPECT_EQ(list->firstShown, 2);
    list->OnThumbMove(47, 94, list->thumb);  // 47 x 3 / 94 = 1
    EXPECT_EQ(list->firstShown, 1);
    list->ScrollDown();
    EXPECT_EQ(list->firstShown, 2);
    EXPECT_EQ(list->thumb->y, 22 + 2 * 95 / 3);  // 2 of 3
    list->ScrollDown();  // 2 of 3 entries: no further
    EXPECT_EQ(list->firstShown, 2);
    EXPECT_EQ(list->thumb->y, 85);
    list->ScrollUp();
    EXPECT_EQ(list->firstShown, 1);
    EXPECT_EQ(list->thumb->y, 22 + 95 / 3);
}

TEST_F(ScrollChoice, AHeldPressChoosesIntoTheFieldAtTheNextTick) {
    list->firstShown = 1;
    // Released before the next tick: nothing chosen.
    list->OnLButtonDown(30, 12);
    list->OnLButtonUp(30, 12);
    list->OnMouseTick();
    EXPECT_TRUE(owner->changed.empty());
    EXPECT_EQ(field->value, 0);

    list->OnLButtonDown(30, 12);  // the first row shown: entry 1
    list->OnMouseTick();          // the list deletes itself here
    EXPECT_EQ(field->value, 5);
    EXPECT_STREQ(field->text, "five");
    EXPECT_EQ(owner->changed, std::vector<CGump*>{field});
    EXPECT_EQ(owner->closed, 1);
}

// The track of a 200 x 150 list: x = 200 - 19 - 1 = 180, its foot at trackBottom 130. With an up
// arrow 16 high, a head 6 high, a foot 9 high and middle pieces 20 high: the head at rows 16..21;
// the foot at 130 - 9 + 1 = 122; middle pieces at 22, 42, ..., 122 (the last one starting on the
// foot's top row) and one more at 142, cut at 16 + 130 = 146.
TEST_F(ScrollChoice, TheTrackEndsWithOneMorePieceCutAtItsReach) {
    art.Solid(255, 16, 9, 0x0355);
    art.Solid(256, 16, 20, 0x0356);
    art.Solid(257, 16, 6, 0x0357);
    list->Redraw();
    const BMP* bmp = list->frames[0].pBMP;
    ASSERT_NE(bmp, nullptr);
    auto at = [&](int y) { return bmp->pixels()[size_t(y) * bmp->width + 183]; };
    EXPECT_EQ(at(15), 0);
    EXPECT_EQ(at(16), 0x0357);
    EXPECT_EQ(at(21), 0x0357);
    for (int y : {22, 121, 122, 125, 130, 141, 142, 145}) EXPECT_EQ(at(y), 0x0356) << y;
    for (int y : {146, 149}) EXPECT_EQ(at(y), 0) << y;
    // Left of the track: nothing of it.
    EXPECT_EQ(bmp->pixels()[size_t(130) * bmp->width + 179], 0);
}

namespace {
uint32_t gNow = 0;
int SixWide(int) { return 6; }
}  // namespace

// The sort markers of a shard list stand 10 rows below their row's top, inside the rows. Font 5
// is 20 high here (16 above the base line, 4 below), so rows start at 10, 30, ..., 170 in a
// 400 x 200 list (entry area 20..380 by 10..170).
TEST_F(ScrollChoice, SortMarkersStandTenRowsBelowTheirRowsTop) {
    std::vector<datagen::FontSlot> slots(25);
    slots[5] = datagen::MakeBlockFont(20, 4, 0x7FFF, SixWide);
    const std::vector<uint8_t> bytes = datagen::EncodeFontsMul(slots);
    ASSERT_EQ(FontManager::LoadFontsFromMemory(bytes.data(), bytes.size()), 1);
    for (int m = 0; m < 3; ++m) art.Solid(2360 + m, 10, 10, uint16_t(0x1360 + m));
    auto* shards = new CScrollChoiceGump(owner, 3500, 0, 0, 400, 200, nullptr, 0, 0);
    CGumpManager::AddGump(shards, nullptr);
    for (int i = 0; i < 10; ++i) shards->AddEntry(100 + i, "", 0);  // no names over the markers
    // The markers belong to the shard list; its closing (a main menu, a connection) is not wanted
    // here, so the mode is set for the drawing only.
    shards->shardListMode = 1;
    shards->sortMarkIds[0] = 100;  // row 0, top 10: rows 20..29 at x 26
    shards->sortMarkIds[1] = 107;  // row 7, top 150: rows 160..169 at x 40
    shards->sortMarkIds[2] = 108;  // row 8, top 170: 180.. lies below the rows, cut away
    shards->Redraw();
    shards->shardListMode = 0;
    const BMP* bmp = shards->frames[0].pBMP;
    ASSERT_NE(bmp, nullptr);
    auto at = [&](int x, int y) { return bmp->pixels()[size_t(y) * bmp->width + x]; };
    EXPECT_EQ(at(30, 15), 0);
    EXPECT_EQ(at(26, 20), 0x1360);
    EXPECT_EQ(at(35, 29), 0x1360);
    EXPECT_EQ(at(30, 30), 0);
    EXPECT_EQ(at(44, 155), 0);
    EXPECT_EQ(at(40, 160), 0x1361);
    EXPECT_EQ(at(49, 169), 0x1361);
    for (int y : {170, 175, 179, 180, 185, 189}) EXPECT_EQ(at(58, y), 0) << y;
    delete shards;
    FontManager::clearFonts();
}

// The click sequence of the input fields: a press notes its tick, a second press within the
// double-click time (500 ms here) makes it a double, a release ends it; a press held past the
// time is marked so that its release ends the sequence. Pressed on the frame, outside the rows,
// so that the mouse ticks choose nothing and the list stays.
TEST_F(ScrollChoice, APressRunsTheClickSequenceOfTheFields) {
    CApp::tickSource = [] { return gNow; };
    gNow = 7000;
    list->OnLButtonDown(5, 5);
    EXPECT_EQ(list->click.clickState, 1);
    EXPECT_EQ(list->click.firstClickTick, 7000u);
    EXPECT_EQ(list->click.buttonDown, 1);
    list->OnLButtonUp(5, 5);
    EXPECT_EQ(list->click.clickState, 1) << "one click waits for a second";
    gNow = 7400;
    list->OnMouseTick();
    EXPECT_EQ(list->click.clickState, 1);
    list->OnLButtonDown(5, 5);
    EXPECT_EQ(list->click.clickState, 2);
    EXPECT_EQ(list->click.firstClickTick, 7000u);
    list->OnLButtonUp(5, 5);
    EXPECT_EQ(list->click.clickState, 0);
    EXPECT_EQ(list->click.buttonDown, 0);

    gNow = 9000;
    list->OnLButtonDown(5, 5);
    gNow = 9500;  // exactly the double-click time: still waiting
    list->OnMouseTick();
    EXPECT_EQ(list->click.clickState, 1);
    EXPECT_EQ(list->click.heldPastDoubleClick, 0);
    gNow = 9501;
    list->OnMouseTick();
    EXPECT_EQ(list->click.clickState, 0);
    EXPECT_EQ(list->click.heldPastDoubleClick, 1);
    list->OnLButtonUp(5, 5);
    EXPECT_EQ(list->click.heldPastDoubleClick, 0);
    EXPECT_EQ(list->click.clickState, 0);
    EXPECT_TRUE(owner->changed.empty()) << "nothing chosen off the rows";
    CApp::tickSource = nullptr;
}

}  // namespace
