/*
 * These tests build the grid control and the hue window directly, call their mouse handlers with
 * points worked out from cell sizes and margins, and then check the picked hue and the painted
 * pixels. The fixture installs an art reader that returns nothing and gives colour 16 of each
 * table entry its own value, so a single pixel shows which entry was painted. Display mode, cancel
 * flag and recorded results are globals, hence the reset before each fixture test. One test sends
 * presses through the mouse manager to follow the capture, and the last checks the reply that a
 * picker queues on the socket when deleted.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/CApp.h"
#include "core/Globals.h"
#include "gump/CGumpManager.h"
#include "gump/CThumbGump.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "net/CClientSock.h"
#include "render/CHueGump.h"
#include "render/HueManager.h"
#include "support/NetTestSupport.h"
#include "windows/ColorOption.h"
#include "windows/OptionsGump.h"

namespace {

// Reports zero length and a null picture for whatever id is asked, so the pixels checked below
// come from the pickers' own painting.
const uint8_t* noArt(int, int32_t* length, int32_t* extra) {
    *length = 0;
    *extra = 0;
    return nullptr;
}

// Entry k's colour 16 is 0x100 + k, so a swatch tells which entry it shows.
void markEntries() {
    // The highest mark is 0x100 + 2999 = 0xCB7, so no mark can be confused with the white 0x7FFF
    // of the selection marker.
    for (int k = 0; k < HueManager::kHueCount; ++k) HueManager::hueTable[k].colors[16] = uint16_t(0x100 + k);
}

class HuePickers : public ::testing::Test {
protected:
    void SetUp() override {
        // The reader and the table marks must be in place before a test builds a gump, because the
        // swatches are read straight after construction.
        setGumpArtReaderForTests(noArt);
        markEntries();
        CApp::use565 = 0;
        hueGumpCancelled = 0;
        hueGumpPressInGrid = 0;
        colorOptionCalls = 0;
        colorOptionLastHue = 0;
    }
    void TearDown() override {
        setGumpArtReaderForTests(nullptr);
        CApp::use565 = 0;
    }
};

// Keeps each notification in order, repeats included, so a test can count picks as well as see who
// sent them.
struct Owner : CGump {
    std::vector<CGump*> changes;
    void OnChildChanged(CGump* child) override { changes.push_back(child); }
};

// Reads from the first frame with the gump's width as row length. There is no bounds check, so x
// and y must lie inside the gump.
uint16_t at(const CGump& g, int x, int y) { return g.frames->pBMP->pixels()[size_t(y) * g.width + x]; }

TEST_F(HuePickers, ControlGridsFollowTheirLayouts) {
    Owner owner;
    // Layout 0 runs down the columns: hue = 1001 + row + 8 * column. Row 7, column 6 gives 1001 +
    // 7 + 48 = 1056.
    CHueControlGump l0(0, 0, 80, 80, 0, &owner, -1, 0);
    EXPECT_EQ(l0.HueAt(0, 0), 1001);
    EXPECT_EQ(l0.HueAt(1, 0), 1002);
    EXPECT_EQ(l0.HueAt(0, 1), 1009);
    EXPECT_EQ(l0.HueAt(7, 6), 1056);
    EXPECT_EQ(l0.HueAt(7, 7), 1057); // 1064, held at the last hue
    EXPECT_EQ(l0.selectedHue, 1001);
    CHueControlGump l2(0, 0, 60, 80, 2, &owner, -1, 0);
    EXPECT_EQ(l2.rows, 8);
    EXPECT_EQ(l2.columns, 6);
    EXPECT_EQ(l2.HueAt(7, 5), 1148);
    CHueControlGump other(0, 0, 80, 80, 9, &owner, -1, 0); // counts as 0
    EXPECT_EQ(other.layout, 0);
    EXPECT_EQ(other.HueAt(0, 0), 1001);
    CHueControlGump l4(0, 0, 200, 100, 4, &owner, -1, 0);
    // The rows cycle through the bases 101, 201, 401 and 801, starting at the second, and gain one
    // per full cycle: row 3 starts at 102 and row 7 at 103. Each column adds 5, so row 2, column
    // 19 is 801 + 95 = 896.
    const int starts[] = {201, 401, 801, 102, 202, 402, 802, 103, 203};
    for (int r = 0; r < 9; ++r) EXPECT_EQ(l4.HueAt(r, 0), starts[r]) << r;
    EXPECT_EQ(l4.HueAt(0, 1), 206);
    EXPECT_EQ(l4.HueAt(2, 19), 896);
    for (int r = 0; r < 50; ++r)
        for (int c = 0; c < 20; ++c) ASSERT_LE(l4.HueAt(r, c), 1001);
    // With a last argument of 1 the starting cell is not fixed, so the test can only require that
    // the hue agrees with whichever cell was selected.
    CHueControlGump random(0, 0, 80, 80, 0, &owner, -1, 1);
    EXPECT_EQ(random.selectedHue, random.HueAt(random.selectedRow, random.selectedColumn));
}

TEST_F(HuePickers, ControlMapsPointsToCellsAndPaintsEntryH) {
    Owner owner;
    // 100 x 50 over 8 x 8: cells 12 x 6, margins 2 and 1.
    CHueControlGump g(0, 0, 100, 50, 0, &owner, -1, 0);
    EXPECT_EQ(std::make_tuple(g.cellWidth, g.cellHeight, g.marginX, g.marginY), std::make_tuple(12, 6, 2, 1));
    int r = -1, c = -1;
    // The point is (43, 13): column (43 - 2) / 12 = 3 and row (13 - 1) / 6 = 2. CellAt hands back
    // the row first, although x comes first in its arguments.
    g.CellAt(2 + 12 * 3 + 5, 1 + 6 * 2, &r, &c);
    EXPECT_EQ(std::make_pair(r, c), std::make_pair(2, 3));
    // Points outside the grid are held to the nearest edge cell instead of being rejected.
    g.CellAt(-50, 999, &r, &c);
    EXPECT_EQ(std::make_pair(r, c), std::make_pair(7, 0));
    // In this control hue 1001 paints entry 1001 itself, whereas the hue window paints the entry
    // one below its hue.
    EXPECT_EQ(at(g, 3, 2), 0x100 + 1001);
    EXPECT_EQ(at(g, 8, 4), 0x7FFF); // the selected cell's centre
    EXPECT_EQ(at(g, 2 + 12, 1), 0x100 + 1009);

    // Moving over a cell is enough to pick it and tell the parent; the point (15, 8) is row 1,
    // column 1, so 1001 + 1 + 8 = 1010. A press also picks, and then hides the control, after
    // which it no longer answers hit tests.
    g.OnMouseOver(2 + 12 + 1, 1 + 6 + 1);
    EXPECT_EQ(g.selectedHue, 1010);
    ASSERT_EQ(owner.changes.size(), 1u);
    EXPECT_TRUE(g.HitTest(5, 5));
    g.OnLButtonDown(2 + 1, 1 + 6 * 7 + 1);
    EXPECT_EQ(g.selectedHue, 1008);
    EXPECT_EQ(owner.changes.size(), 2u);
    EXPECT_FALSE(g.visible);
    EXPECT_FALSE(g.HitTest(5, 5));
    // A control narrower than its grid does not divide by zero.
    CHueControlGump tiny(0, 0, 3, 3, 3, &owner, -1, 0);
    tiny.CellAt(2, 2, &r, &c); // cells of 1 pixel, margins 1
    EXPECT_EQ(std::make_pair(r, c), std::make_pair(1, 1));
}

TEST_F(HuePickers, SwatchesAreConvertedFor565) {
    // Must be set before the control is built, since the conversion happens while the swatches are
    // painted. Green moves up one bit and its new low bit stays 0: 0x1234 becomes 0x2454.
    CApp::use565 = 1;
    HueManager::hueTable[1001].colors[16] = 0x1234;
    CHueControlGump g(0, 0, 80, 80, 0, nullptr, -1, 0);
    EXPECT_EQ(at(g, 1, 1), ((0x1234 >> 5) << 6) | (0x1234 & 0x1F));
}

// A pick hides the grid, which took the mouse with the press; its release lets the mouse go, so
// the next press at the same point reaches the window under it.
TEST_F(HuePickers, APickedGridLetsTheMouseGoAtTheRelease) {
    screenWidth = 640;
    screenHeight = 480;
    gumpOffsetX = gumpOffsetY = 0;
    CGumpManager::startup();
    MouseManager::startup();
    struct Screen : CGump {
        Screen() : CGump(0, 0, nullptr, nullptr, 1, 400, 300) {}
        // Accepts the whole rectangle, so a press at (60, 60) lands here once the grid is hidden.
        bool HitTest(int px, int py) override { return px >= 0 && py >= 0 && px < width && py < height; }
        void OnChildChanged(CGump* child) override { changes.push_back(child); }
        void OnLButtonDown(int, int) override { ++presses; }
        // The second press is captured by this window, so its own release has to clear the
        // capture.
        void OnLButtonUp(int, int) override { MouseManager::SetCapture(nullptr); }
        std::vector<CGump*> changes;
        int presses = 0;
    };
    auto* screen = new Screen;
    CGumpManager::AddGump(screen, nullptr);
    auto* grid = new CHueControlGump(50, 50, 80, 80, 0, screen, -1, 0);
    CGumpManager::AddGump(grid, screen);
    // Screen point (60, 60) is (10, 10) inside the grid at (50, 50). The press picks and hides at
    // once, yet the grid keeps the capture until the release.
    MouseManager::OnLButtonDown(60, 60);
    EXPECT_EQ(MouseManager::pCapture, grid);
    EXPECT_FALSE(grid->visible);
    MouseManager::OnLButtonUp(60, 60);
    EXPECT_EQ(MouseManager::pCapture, nullptr);
    MouseManager::OnLButtonDown(60, 60);
    EXPECT_EQ(MouseManager::pCapture, screen);
    EXPECT_EQ(screen->presses, 1);
    MouseManager::OnLButtonUp(60, 60);
    EXPECT_EQ(screen->changes, std::vector<CGump*>{grid});
    MouseManager::shutdown();
    CGumpManager::shutdown();
}

TEST_F(HuePickers, HueGumpMarkerAndGridClicks) {
    struct Marker {
        // The window's rule is hue = 5 * cell + shade + 2, with 20 cells of 8 pixels to a row from
        // (34, 34). Hue 205 gives 203 = 5 * 40 + 3: shade 3, cell 40, which is row 2, column 0.
        int hue, shade, cx, cy;
    } markers[] = {{2, 0, 34 + 4, 34 + 4}, {101, 4, 34 + 8 * 19 + 4, 34 + 4}, {205, 3, 34 + 8 * 0 + 4, 34 + 16 + 4}};
    for (const Marker& m : markers) {
        CHueGump g(0, 0, -1, 1, "Title", m.hue);
        EXPECT_EQ(g.shade, m.shade) << m.hue;
        // The marker is a plus of five pixels, so the diagonal neighbour checked afterwards must
        // keep its swatch colour.
        for (auto [dx, dy] : {std::pair{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}})
            EXPECT_EQ(at(g, m.cx + dx, m.cy + dy), 0x7FFF) << m.hue;
        EXPECT_NE(at(g, m.cx + 1, m.cy + 1), 0x7FFF) << m.hue;
        // Cell k shows entry shade + 1 + 5k.
        EXPECT_EQ(at(g, 34 + 8 * 2 + 6, 34 + 8 * 1 + 6), 0x100 + m.shade + 1 + 5 * 22) << m.hue;
    }
    CHueGump g(0, 0, -1, 1, "Title", 5); // shade 3
    ASSERT_EQ(g.shade, 3);
    // Cell 20 + 2 = 22 at shade 3 gives 110 + 3 + 2 = 115.
    g.OnLButtonDown(34 + 16 + 1, 34 + 8 + 1); // row 1, column 2
    EXPECT_EQ(g.hue, 115);
    EXPECT_EQ(hueGumpPressInGrid, 1);
    EXPECT_EQ(at(g, 34 + 16 + 1, 34 + 8 + 1), 0x100 + 114); // hue 115 shows entry 114
    g.OnDrag(34 + 8 * 19 + 7, 34 + 8 * 9 + 7);                // still in the grid
    EXPECT_EQ(g.hue, 900 + 95 + 3 + 2);
    g.OnDrag(300, 300); // outside: no pick
    EXPECT_EQ(g.hue, 1000);
    g.OnLButtonUp(0, 0);
    // Outside the grid the press drags the window.
    g.OnLButtonDown(5, 5);
    EXPECT_EQ(hueGumpPressInGrid, 0);
    // The window moves by the distance from the press point: 15 - 5 = 10 and 12 - 5 = 7.
    g.OnDrag(15, 12);
    EXPECT_EQ(std::make_pair(g.x, g.y), std::make_pair(10, 7));
}

TEST_F(HuePickers, ShadeSliderAndButtonsMoveHueAndShade) {
    CHueGump g(0, 0, -1, 1, "Title", 115); // shade 3
    ASSERT_NE(g.shadeSlider, nullptr);
    EXPECT_EQ(g.shadeSlider->x, 38 + 3 * 149 / 4);
    // The arguments are position and range, and the shade is position * 4 / range. The cell stays
    // the same, so hue 115 at shade 3 becomes 116 at shade 4.
    g.OnThumbMove(148, 148, g.shadeSlider);
    EXPECT_EQ(std::make_pair(int(g.hue), int(g.shade)), std::make_pair(116, 4));
    g.OnThumbMove(10, 0, g.shadeSlider); // no range: ignored
    EXPECT_EQ(g.shade, 4);
    g.NextShade(); // at 4 already
    EXPECT_EQ(g.hue, 116);
    g.PrevShade();
    EXPECT_EQ(std::make_pair(int(g.hue), int(g.shade)), std::make_pair(115, 3));
    EXPECT_EQ(g.shadeSlider->x, 38 + 3 * 149 / 4);
    g.OnThumbMove(40, 148, g.shadeSlider); // 160 / 148 = 1
    EXPECT_EQ(std::make_pair(int(g.hue), int(g.shade)), std::make_pair(113, 1));
}

TEST_F(HuePickers, OptionPickersHandTheHueOverOrCancel) {
    OptionsGump options;
    // The pickers reach the options through this global, which must be cleared before the local
    // object goes out of scope.
    CGumpManager::optionsGump = &options;
    auto* a = new CHueGump(0, 0, -1, 1, "A", 40);
    a->toOptionsHue2 = 1;
    // The hand-over happens on deletion, and the flag set beforehand decides who receives the hue.
    delete a;
    EXPECT_EQ(options.hueFields[1], 40);
    EXPECT_EQ(options.hueFields[0], 0);
    auto* b = new CHueGump(0, 0, -1, 0, "B", 41);
    b->toColorOption = 1;
    delete b;
    EXPECT_EQ(colorOptionLastHue, 41);
    auto* c = new CHueGump(0, 0, -1, 0, "C", 42);
    c->toColorOption = 1;
    // The right click deletes the picker, so c must not be used or deleted afterwards. A cancelled
    // picker still calls the colour option, with -1 in place of a hue.
    c->OnRButtonUp(0, 0); // closes itself, cancelled
    EXPECT_EQ(colorOptionLastHue, -1);
    EXPECT_EQ(colorOptionCalls, 2);
    EXPECT_EQ(hueGumpCancelled, 0);
    CGumpManager::optionsGump = nullptr;
}

// Uses the network fixture instead of HuePickers, so the test installs and removes the art reader
// itself.
class ServerHuePicker : public nvtest::NetTest {};

TEST_F(ServerHuePicker, RightClickStaysAndClosingAlwaysAnswers) {
    setGumpArtReaderForTests(noArt);
    pClientSock = new CClientSock();
    screenWidth = 640;
    screenHeight = 480;
    auto* g = new CHueGump(0x40001234, short(0x0102), short(0x0EED));
    EXPECT_EQ(std::make_pair(g->x, g->y), std::make_pair((640 - g->width) / 2, (480 - g->height) / 2));
    EXPECT_EQ(std::make_pair(int(g->hue), int(g->shade)), std::make_pair(3, 1));
    g->OnRButtonUp(0, 0); // nothing: still open
    EXPECT_EQ(hueGumpCancelled, 0);
    g->OnLButtonDown(34 + 8 * 3 + 2, 34 + 2); // 15 + 1 + 2
    ASSERT_EQ(g->hue, 18);
    // The queue may already hold bytes, so the reply is measured from this position.
    const int before = pClientSock->SendCount();
    delete g;
    ASSERT_EQ(pClientSock->SendCount() - before, 9);
    const uint8_t* q = pClientSock->SendQueue() + before;
    // After the leading 0x95 come the first two constructor arguments and the hue 18, each with
    // its high byte first.
    EXPECT_EQ(std::vector<uint8_t>(q, q + 9), (std::vector<uint8_t>{0x95, 0x40, 0x00, 0x12, 0x34, 0x01, 0x02, 0x00, 18}));
    setGumpArtReaderForTests(nullptr);
}

} // namespace
