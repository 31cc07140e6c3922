// The gump base and the manager: list order and links, walks that survive deletion, moving
// with clamping, raising and focus, hit testing through pages and minimise groups, the
// minimised grid, and the save-under pass over the ring-shaped back buffer.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "core/BackBuffer.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "gump/GumpArt.h"
#include "render/ViewRing.h"
#include "support/MemoryGumpArt.h"

namespace {

// A plain rectangle gump with a bitmap of one colour (0 = no bitmap: hit everywhere when it
// has no colour key).
struct Box : CGump {
    Box(int bx, int by, int w, int h, uint16_t colour = 0, bool key = false) : CGump(bx, by, nullptr, nullptr, 1, w, h) {
        colourKey = key;
        if (colour) {
            frames[0].pBMP = CreateBMP(w, h);
            std::fill_n(frames[0].pBMP->pixels(), size_t(w) * h, colour);
        }
    }
    bool UsesColorKey() const override { return colourKey; }
    void Update() override {
        ++updates;
        if (onUpdate) onUpdate(this);
    }
    ~Box() override {
        if (onDelete) onDelete(this);
    }
    bool colourKey = false;
    int updates = 0;
    void (*onUpdate)(Box*) = nullptr;
    void (*onDelete)(Box*) = nullptr;
    Box* victim = nullptr;
};

std::vector<CGump*> TopLevel() {
    std::vector<CGump*> v;
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) v.push_back(g);
    return v;
}

class GumpCore : public ::testing::Test {
protected:
    testsupport::MemoryGumpArt art;
    void SetUp() override {
        screenWidth = 640;
        screenHeight = 480;
        gumpOffsetX = gumpOffsetY = 0;
        viewRingOffset = 0;
        CApp::autoArrangeMinimized = 1;
        CGumpManager::startup();
    }
    void TearDown() override {
        CGumpManager::shutdown();
        backBufferBits = nullptr;
        viewRingOffset = 0;
    }
};

TEST_F(GumpCore, NewGumpsGoToTheFrontAndTheLinksStayConsistent) {
    auto* a = new Box(0, 0, 10, 10);
    auto* b = new Box(0, 0, 10, 10);
    auto* c = new Box(0, 0, 10, 10);
    CGumpManager::AddGump(a, nullptr);
    CGumpManager::AddGump(b, nullptr);
    CGumpManager::AddGump(c, nullptr);
    EXPECT_EQ(TopLevel(), (std::vector<CGump*>{c, b, a}));
    EXPECT_EQ(CGumpManager::lastGump, a);
    EXPECT_EQ(a->prev, b);
    EXPECT_EQ(c->prev, nullptr);

    a->BringToFront(0);
    EXPECT_EQ(TopLevel(), (std::vector<CGump*>{a, c, b}));
    EXPECT_EQ(CGumpManager::lastGump, b);
    EXPECT_EQ(b->next, nullptr);

    auto* k1 = new Box(0, 0, 5, 5);
    auto* k2 = new Box(0, 0, 5, 5);
    CGumpManager::AddGump(k1, c);
    CGumpManager::AddGump(k2, c);
    EXPECT_EQ(c->firstChild, k2);
    EXPECT_EQ(c->lastChild, k1);
    delete k2;
    EXPECT_EQ(c->firstChild, k1);
    EXPECT_EQ(c->lastChild, k1);
    EXPECT_EQ(k1->prev, nullptr);

    delete c;  // takes k1 with it
    EXPECT_EQ(TopLevel(), (std::vector<CGump*>{a, b}));
    EXPECT_EQ(b->prev, a);
}

