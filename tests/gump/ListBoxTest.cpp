// The paper-scroll list box and the panel choice: the box's size from its art, growing with its
// items and held on the screen; the pointer followed row by row with the row's band of the scroll
// painted again; the release choosing into the field; a scrolling box scrolled by holding the
// pointer above or below it. The panel lights up as a whole and a press chooses without closing.
#include <gtest/gtest.h>

#include <vector>

#include "core/Globals.h"
#include "gump/CDropDownListGump.h"
#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "gump/CPanelChoiceGump.h"
#include "gump/MouseManager.h"
#include "support/GumpInputFixture.h"

namespace {

// The scroll: top 100 (120 x 20), middle pieces 101, 102, 103 (100 x 10 each, three colours),
// foot 104 (120 x 16); the highlight bar 5109 (100 x 14); the arrows 2435 and 2437 (8 x 6).
constexpr uint16_t kTop = 0x1111, kMid1 = 0x0101, kMid2 = 0x0202, kMid3 = 0x0303, kFoot = 0x2222, kBar = 0x7C00,
                   kUp = 0x03E0, kDown = 0x001F;

class ListBox : public nvtest::ChoiceFieldTest {
protected:
    void SetUp() override {
        ChoiceFieldTest::SetUp();
        art.Solid(100, 120, 20, kTop);
        art.Solid(101, 100, 10, kMid1);
        art.Solid(102, 100, 10, kMid2);
        art.Solid(103, 100, 10, kMid3);
        art.Solid(104, 120, 16, kFoot);
        art.Solid(5109, 100, 14, kBar);
        art.Solid(2435, 8, 6, kUp);
        art.Solid(2437, 8, 6, kDown);
    }
    CListBoxControlGump* Box(int x, int y, int maxVisible, int items) {
        auto* b = new CListBoxControlGump(x, y, 100, 0, 0, 1, 0, maxVisible);
        b->target = field;
        for (int i = 0; i < items; ++i) b->AddItem(10 + i, "item");
        CGumpManager::AddGump(b, nullptr);
        return b;
    }
    static uint16_t At(CListBoxControlGump* b, int x, int y) {
        const BMP* bmp = b->frames[0].pBMP;
        return bmp->pixels()[size_t(y) * bmp->width + x];
    }
};

TEST_F(ListBox, SizeComesFromTheScrollAndGrowsWithItemsOnTheScreen) {
    auto* b = new CListBoxControlGump(200, 440, 100, 7, 7, 1, 0, 0);
    EXPECT_EQ(b->width, 120);
    EXPECT_EQ(b->height, 36);  // top 20 + foot 16
    EXPECT_FALSE(b->visible);
    b->AddItem(1, "one");
    EXPECT_EQ(b->height, 50);
    EXPECT_EQ(b->y, 430);  // 440 + 50 > 480
    b->AddItem(2, "two");
    EXPECT_EQ(b->y, 416);
    delete b;

    // A scrolling box stops growing past its visible rows and keeps its foot at 460.
    auto* s = new CListBoxControlGump(200, 440, 100, 7, 7, 1, 0, 2);
    for (int i = 0; i < 5; ++i) s->AddItem(i, "row");
    EXPECT_EQ(s->height, 64);
    EXPECT_EQ(s->y, 396);
    delete s;
}

TEST_F(ListBox, PaintsTheScrollAndFollowsThePointerRowByRow) {
    CListBoxControlGump* b = Box(200, 100, 0, 3);  // 120 x 78, rows 20..61
    b->Open();
    ASSERT_EQ(MouseManager::pCapture, b);
    // The middle pieces start a pixel over the top piece's foot: 101 at 19, 102 at 29, 103 at 39,
    // 101 again at 49; the foot at 61 (the scroll's height less 16, less 1).
    EXPECT_EQ(At(b, 10, 5), kTop);
    EXPECT_EQ(At(b, 10, 25), kMid1);
    EXPECT_EQ(At(b, 10, 34), kMid2);
    EXPECT_EQ(At(b, 10, 45), kMid3);
    EXPECT_EQ(At(b, 10, 55), kMid1);
    EXPECT_EQ(At(b, 10, 70), kFoot);
    EXPECT_EQ(At(b, 5, 34), 0) << "the middle pieces stand 10 pixels in: (120 - 100) / 2";

    b->OnDrag(30, 37);  // row 1: 20 + 14 .. 47
    EXPECT_EQ(b->hoverIndex, 1);
    EXPECT_EQ(At(b, 10, 34), kBar);
    EXPECT_EQ(At(b, 10, 47), kBar);
    EXPECT_EQ(At(b, 10, 48), kMid3);
    b->OnDrag(30, 50);  // row 2
    EXPECT_EQ(b->hoverIndex, 2);
    EXPECT_EQ(At(b, 10, 34), kMid2) << "the left row's band is the scroll again";
    EXPECT_EQ(At(b, 10, 45), kMid3);
    EXPECT_EQ(At(b, 10, 50), kBar);
    b->OnDrag(30, 10);  // over the top piece: no row
    EXPECT_EQ(b->hoverIndex, -1);
    EXPECT_EQ(At(b, 10, 50), kMid1);
}

TEST_F(ListBox, TheReleaseChoosesTheRowUnderThePointerAndCloses) {
    CListBoxControlGump* b = Box(200, 100, 0, 3);
    b->Open();
    b->OnDrag(30, 25);
    // Released on row 2 without a tick there: the release point counts.
    MouseManager::OnMouseMove(230, 150);
    MouseManager::OnLButtonUp(230, 150);
    EXPECT_EQ(field->value, 12);
    EXPECT_STREQ(field->text, "item");
    ASSERT_EQ(owner->changed.size(), 1u);
    EXPECT_EQ(owner->changed[0], field);
    EXPECT_EQ(MouseManager::pCapture, nullptr);
    EXPECT_EQ(CGumpManager::firstGump, owner) << "the box closed";

    // Released off the rows: nothing chosen, the box still closes.
    CListBoxControlGump* c = Box(200, 100, 0, 3);
    c->Open();
    MouseManager::OnLButtonUp(500, 400);
    EXPECT_EQ(field->value, 12);
    EXPECT_EQ(owner->changed.size(), 1u);
    EXPECT_EQ(CGumpManager::firstGump, owner);
}

TEST_F(ListBox, HoldingThePointerAboveOrBelowScrollsByARowATick) {
    CListBoxControlGump* b = Box(200, 100, 2, 5);  // 120 x 64 at 200, 100; rows 20..47
    b->Open();
    EXPECT_EQ(At(b, 100, 20), kMid1) << "no up arrow at the first row";
    EXPECT_EQ(At(b, 100, 42), kDown) << "down arrow at 64 - 16 - 6";
    auto tick = [](int x, int y) {
        MouseManager::OnMouseMove(x, y);
        MouseManager::Update();
    };
    for (int i = 0; i < 5; ++i) tick(250, 300);  // below the box
    EXPECT_EQ(b->firstShown, 3) << "until the last two rows show";
    EXPECT_EQ(At(b, 100, 20), kUp);
    EXPECT_EQ(At(b, 100, 42), kMid3) << "no down arrow at the end";
    tick(250, 120);  // inside: no scrolling
    EXPECT_EQ(b->firstShown, 3);
    EXPECT_EQ(b->hoverIndex, 3);  // row 0 of the view
    tick(250, 50);  // above
    tick(250, 50);
    EXPECT_EQ(b->firstShown, 1);
    for (int i = 0; i < 3; ++i) tick(250, 50);
    EXPECT_EQ(b->firstShown, 0);
    MouseManager::OnLButtonUp(250, 50);
}

TEST_F(ListBox, APanelLightsUpAsAWholeAndAPressChoosesWithoutClosing) {
    // No fonts loaded: rows measure 14 pixels.
    auto* panel = new CPanelChoiceGump(300, 200, 100, 60, owner, field, 0, 0);
    CGumpManager::AddGump(panel, nullptr);
    panel->AddEntry(7, "red", 0);
    panel->AddEntry(8, "green", 0);
    panel->AddEntry(9, "blue", 0);
    MouseManager::OnMouseMove(320, 220);  // row 1
    MouseManager::Update();
    EXPECT_EQ(panel->panelHovered, 1);
    EXPECT_EQ(panel->hoverIndex, 1);
    MouseManager::OnLButtonDown(320, 220);
    ASSERT_EQ(owner->changed.size(), 1u);
    EXPECT_EQ(owner->changed[0], panel) << "the press itself is told";
    MouseManager::Update();  // the tick after the press chooses
    EXPECT_EQ(field->value, 8);
    EXPECT_STREQ(field->text, "green");
    ASSERT_EQ(owner->changed.size(), 3u);
    EXPECT_EQ(owner->changed[1], field);
    EXPECT_EQ(owner->changed[2], panel);
    MouseManager::Update();
    EXPECT_EQ(owner->changed.size(), 3u) << "one choice a press";
    MouseManager::OnLButtonUp(320, 220);
    EXPECT_EQ(MouseManager::pCapture, nullptr);
    EXPECT_TRUE(panel->IsGameAreaRelative());
    EXPECT_FALSE(panel->IsClosedByCloseAll());

    MouseManager::OnMouseMove(600, 450);
    MouseManager::Update();
    EXPECT_EQ(panel->panelHovered, 0);
    EXPECT_EQ(panel->hoverIndex, -1);
    delete panel;
    ASSERT_EQ(owner->closed.size(), 1u) << "a panel with a target tells its owner it closed";
}

} // namespace
