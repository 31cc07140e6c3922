// The list, choice, slider and UTF-16 input controls in a test window of the running program,
// driven only by mouse and key events through the platform queue: a drop-down list opened by a
// press on its field, following the pointer row by row and chosen by a press; a colour panel
// that lights up as a whole; a slider group whose dragged thumb keeps the sum; number, boxed and
// empty UTF-16 fields typed in; a scroll list's held arrow stepping once a tick. Frames are
// checked on pixels and saved as PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/MemoryManager.h"
#include "gump/CDropDownListGump.h"
#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "gump/CPanelChoiceGump.h"
#include "gump/CScrollChoiceGump.h"
#include "gump/CButtonGump.h"
#include "gump/CSliderGroup.h"
#include "gump/CSliderGump.h"
#include "gump/CUnicodeInputControlGump.h"
#include "gump/MouseManager.h"
#include "render/UnicodeFont.h"
#include "support/FrameContrast.h"
#include "support/TestWindow.h"

namespace {
namespace usage = nvtest::usage;
using nvtest::InputStep;

constexpr uint16_t Rgb(int r, int g, int b) { return uint16_t(r << 10 | g << 5 | b); }
// The synthetic install's art: the slider thumb, the options window's field box.
constexpr uint16_t kThumbGold = Rgb(26, 21, 8), kPaper = Rgb(28, 27, 23);

bool Alive(const CGump* g) { return g && MemoryManager::isLive(g); }

TEST(ListAndInputControlsE2E, ADropDownListOpensOnAPressFollowsThePointerAndAPressChooses) {
    nvtest::TestWindow window;
    ASSERT_TRUE(window.Start());
    auto* field = window.Place(
        new CFramedInputControlGump(20, 20, window.Host(), 130, 26, kInputChoice, 40, 1, 902, 0, 1, 0));
    field->value = 0;
    CDropDownListGump* list = nullptr;
    const char* names[] = {"Short", "Long", "Braided", "Ponytail"};
    window.onNotice = [&](const nvtest::TestWindow::Notice& n) {
        if (n.what != "ListRequest" || n.child != field) return;
        int sx = 0, sy = 0;
        CGump::GumpToScreenCoords(field, &sx, &sy);
        list = new CDropDownListGump(sx, sy + field->height, 3000, 130, 0, 0, 1, 902, 0);
        list->target = field;
        for (int i = 0; i < 4; ++i) list->AddItem(10 + i, names[i]);
        CGumpManager::AddGump(list, nullptr);
        list->Open();
    };
    ASSERT_TRUE(window.ReadFrame());
    // The framed field on the nine-piece frame 3000: its rim one pixel in, its plain centre.
    const uint16_t rim = window.Pixel(field, 60, 1), centre = window.Pixel(field, 120, 12);
    EXPECT_NE(rim, window.Background());
    EXPECT_NE(rim, centre);

    window.Click(field, 60, 12);
    ASSERT_TRUE(Alive(list)) << "a press on the field opens the list";
    EXPECT_EQ(list->height, 4 * 14);
    EXPECT_EQ(MouseManager::pCapture, list) << "the release of that press leaves the list open, holding the mouse";
    window.MoveTo(nullptr, 500, 350);  // the pointer (and its picture) away from the list
    EXPECT_EQ(list->hoverIndex, -1);
    ASSERT_TRUE(window.ReadFrame());
    EXPECT_EQ(window.Pixel(list, 115, 1), rim) << "the list on the same frame";
    EXPECT_EQ(window.Pixel(list, 125, 7), centre);
    // The rows' texts, left of where the pointer will stand.
    const std::vector<uint16_t> rowsAway = window.Area(list, 0, 0, 100, 56);
    // Each in the windows' dark teal (hue 902), reading on the frame.
    for (int row = 0; row < 4; ++row) {
        int sx = 0, sy = 0;
        CGump::GumpToScreenCoords(list, &sx, &sy);
        EXPECT_GE(nvtest::InkContrast(window.Program(), sx + 2, sy + 14 * row, sx + 100, sy + 14 * row + 14), 4.5)
            << "row " << row;
    }

    // Row by row: the row under the pointer, and only it, in the hover hue.
    for (int row = 0; row < 4; ++row) {
        window.MoveTo(list, 110, row * 14 + 7);
        EXPECT_EQ(list->hoverIndex, row);
        ASSERT_TRUE(window.ReadFrame());
        // The lit row's middle differs; rows two or more away are as they were (a row's
        // letters may reach into its neighbours' bands).
        for (int other = 0; other < 4; ++other) {
            const auto now = window.Area(list, 0, other * 14 + 4, 100, other * 14 + 10);
            const std::vector<uint16_t> before(rowsAway.begin() + (other * 14 + 4) * 100,
                                               rowsAway.begin() + (other * 14 + 10) * 100);
            if (other == row) {
                EXPECT_NE(now, before) << "row " << row << " lit";
            } else if (std::abs(other - row) >= 2) {
                EXPECT_EQ(now, before) << "row " << other << " while " << row << " is lit";
            }
        }
        if (row == 2) {
            ASSERT_TRUE(window.SaveFrame("row2"));
        }
    }
    window.MoveTo(nullptr, 500, 350);
    ASSERT_TRUE(window.ReadFrame());
    EXPECT_EQ(window.Area(list, 0, 0, 100, 56), rowsAway) << "no row keeps its light once the pointer left";
    window.MoveTo(list, 40, 2 * 14 + 7);
    const auto fieldBefore = window.Area(field, 0, 0, 130, 26);
    window.Press();
    EXPECT_FALSE(Alive(list)) << "the press chose and closed the list";
    window.Release();
    EXPECT_EQ(field->value, 12);
    EXPECT_STREQ(field->text, "Braided");
    EXPECT_EQ(window.CountNotices("Changed", field), 1);
    EXPECT_EQ(MouseManager::pCapture, nullptr);
    ASSERT_TRUE(window.SaveFrame("chosen"));
    EXPECT_NE(window.Area(field, 0, 0, 130, 26), fieldBefore) << "the choice shows in the field";

    // The same item again: the list closes, the field's owner hears nothing.
    window.Click(field, 60, 12);
    ASSERT_TRUE(Alive(list));
    window.MoveTo(list, 40, 2 * 14 + 7);
    window.Press();
    window.Release();
    EXPECT_FALSE(Alive(list));
    EXPECT_EQ(window.CountNotices("Changed", field), 1);

    // A pointer that jumps far and presses in the same tick chooses where it pressed.
    window.Click(field, 60, 12);
    ASSERT_TRUE(Alive(list));
    int sx = 40, sy = 3 * 14 + 7;
    window.ToScreen(list, &sx, &sy);
    window.Program().Run({InputStep::Move(sx, sy), InputStep::Press(), InputStep::Release(), InputStep::Wait(1)});
    EXPECT_FALSE(Alive(list));
    EXPECT_STREQ(field->text, "Ponytail");
    EXPECT_EQ(field->value, 13);
    EXPECT_EQ(window.Stop(), 0);
}

TEST(ListAndInputControlsE2E, AColourPanelLightsUpAsAWholeAndAPressChoosesWhileItStays) {
    nvtest::TestWindow window;
    ASSERT_TRUE(window.Start());
    auto* shown = window.Place(new CInputControlGump(20, 140, window.Host(), 160, 24, kInputChoice, 40, 1, 902, 0, 0, 0));
    auto* panel = window.Place(new CPanelChoiceGump(20, 20, 140, 100, window.Host(), shown, 0, 0));
    const char* colours[] = {"Chestnut", "Auburn", "Ash", "Raven"};
    for (int i = 0; i < 4; ++i) panel->AddEntry(200 + i, colours[i], 0);
    panel->DrawRows();
    window.MoveTo(nullptr, 400, 300);
    ASSERT_TRUE(window.ReadFrame());
    const auto away = window.Area(panel, 0, 0, 140, 100);
    EXPECT_GT(window.CountOther(panel, 0, 0, 140, 100, window.Background()), 0) << "the names are drawn";

    // The pointer on the last row lights every row, the first one too.
    window.MoveTo(panel, 30, 3 * 14 + 6);
    EXPECT_EQ(panel->panelHovered, 1);
    ASSERT_TRUE(window.SaveFrame("lit"));
    EXPECT_NE(window.Area(panel, 0, 0, 140, 14), std::vector<uint16_t>(away.begin(), away.begin() + 14 * 140));

    // A press let go before the next tick chooses nothing; one held over a tick chooses.
    window.MoveTo(panel, 30, 1 * 14 + 6);
    window.Program().Run({InputStep::Press(), InputStep::Release(), InputStep::Wait(2)});
    EXPECT_EQ(shown->value, 0);
    EXPECT_EQ(window.CountNotices("Changed", panel), 1) << "only the press";
    window.Press();
    window.Wait(1);
    window.Release();
    EXPECT_EQ(shown->value, 201);
    EXPECT_STREQ(shown->text, "Auburn");
    EXPECT_TRUE(Alive(panel)) << "the panel stays";
    EXPECT_EQ(window.CountNotices("Changed", shown), 1);
    EXPECT_EQ(window.CountNotices("Changed", panel), 3) << "two presses and the choice";

    window.MoveTo(nullptr, 400, 300);
    EXPECT_EQ(panel->panelHovered, 0);
    ASSERT_TRUE(window.SaveFrame("left"));
    EXPECT_EQ(window.Area(panel, 0, 0, 140, 100), away) << "back to the normal hues";
    EXPECT_EQ(window.Stop(), 0);
}

struct GroupListener : CSliderListener {
    void OnSliderChanged(int32_t id) override { ids.push_back(id); }
    std::vector<int32_t> ids;
};

TEST(ListAndInputControlsE2E, ADraggedSliderMovesTheOthersToKeepTheGroupsSum) {
    nvtest::TestWindow window;
    ASSERT_TRUE(window.Start());
    GroupListener listener;
    CSliderGroup group(65, 65, 11, &listener, window.Host());
    CSliderGump* sliders[3] = {};
    const int start[3] = {25, 20, 20};
    for (int i = 0; i < 3; ++i) {
        auto* s = new CSliderGump();
        s->x = 40;
        s->y = 40 + 40 * i;
        s->sliderId = i + 1;
        s->minValue = 10;
        s->maxValue = 45;
        window.Place(s);
        group.Add(s);
        s->SetValue(start[i]);
        sliders[i] = s;
    }
    auto values = [&] { return std::vector<int>{sliders[0]->value, sliders[1]->value, sliders[2]->value}; };
    // The thumb stands at value x 96 / 45: 25 -> 53.
    ASSERT_EQ(sliders[0]->thumb->x, 53);
    ASSERT_TRUE(window.ReadFrame());
    EXPECT_EQ(window.Pixel(sliders[0]->thumb, 4, 7), kThumbGold);

    // One move of 16 pixels: x 69 gives 10 + 69 x 35 / 96 = 35; the excess 10 is split 5 and 5.
    window.Drag(sliders[0]->thumb, 4, 7, 20, 7, 1);
    EXPECT_EQ(sliders[0]->thumb->x, 69);
    EXPECT_EQ(values(), (std::vector<int>{35, 15, 15}));
    EXPECT_EQ(sliders[1]->thumb->x, 15 * 96 / 45);
    EXPECT_EQ(listener.ids.back(), 11);
    ASSERT_TRUE(window.SaveFrame("35-15-15"));
    // (The pointer's picture stands at the dragged thumb's middle: its left column is looked at.)
    EXPECT_EQ(window.Pixel(sliders[0], 69 + 1, 7), kThumbGold);
    EXPECT_NE(window.Pixel(sliders[0], 53 + 1, 7), kThumbGold) << "the thumb left its old place";
    EXPECT_EQ(window.Pixel(sliders[1], 32 + 4, 7), kThumbGold);

    // On to x 96: 45; the others fall to their minimum. Back to x 42: 25, and they take 20 each.
    window.Drag(sliders[0]->thumb, 4, 7, 31, 7, 1);
    EXPECT_EQ(values(), (std::vector<int>{45, 10, 10}));
    window.Drag(sliders[0]->thumb, 4, 7, 4 - 54, 7, 1);
    EXPECT_EQ(sliders[0]->thumb->x, 42);
    EXPECT_EQ(values(), (std::vector<int>{25, 20, 20}));

    // A drag in four moves of 4 pixels from x 42 rebalances at every move (worked by hand):
    // x 46 gives 26 -> 20, 19; x 50: 28 -> 19, 18; x 54: 29 -> 19, 17; x 58: 31 -> 18, 16.
    // The sum stays 65 at every step.
    int sx = sliders[0]->thumb->x + 4, sy = 7;
    window.ToScreen(sliders[0], &sx, &sy);
    window.Program().Run({InputStep::Move(sx, sy), InputStep::Wait(1), InputStep::Press(), InputStep::Wait(1)});
    const std::vector<std::vector<int>> path = {{26, 20, 19}, {28, 19, 18}, {29, 19, 17}, {31, 18, 16}};
    for (int step = 1; step <= 4; ++step) {
        window.Program().Run({InputStep::Move(sx + 4 * step, sy), InputStep::Wait(1)});
        EXPECT_EQ(values(), path[size_t(step - 1)]) << "step " << step;
        EXPECT_EQ(group.Sum(), 65);
    }
    window.Program().Run({InputStep::Release(), InputStep::Wait(1)});
    EXPECT_EQ(MouseManager::pCapture, nullptr);
    ASSERT_TRUE(window.SaveFrame("31-18-16"));
    for (auto* s : sliders) delete s;
    EXPECT_EQ(window.Stop(), 0);
}

std::vector<uint16_t> Units(const CUnicodeInputControlGump* f) {
    std::vector<uint16_t> v(f->text, f->text + f->TextLength());
    return v;
}

TEST(ListAndInputControlsE2E, UnicodeFieldsTakeNumbersStopAtTheirEdgeAndReportBackspaceOnEmpty) {
    nvtest::TestWindow window;
    ASSERT_TRUE(window.Start());
    // On the options window's field box (art 2443: paper with a dark rim); the empty field shows
    // the art alone.
    auto field = [&](int y, int mode, int maxLength) {
        auto* f = window.Place(new CUnicodeInputControlGump(20, y, window.Host(), 90, 24, mode, maxLength, 1, 902, 1, 0, 0));
        f->noArt = 0;
        f->artId = 2443;
        f->Redraw();
        return f;
    };
    auto* number = field(20, kInputNumber, 500);
    auto* boxed = field(60, kInputText, 100);
    boxed->fitToBox = 1;
    auto* empty = field(100, kInputText, 100);
    ASSERT_TRUE(window.ReadFrame());
    EXPECT_EQ(window.Pixel(empty, 10, 12), kPaper) << "the background art";
    window.Click(number, 10, 10);
    ASSERT_EQ(CGumpManager::focusGump, number);
    window.Type("12a3");
    EXPECT_EQ(number->value, 123);
    window.Type("9");  // 1239 > 500
    EXPECT_EQ(number->value, 123);
    EXPECT_EQ(window.CountNotices("Changed", number), 3);
    ASSERT_TRUE(window.SaveFrame("number"));
    EXPECT_NE(window.Area(number, 0, 0, 90, 24), window.Area(empty, 0, 0, 90, 24)) << "the digits are drawn";
    window.Key(usage::Backspace);
    EXPECT_EQ(number->value, 12);
    for (int i = 0; i < 3; ++i) window.Key(usage::Backspace);
    EXPECT_EQ(number->value, 0);
    EXPECT_EQ(window.CountNotices("Changed", number), 7) << "every Backspace is told, also on 0";

    // The boxed field takes characters while the text and the cursor stay short of 90 - 6.
    window.Click(boxed, 10, 10);
    ASSERT_EQ(CGumpManager::focusGump, boxed);
    window.Type("abcdefghijklmnopqrstuvwxyz");
    std::vector<uint16_t> withCursor = Units(boxed);
    ASSERT_GT(withCursor.size(), 0u);
    ASSERT_LT(withCursor.size(), 26u) << "a 90-pixel field cannot hold the alphabet";
    const uint16_t next = uint16_t('a' + withCursor.size());
    withCursor.push_back('_');
    withCursor.push_back(0);
    int w = 0, h = 0, base = 0;
    UnicodeCalcInfo(withCursor.data(), &w, &h, &base);
    EXPECT_LT(w, 90 - 6);
    withCursor.insert(withCursor.end() - 2, next);
    UnicodeCalcInfo(withCursor.data(), &w, &h, &base);
    EXPECT_GE(w, 90 - 6) << "the first refused character would have reached the edge";
    EXPECT_EQ(boxed->firstShown, 0);
    ASSERT_TRUE(window.SaveFrame("boxed"));
    EXPECT_EQ(window.Area(boxed, 90 - 3, 0, 90, 24), window.Area(empty, 90 - 3, 0, 90, 24))
        << "nothing in the right margin";

    // Backspace and Delete on an empty field still reach its owner; the text stays empty.
    window.Click(empty, 10, 10);
    ASSERT_EQ(CGumpManager::focusGump, empty);
    window.Key(usage::Backspace);
    window.Key(usage::Delete);
    EXPECT_EQ(window.CountNotices("Changed", empty), 2);
    EXPECT_EQ(empty->TextLength(), 0);
    window.Type("ok");
    EXPECT_EQ(empty->TextLength(), 2);
    window.Key(usage::Enter);
    EXPECT_EQ(window.CountNotices("Enter"), 1);
    EXPECT_EQ(window.Stop(), 0);
}

// A held arrow repeats once a frame tick once its delay has run out, whether the pointer rests on
// it (the arrow is then both under the pointer and holding the mouse) or has moved off it.
TEST(ListAndInputControlsE2E, AHeldScrollArrowStepsOnceATickWhereverThePointerRests) {
    nvtest::TestWindow window;
    ASSERT_TRUE(window.Start());
    auto* field = window.Place(new CInputControlGump(20, 20, window.Host(), 130, 24, kInputChoice, 40, 1, 902, 0, 0, 0));
    auto* list = window.Place(new CScrollChoiceGump(window.Host(), 3000, 200, 20, 240, 300, field, 0, 0));
    for (int i = 0; i < 90; ++i) list->AddEntry(i, ("Entry " + std::to_string(i)).c_str(), 0);
    list->Redraw();
    CButtonGump* down = list->downArrow;
    ASSERT_NE(down, nullptr);

    window.MoveTo(down, 8, 8);
    window.Press();
    window.Wait(8);  // past the arrow's delay of 5 ticks
    ASSERT_EQ(MouseManager::pCapture, down);
    const int rested = list->firstShown;
    window.Wait(10);
    EXPECT_EQ(list->firstShown - rested, 10) << "one step a tick with the pointer on the arrow";
    ASSERT_TRUE(window.SaveFrame("held"));

    window.MoveTo(window.Host(), 10, 380);  // off the list, the button still held
    const int away = list->firstShown;
    window.Wait(10);
    EXPECT_EQ(list->firstShown - away, 10) << "one step a tick with the pointer off the arrow";
    window.Release();
    const int released = list->firstShown;
    window.Wait(5);
    EXPECT_EQ(list->firstShown, released);
    EXPECT_EQ(window.Stop(), 0);
}

} // namespace