// A gump that deletes the next one in the list while the walk stands on it, and one that
// deletes itself: both walks go on with the right gump.
TEST_F(GumpCore, WalksSurviveGumpsDeletingThemselvesAndOthers) {
    auto* a = new Box(0, 0, 10, 10);
    auto* b = new Box(0, 0, 10, 10);
    auto* c = new Box(0, 0, 10, 10);
    auto* d = new Box(0, 0, 10, 10);
    for (Box* g : {a, b, c, d}) CGumpManager::AddGump(g, nullptr);  // order d c b a
    c->victim = b;
    c->onUpdate = [](Box* self) {
        delete self->victim;  // the cursor pointed at b
        self->victim = nullptr;
    };
    d->onUpdate = [](Box* self) { delete self; };
    CGumpManager::Update();
    EXPECT_EQ(c->updates, 1);
    EXPECT_EQ(a->updates, 1);
    EXPECT_EQ(TopLevel(), (std::vector<CGump*>{c, a}));
    EXPECT_EQ(CGumpManager::updateNext, nullptr);

    // Closing all: a destructor that deletes the next gump too.
    struct Refuses : Box {
        using Box::Box;
        bool IsClosedByCloseAll() const override { return false; }
    };
    auto* keep = new Refuses(0, 0, 10, 10);
    CGumpManager::AddGump(keep, nullptr);  // keep c a
    c->victim = a;
    c->onDelete = [](Box* self) { delete self->victim; };
    CGumpManager::CloseAllGumps();
    EXPECT_EQ(TopLevel(), (std::vector<CGump*>{keep}));
}

struct MoveCase {
    int w, h, x, y, dx, dy, wantX, wantY;
};

TEST_F(GumpCore, MoveByKeepsFiftyPixelsOrTheWholeSmallGumpOnTheScreen) {
    const MoveCase cases[] = {
        {30, 30, 100, 100, -1000, 0, 0, 100},      // small: the whole gump stays visible
        {300, 200, 100, 100, -1000, 0, -250, 100}, // 50 pixels stay
        {300, 200, 100, 100, 1000, 0, 590, 100},
        {30, 30, 100, 100, 1000, 1000, 610, 450},
        {300, 200, 100, 100, 0, -1000, 100, -150},
        {300, 200, 100, 100, 0, 1000, 100, 430},
        {300, 200, 100, 100, 20, -30, 120, 70},    // inside: moved as asked
    };
    for (const MoveCase& c : cases) {
        Box g(c.x, c.y, c.w, c.h);
        ClipRect dirty{0, 0, 0, 0};
        g.MoveBy(c.dx, c.dy, 1, dirty, 1);
        EXPECT_EQ(g.x, c.wantX) << c.w << " wide, dx " << c.dx;
        EXPECT_EQ(g.y, c.wantY) << c.h << " high, dy " << c.dy;
        // Dirty covers the old and the new place, cut to the screen.
        EXPECT_LE(dirty.left, std::max(0, std::min(c.x, g.x)));
        EXPECT_GE(dirty.left, 0);
        EXPECT_LE(dirty.right, screenWidth - 1);
    }
    Box free(100, 100, 30, 30);
    ClipRect dirty{0, 0, 0, 0};
    free.MoveBy(-1000, 0, 1, dirty, 0);
    EXPECT_EQ(free.x, -900);  // without clamping it goes where it is told
}

TEST_F(GumpCore, RaisingKillsAFocusOutsideTheGumpUnlessAskedToKeepIt) {
    auto* a = new Box(0, 0, 10, 10);
    auto* b = new Box(0, 0, 10, 10);
    auto* field = new Box(0, 0, 5, 5);
    CGumpManager::AddGump(a, nullptr);
    CGumpManager::AddGump(b, nullptr);
    CGumpManager::AddGump(field, b);
    CGumpManager::SetFocus(field);
    b->BringToFront(0);  // the focus lies inside b
    EXPECT_EQ(CGumpManager::focusGump, field);
    a->BringToFront(1);
    EXPECT_EQ(CGumpManager::focusGump, field);
    b->BringToFront(0);
    a->BringToFront(0);
    EXPECT_EQ(CGumpManager::focusGump, nullptr);
    CGumpManager::SetFocus(field);
    delete b;  // the holder goes: nothing points at it afterwards
    EXPECT_EQ(CGumpManager::focusGump, nullptr);
}

