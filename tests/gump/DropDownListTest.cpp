// The drop-down list: items are added and the box grows and stays on the screen; opened, it
// follows the pointer and a press chooses the item under it into the field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Globals.h"
#include "gump/CDropDownListGump.h"
#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "gump/MouseManager.h"
#include "support/GumpInputFixture.h"

namespace {

class DropDownList : public nvtest::ChoiceFieldTest {
protected:
    CDropDownListGump* Box(int x, int y, int maxVisible) {
        auto* b = new CDropDownListGump(x, y, 3000, 100, 0, 0, 1, 0, maxVisible);
        b->target = field;
        return b;
    }
};

TEST_F(DropDownList, ItemsGrowTheBoxWhichStaysOnTheScreen) {
    CDropDownListGump* b = Box(50, 470, 0);
    b->AddItem(1, "one");
    EXPECT_EQ(b->height, 14);
    EXPECT_EQ(b->y, 480 - 14);
    b->AddItem(2, "two");
    b->AddItem(3, "three");
    EXPECT_EQ(b->height, 42);
    EXPECT_EQ(b->y, 438);
    const std::string forty(40, 'x');
    b->AddItem(4, forty.c_str());
    EXPECT_EQ(std::string(b->itemTexts[3]), forty);
    for (int i = 4; i < 100; ++i) b->AddItem(i + 1, "more");
    EXPECT_EQ(b->itemCount, 100);
    b->AddItem(101, "past the end");
    EXPECT_EQ(b->itemCount, 100);
    EXPECT_EQ(b->y, 0);  // never above the top
    delete b;

    // A scrolling box keeps its foot at 460 and stops growing past its visible rows.
    CDropDownListGump* s = Box(50, 450, 2);
    s->AddItem(1, "one");
    EXPECT_EQ(s->y, 446);
    s->AddItem(2, "two");
    EXPECT_EQ(s->y, 432);
    s->AddItem(3, "three");
    EXPECT_EQ(s->height, 28);
    EXPECT_EQ(s->y, 432);
    delete s;
}

TEST_F(DropDownList, APressChoosesTheItemTheOpenBoxFollowed) {
    CDropDownListGump* b = Box(200, 100, 0);
    b->AddItem(7, "seven");
    b->AddItem(8, "eight");
    b->AddItem(9, "nine");
    EXPECT_EQ(b->visible, 0);
    CGumpManager::AddGump(b, owner);
    b->Open();
    EXPECT_EQ(MouseManager::pCapture, b);
    Tick(210, 100 + 14 + 3);  // the second row
    EXPECT_EQ(b->hoverIndex, 1);
    Tick(600, 400);  // off the box
    EXPECT_EQ(b->hoverIndex, -1);
    Tick(210, 100 + 28 + 2);
    EXPECT_EQ(b->hoverIndex, 2);
    MouseManager::OnLButtonDown(210, 130);  // deletes the box
    EXPECT_EQ(field->value, 9);
    EXPECT_STREQ(field->text, "nine");
    EXPECT_EQ(owner->changed, std::vector<CGump*>{field});
    EXPECT_EQ(MouseManager::pCapture, nullptr);
    MouseManager::OnLButtonUp(210, 130);

    // The item the field already holds: nothing changes, nobody is told, the box still closes.
    CDropDownListGump* again = Box(200, 100, 0);
    again->AddItem(9, "nine again");
    CGumpManager::AddGump(again, owner);
    again->Open();
    Tick(210, 103);
    MouseManager::OnLButtonDown(210, 103);
    EXPECT_STREQ(field->text, "nine");
    EXPECT_EQ(owner->changed.size(), 1u);
    EXPECT_EQ(MouseManager::pCapture, nullptr);
    int boxes = 0;
    for (CGump* g = owner->firstChild; g; g = g->next) boxes += dynamic_cast<CDropDownListGump*>(g) != nullptr;
    EXPECT_EQ(boxes, 0);
}

}  // namespace
