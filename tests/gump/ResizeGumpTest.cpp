// The resize handle: the chosen size stays within its limits (even widths, heights as they
// come), the outline's four edges follow it in white, the release hands the size and the flag
// to the window exactly once and removes the handle, a window that closed meanwhile is left
// alone, and closing all windows leaves the handle.
#include <gtest/gtest.h>

#include <vector>

#include "gump/CDumbGump.h"
#include "gump/CGumpManager.h"
#include "gump/CResizeGump.h"
#include "gump/MouseManager.h"
#include "support/WindowFixture.h"

namespace {

struct Resized {
    int w, h, mode;
};

// Records each Resize call and changes nothing in itself. The log belongs to the fixture, so the
// calls can still be read after the window has been deleted.
class SizedWindow : public CGump {
public:
    explicit SizedWindow(std::vector<Resized>* log) : CGump(100, 50, nullptr, nullptr, 0, 200, 240), calls(log) {}
    void Resize(int w, int h, int mode) override { calls->push_back({w, h, mode}); }
    std::vector<Resized>* calls;
};

class ResizeGumpTest : public testsupport::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        window = new SizedWindow(&calls);
        // The handle takes its first chosen size from this press point, so it must be set before a
        // handle is constructed.
        window->pressX = 150;
        window->pressY = 230;
        CGumpManager::AddGump(window, nullptr, 0);
    }
    CResizeGump* Handle(int smallW, int smallH, int largeW, int largeH, int flag = 0) {
        auto* h = new CResizeGump(window->x, window->y, window->width, window->height, smallW, smallH, largeW, largeH,
                                  window, flag);
        CGumpManager::AddGump(h, nullptr, 0);
        return h;
    }
    // Finds an outline edge by the number kept in its worldArtId: 1 top, 2 right, 3 bottom, 4
    // left. The static casts rely on each child of the handle being a CDumbGump.
    static CDumbGump* Edge(CResizeGump* h, int number) {
        for (CGump* c = h->firstChild; c; c = c->next)
            if (static_cast<CDumbGump*>(c)->worldArtId == number) return static_cast<CDumbGump*>(c);
        return nullptr;
    }
    // Searches the manager's list instead of testing a kept pointer, because the handle is gone
    // after its release and must not be touched then.
    static bool HandleOpen() {
        for (CGump* g = CGumpManager::firstGump; g; g = g->next)
            if (dynamic_cast<CResizeGump*>(g)) return true;
        return false;
    }
    std::vector<Resized> calls;
    SizedWindow* window = nullptr;
};

TEST_F(ResizeGumpTest, TheChosenSizeStaysWithinTheLimitsWithEvenWidths) {
    // The odd width limits round up, 93 to 94 and 401 to 402, while the heights stay as given. The
    // handle itself is as large as the largest size.
    CResizeGump* h = Handle(93, 98, 401, 400);
    EXPECT_EQ(h->smallestWidth, 94);
    EXPECT_EQ(h->largestWidth, 402);
    EXPECT_EQ(h->width, 402);
    EXPECT_EQ(h->height, 400);
    EXPECT_EQ(MouseManager::pCapture, h);
    // It starts at the window's last press point.
    EXPECT_EQ(h->chosenWidth, 150);
    EXPECT_EQ(h->chosenHeight, 230);
    struct Case {
        int x, y, w, h;
    };
    // In turn: below both limits, above both, an odd width that rounds up (151 to 152) beside an
    // odd height that stays, and a size taken unchanged.
    for (const Case c : {Case{-40, -10, 94, 98}, Case{5000, 5000, 402, 400}, Case{151, 151, 152, 151},
                         Case{200, 99, 200, 99}}) {
        h->OnDrag(c.x, c.y);
        EXPECT_EQ(h->chosenWidth, c.w) << c.x << "," << c.y;
        EXPECT_EQ(h->chosenHeight, c.h) << c.x << "," << c.y;
    }
    // The previous size is the one chosen by the drag before the last, the third case.
    EXPECT_EQ(h->previousWidth, 152);
    EXPECT_EQ(h->previousHeight, 151);
}

TEST_F(ResizeGumpTest, AHeightOnlyHandleKeepsTheWidthAndItsOutlineFollows) {
    // Equal width limits of 200 pin the width, so the drag to x 20 changes only the height.
    CResizeGump* h = Handle(200, 220, 200, 410);
    h->OnDrag(20, 300);
    EXPECT_EQ(h->chosenWidth, 200);
    EXPECT_EQ(h->chosenHeight, 300);
    const uint16_t white = 0x7FFF;
    CDumbGump* top = Edge(h, 1);
    CDumbGump* right = Edge(h, 2);
    CDumbGump* bottom = Edge(h, 3);
    CDumbGump* left = Edge(h, 4);
    ASSERT_TRUE(top && right && bottom && left);
    // The edges are two pixels thick, so the right one starts at 200 - 2 and the bottom one at 300
    // - 2.
    EXPECT_EQ(right->x, 198);
    EXPECT_EQ(bottom->y, 298);
    const BMP* r = right->Bitmap();
    // Row 299 is the last one inside a height of 300, and row 300 the first outside.
    EXPECT_EQ(r->pixels()[size_t(299) * r->width], white);
    EXPECT_EQ(r->pixels()[size_t(300) * r->width], 0) << "below the chosen height the edge is clear";
    const BMP* t = top->Bitmap();
    EXPECT_EQ(t->pixels()[199], white);
    EXPECT_EQ(t->pixels()[t->width + 199], white);
    h->OnDrag(20, 240);
    // Row 260 was white at height 300 and lies outside 240, so a redraw that only added white
    // would fail here.
    EXPECT_EQ(r->pixels()[size_t(260) * r->width], 0) << "the old outline is cleared";
    EXPECT_EQ(bottom->y, 238);
}

TEST_F(ResizeGumpTest, TheReleasePassesTheSizeAndFlagOnceAndEndsTheHandle) {
    CResizeGump* h = Handle(100, 220, 300, 400, 1);
    h->OnDrag(180, 260);
    // From here the fixture's window pointer is stale until a new window replaces it below.
    CGumpManager::CloseAllGumps();
    ASSERT_TRUE(HandleOpen()) << "close-all leaves the handle";
    // The window went with close-all: the release leaves it alone.
    h->OnLButtonUp(0, 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(HandleOpen());

    window = new SizedWindow(&calls);
    CGumpManager::AddGump(window, nullptr, 0);
    h = Handle(100, 220, 300, 400, 1);
    // 180 is even and both values lie inside the limits, so the window must receive them
    // unaltered.
    h->OnDrag(180, 260);
    h->OnRButtonUp(0, 0);  // right clicks do nothing
    ASSERT_TRUE(HandleOpen());
    h->OnLButtonUp(0, 0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].w, 180);
    EXPECT_EQ(calls[0].h, 260);
    EXPECT_EQ(calls[0].mode, 1);
    EXPECT_FALSE(HandleOpen());
    EXPECT_EQ(MouseManager::pCapture, nullptr);
}

}  // namespace
