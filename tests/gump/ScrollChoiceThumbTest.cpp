// The scroll choice list with a target field: its thumb and arrows scroll the rows, the thumb
// never shows past the last entry, and a held press chooses into the field at the next mouse tick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Globals.h"
#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "gump/CScrollChoiceGump.h"
#include "gump/CThumbGump.h"
#include "support/MemoryGumpArt.h"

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

}  // namespace