struct Button : Box {
    Button(int bx, int by, int g) : Box(bx, by, 10, 10), group(g) {}
    bool IsButtonGump() const override { return true; }
    int MinimizedGroup() const override { return group; }
    int group;
};

TEST_F(GumpCore, HitTestingHonoursPagesMinimiseGroupsAndTheModalGump) {
    auto* window = new Box(100, 100, 200, 200, 0x1234);
    CGumpManager::AddGump(window, nullptr);
    auto* page2 = new Box(10, 10, 20, 20);
    page2->page = 2;
    auto* minimise = new Button(50, 50, 0);
    auto* restore = new Button(50, 50, 1);
    for (CGump* c : {static_cast<CGump*>(page2), static_cast<CGump*>(minimise), static_cast<CGump*>(restore)})
        CGumpManager::AddGump(c, window);
    window->page = 1;
    EXPECT_EQ(CGumpManager::GetGumpAt(115, 115, nullptr, 0), window);  // page 2 child not hit
    window->page = 2;
    EXPECT_EQ(CGumpManager::GetGumpAt(115, 115, nullptr, 0), page2);
    EXPECT_EQ(CGumpManager::GetGumpAt(155, 155, nullptr, 0), minimise);
    window->minimized = 1;
    window->minWidth = window->minHeight = 200;
    EXPECT_EQ(CGumpManager::GetGumpAt(155, 155, nullptr, 0), restore);
    EXPECT_EQ(CGumpManager::GetGumpAt(99, 99, nullptr, 0), nullptr);

    auto* modal = new Box(400, 400, 20, 20, 0x7FFF);
    CGumpManager::AddGump(modal, nullptr);
    CGumpManager::modalGump = modal;
    EXPECT_EQ(CGumpManager::GetGumpAt(155, 155, nullptr, 0), nullptr);
    EXPECT_EQ(CGumpManager::GetGumpAt(405, 405, nullptr, 0), modal);
    delete modal;
    EXPECT_EQ(CGumpManager::modalGump, nullptr);
}

TEST_F(GumpCore, ArtHitTestUsesTheArtPixelsAndGameAreaGumpsTheOffset) {
    art.Put(77, 4, 1, {0, 5, 5, 0});
    struct Art : CGump {
        bool IsGameAreaRelative() const override { return true; }
    };
    auto* g = new Art;
    g->artId = 77;
    g->x = 10;
    g->y = 10;
    CGumpManager::AddGump(g, nullptr);
    gumpOffsetX = 100;
    gumpOffsetY = 50;
    EXPECT_EQ(CGumpManager::GetGumpAt(110, 60, nullptr, 0), nullptr);  // transparent column
    EXPECT_EQ(CGumpManager::GetGumpAt(111, 60, nullptr, 0), g);
    EXPECT_EQ(CGumpManager::GetGumpAt(11, 10, nullptr, 0), nullptr);
    int x = 1, y = 0;
    CGump::GumpToScreenCoords(g, &x, &y);
    EXPECT_EQ(x, 111);
    EXPECT_EQ(y, 60);
    CGump::ScreenToGumpCoords(g, &x, &y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 0);
}

TEST_F(GumpCore, TheMinimisedGridHoldsThirtySixSlotsOnASmallScreen) {
    std::vector<Box*> gumps;
    for (int i = 0; i < 37; ++i) {
        auto* g = new Box(300, 300, 50, 50);
        CGumpManager::AddGump(g, nullptr);
        g->Minimize();
        gumps.push_back(g);
    }
    EXPECT_EQ(gumps[0]->x, 16);
    EXPECT_EQ(gumps[0]->y, 16);
    EXPECT_EQ(gumps[1]->y, 80);     // columns fill top to bottom
    EXPECT_EQ(gumps[6]->x, 112);
    EXPECT_EQ(gumps[35]->x, 496);
    EXPECT_EQ(gumps[35]->y, 336);
    EXPECT_EQ(gumps[36]->x, 0);     // no slot left
    EXPECT_EQ(gumps[36]->y, 0);

    gumps[0]->Restore();
    EXPECT_EQ(gumps[0]->x, 300);
    EXPECT_EQ(gumps[0]->minimized, 0);
    delete gumps[1];                // its slot (16, 80) is free again
    auto* late = new Box(300, 300, 50, 50);
    CGumpManager::AddGump(late, nullptr);
    late->Minimize();
    EXPECT_EQ(late->x, 16);
    EXPECT_EQ(late->y, 16);
    gumps[0]->Minimize();
    EXPECT_EQ(gumps[0]->y, 80);
}

