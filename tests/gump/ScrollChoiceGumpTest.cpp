// A scroll list that fills a field: the press chooses at the next mouse tick, the field takes the
// entry's id and text, its window hears of the change and the list closes; a window that went
// while the list stood open is never called.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/Globals.h"
#include "core/MemoryManager.h"
#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "gump/CScrollChoiceGump.h"

namespace {

struct Window : CGump {
    Window() : CGump(0, 0, nullptr, nullptr, 1, 300, 300) {}
    void OnChildChanged(CGump* c) override { changed.push_back(c); }
    void OnChoiceClosed(CGump*) override { ++closed; }
    std::vector<CGump*> changed;
    int closed = 0;
};

class ScrollChoice : public ::testing::Test {
protected:
    void SetUp() override {
        screenWidth = 640;
        screenHeight = 480;
        CGumpManager::startup();
        window = new Window;
        CGumpManager::AddGump(window, nullptr);
        field = new CInputControlGump();
        CGumpManager::AddGump(field, window);
    }
    void TearDown() override { CGumpManager::shutdown(); }
    CScrollChoiceGump* OpenList() {
        auto* list = new CScrollChoiceGump(window, 3500, 20, 20, 200, 200, field, 0, 0);
        list->AddEntry(5, "North", 0);
        list->AddEntry(7, "South", 0);
        CGumpManager::AddGump(list, nullptr);
        return list;
    }
    // Presses on the list's second row and lets the next mouse tick choose.
    static void PressSecondRow(CScrollChoiceGump* list) {
        int y = list->listRect.top;
        while (y <= list->listRect.bottom && list->IndexAt(list->listRect.left + 2, y) != 1) ++y;
        ASSERT_LE(y, list->listRect.bottom) << "a second row";
        list->OnLButtonDown(list->listRect.left + 2, y);
        list->OnMouseTick();
    }
    Window* window = nullptr;
    CInputControlGump* field = nullptr;
};

TEST_F(ScrollChoice, AChoiceFillsTheFieldTellsItsWindowAndClosesTheList) {
    CScrollChoiceGump* list = OpenList();
    PressSecondRow(list);
    EXPECT_FALSE(MemoryManager::isLive(list)) << "the list closes";
    EXPECT_EQ(field->value, 7);
    EXPECT_STREQ(field->text, "South");
    ASSERT_EQ(window->changed.size(), 1u);
    EXPECT_EQ(window->changed[0], field);
    EXPECT_EQ(window->closed, 1);
}

TEST_F(ScrollChoice, AWindowThatWentWhileTheListStoodOpenIsNotCalled) {
    CScrollChoiceGump* list = OpenList();
    delete window;  // and its field with it
    window = nullptr;
    field = nullptr;
    PressSecondRow(list);
    EXPECT_FALSE(MemoryManager::isLive(list)) << "the list still closes";
}

}  // namespace