class GumpDrawing : public GumpCore {
protected:
    void SetUp() override {
        GumpCore::SetUp();
        screen.assign(size_t(640) * 480, 0);
        for (size_t i = 0; i < screen.size(); ++i) screen[i] = uint16_t(i % 30000 + 1);
        world = screen;
        backBufferBits = screen.data();
    }
    std::vector<uint16_t> screen, world;
};

// Draw two overlapping gumps without presenting: the back buffer shows them; the restore pass
// puts every world pixel back.
TEST_F(GumpDrawing, SaveUnderRestoresTheWorldViewAfterEveryFrame) {
    auto* back = new Box(100, 100, 50, 40, 0x0111);
    auto* front = new Box(130, 120, 50, 40, 0x0222);
    CGumpManager::AddGump(back, nullptr);
    CGumpManager::AddGump(front, nullptr);
    CGumpManager::DrawAllGumps(ClipRect{0, 0, 640, 480}, 0);
    EXPECT_EQ(screen[100 * 640 + 100], 0x0111);
    EXPECT_EQ(screen[125 * 640 + 135], 0x0222);  // the later-added gump lies over the other
    EXPECT_EQ(screen[99 * 640 + 100], world[99 * 640 + 100]);
    EXPECT_EQ(CGumpManager::numBlits, 2);
    CGumpManager::RestoreSavedUnder();
    EXPECT_EQ(screen, world);

    // Only the part inside the dirty rectangle is drawn.
    CGumpManager::DrawAllGumps(ClipRect{0, 0, 120, 480}, 0);
    EXPECT_EQ(screen[100 * 640 + 119], 0x0111);
    EXPECT_EQ(screen[100 * 640 + 120], world[100 * 640 + 120]);
    CGumpManager::RestoreSavedUnder();
    EXPECT_EQ(screen, world);
}

// With the ring turned, screen row 0 starts inside the buffer; a gump that covers the wrap
// point is drawn in pieces, each where the screen shows it.
TEST_F(GumpDrawing, ARectangleAcrossTheRingsWrapIsDrawnInPieces) {
    const int W = 640, H = 480;
    // Wrap at screen pixel index 200 * 640 + 300: screen pixel p lies at buffer (p + ring) % total.
    const int wrap = 200 * W + 300;
    viewRingOffset = W * H - wrap;
    auto* g = new Box(250, 180, 100, 40, 0x0333);
    CGumpManager::AddGump(g, nullptr);
    CGumpManager::DrawAllGumps(ClipRect{0, 0, W, H}, 0);
    const long ring = long(W) * H - wrap;
    auto at = [&](int sx, int sy) { return screen[size_t((long(sy) * W + sx + ring) % (long(W) * H))]; };
    for (int sy : {180, 199, 200, 219})
        for (int sx : {250, 299, 300, 349}) EXPECT_EQ(at(sx, sy), 0x0333) << sx << "," << sy;
    EXPECT_EQ(at(249, 200), world[size_t((200L * W + 249 + ring) % (long(W) * H))]);
    EXPECT_EQ(at(350, 199), world[size_t((199L * W + 350 + ring) % (long(W) * H))]);
    CGumpManager::RestoreSavedUnder();
    EXPECT_EQ(screen, world);
}

}  // namespace
