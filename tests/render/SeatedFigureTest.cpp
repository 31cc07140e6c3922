// Seated figures: the chair table and seat directions, the remap tables, which chairs seat a
// figure, the composed and bent picture with its chair back, hues and the pointer test; and
// the slices of tall figures with their chain and freed-memory guards.
#include "core/DataFilesFixture.h"

#include "core/CApp.h"
#include "render/AnimFrames.h"
#include "render/CBigMobComponent.h"
#include "render/DrawTestSupport.h"
#include "render/FigureDraw.h"
#include "render/HueManager.h"
#include "render/SeatedFigure.h"
#include "tools/datagen/lib/AnimWriter.h"
#include "tools/datagen/lib/ArtWriter.h"
#include "tools/datagen/lib/IndexedFileWriter.h"
#include "tools/datagen/lib/InstallWriter.h"
#include "world/CMobile.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/PlayerWalk.h"

namespace {

// A chair (or any item) that records the clip it was drawn with.
class ChairItem : public CDynamicObj {
public:
    ChairItem(int graphic, int x, int y, int altitude) : CDynamicObj(0x40002000u + uint32_t(graphic), graphic, 0) {
        locX = int16_t(x);
        locY = int16_t(y);
        z = int16_t(altitude);
    }
    void DrawClip(const ClipRect& r) override {
        ++drawn;
        lastClip = r;
    }
    int drawn = 0;
    ClipRect lastClip{0, 0, 0, 0};
};

// Links items into the list of cell (x, y) in the order given (no sorting, no dirtying).
void PutInCell(int x, int y, std::initializer_list<CDrawItem*> list) {
    CDrawItem* prev = nullptr;
    for (CDrawItem* i : list) {
        i->prevDraw = prev;
        i->nextDraw = nullptr;
        if (prev) prev->nextDraw = i;
        else DrawMapThingie::table[y & 63][x & 63] = i;
        prev = i;
    }
}
void EmptyCell(int x, int y) {
    for (CDrawItem* i = DrawMapThingie::table[y & 63][x & 63]; i;) {
        CDrawItem* n = i->nextDraw;
        i->nextDraw = i->prevDraw = nullptr;
        i = n;
    }
    DrawMapThingie::table[y & 63][x & 63] = nullptr;
}

int SeatFor(int chairGraphic, int facing) {
    SeatedFigure.chair = FindChairRecord(chairGraphic);
    int d = facing;
    FindSeatDirection(d);
    return d;
}

TEST(SeatDirectionTest, NearestAllowedDirectionElseTheOpposite) {
    struct Case {
        int chair, facing, seat;
    } cases[] = {
        {2862, 1, 4}, // mask 4: tried 1, 2, 0, 3, 7, then 4
        {2862, 0, 4}, // 0, 1, 7, 2, 6, 3, 5 refused: 0 - 4
        {2862, 4, 4}, {2862, 5, 4}, {2862, 3, 4},
        {2863, 4, 2}, // mask 2 (direction 2): 4, 5, 3, 6, 2
        {1113, 3, 4}, // mask 5 (0 and 4): 3, then 4 before 2
        {1113, 1, 0}, // 1, 2 refused, 0 allowed
        {1114, 7, 6}, // mask 10 (2 and 6): 7, 0 refused, 6
        {4604, 7, 0}, // mask 15: 7 refused, 0
        {2897, 2, 6}, // mask 8: 2, 3, 1, 4, 0, 5, 7 refused: 2 - 4 = 6
    };
    for (const Case& c : cases) EXPECT_EQ(SeatFor(c.chair, c.facing), c.seat) << c.chair << " facing " << c.facing;
}

TEST(ChairTableTest, RecordsAndSearch) {
    int rows = 0;
    while (chairTable[rows].graphic != 0) ++rows;
    EXPECT_EQ(rows, 71);
    const ChairRecord& back = chairTable[FindChairRecord(2904)];
    EXPECT_EQ(back.directionMask, 8);
    EXPECT_EQ(back.yOffset, 0);
    EXPECT_EQ(back.yOffset06, 8);
    EXPECT_EQ(back.backWidth, 1);
    EXPECT_EQ(chairTable[FindChairRecord(4635)].backWidth, 3);
    EXPECT_EQ(chairTable[FindChairRecord(2603)].yOffset, -8);
    EXPECT_EQ(chairTable[FindChairRecord(3319)].directionMask, 21);
    EXPECT_EQ(chairTable[FindChairRecord(6009)].directionMask, 31);
    EXPECT_EQ(chairTable[FindChairRecord(2912)].yOffset06, 14);
    EXPECT_EQ(FindChairRecord(2910), -1);
    EXPECT_EQ(FindChairRecord(0), -1);
}

TEST(SeatRemapTest, TablesByHand) {
    BuildSeatRemapTables();
    struct Case {
        int table, row, column, index;
    } cases[] = {
        {0, 0, 0, 0},            // t = -26: picture pixel 0
        {0, 30, 10, 4 * 64 + 7}, // t = 4, s = 7
        {0, 127, 0, 101 * 64},   // s = -3 clamped to 0
        {1, 10, 63, 0},          // t = -2
        {1, 55, 20, 43 * 64 + 20},
        {1, 60, 10, 49 * 64 + 8},  // k = 4: t = 44 + 4 + 1, s = 10 - 2
        {1, 71, 3, 62 * 64 + 0},   // k = 15: t = 62, s = 3 - 7 clamped
        {1, 100, 5, 92 * 64 + 0},  // s = -3 clamped
        {2, 71, 60, 62 * 64 + 63}, // s = 60 + 7 clamped to 63
        {2, 80, 50, 72 * 64 + 58},
        {3, 127, 63, 101 * 64 + 63},
        {3, 26, 0, 0 * 64 + 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SeatedFigure.remap[c.table][c.row][c.column], c.index) << c.table << "/" << c.row << "/" << c.column;
}

// Which items seat a mobile: the tests that need no picture.
class SeatingTest : public ::testing::Test {
protected:
    void SetUp() override {
        nvtest::ResetRenderer();
        walkAnimState = WalkAnimState{};
        m = new CMobile(0x100, 400, 0);
        m->locX = 10;
        m->locY = 12;
        m->z = 5;
        m->standing = 1;
        m->inDrawList = 1; // listed; IsSeated only scans the cell
    }
    void TearDown() override {
        EmptyCell(10, 12);
        m->inDrawList = 0;
        for (auto*& l : m->layers) l = nullptr;
        m->Release();
        for (ChairItem* c : chairs) c->Release();
    }
    ChairItem* Chair(int graphic, int dz = 0, int dx = 0) {
        chairs.push_back(new ChairItem(graphic, 10 + dx, 12, 5 + dz));
        return chairs.back();
    }
    CMobile* m = nullptr;
    std::vector<ChairItem*> chairs;
};

TEST_F(SeatingTest, AltitudeWithinOneUnit) {
    for (int dz : {-2, -1, 0, 1, 2}) {
        ChairItem* c = Chair(2862, dz);
        PutInCell(10, 12, {c, m});
        EXPECT_EQ(IsSeated(m), dz >= -1 && dz <= 1) << "dz " << dz;
        EmptyCell(10, 12);
    }
}

TEST_F(SeatingTest, StillOnlyChairsAndConditionsOfTheFigure) {
    ChairItem* still = Chair(3315); // mask 26: bit 0x10
    PutInCell(10, 12, {still, m});
    EXPECT_TRUE(IsSeated(m));
    EXPECT_EQ(SeatedFigure.chair, FindChairRecord(3315));
    m->standing = 0;
    EXPECT_FALSE(IsSeated(m));
    // A moving figure passes that chair over and takes the next one of the cell.
    ChairItem* plain = Chair(2896);
    PutInCell(10, 12, {still, plain, m});
    EXPECT_TRUE(IsSeated(m));
    EXPECT_EQ(SeatedFigure.chair, FindChairRecord(2896));
    m->standing = 1;

    EXPECT_TRUE(IsSeated(m));
    m->stepTicksLeft = 3;
    EXPECT_FALSE(IsSeated(m));
    m->stepTicksLeft = 0;
    m->graphic = 300;
    EXPECT_FALSE(IsSeated(m));
    m->graphic = 402; // dead
    EXPECT_FALSE(IsSeated(m));
    m->graphic = 400;
    CDynamicObj mount(0x40009999u, 0x3EA0, 0);
    m->layers[LAYER_MOUNT] = &mount;
    EXPECT_FALSE(IsSeated(m));
    m->layers[LAYER_MOUNT] = nullptr;
    m->inDrawList = 0;
    EXPECT_FALSE(IsSeated(m));
    m->inDrawList = 1;

    // Not on the same cell, or not a chair.
    EmptyCell(10, 12);
    ChairItem* beside = Chair(2896, 0, 1);
    ChairItem* table = Chair(2910);
    PutInCell(10, 12, {beside, table, m});
    EXPECT_FALSE(IsSeated(m));
}

TEST_F(SeatingTest, PlayerSitsOnlyBetweenSteps) {
    auto* p = new CPlayerMobile(0x1, 400, 0);
    p->locX = 10;
    p->locY = 12;
    p->z = 5;
    p->inDrawList = 1;
    ChairItem* c = Chair(2862);
    PutInCell(10, 12, {c, p});
    EXPECT_TRUE(IsSeated(p));
    walkAnimState.stepFrame = 2; // the step animation runs
    EXPECT_FALSE(IsSeated(p));
    walkAnimState.stepFrame = 0;
    EmptyCell(10, 12);
    p->inDrawList = 0;
    p->Release();
}

constexpr uint16_t kBody = 0x1234, kCloakColour = 0x0C63;
constexpr int kCloak = 202; // tile: equipment animation 460
constexpr uint16_t kRobeColour = 0x0421, kTunicColour = 0x0842, kBeltColour = 0x1084;
constexpr int kRobe = 203, kTunic = 204, kBelt = 205; // animations 538, 470, 480

class SeatedDrawTest : public DataFilesTest {
protected:
    nvtest::TestBackBuffer buffer{96, 96};
    StaticTileData* savedTiles = nullptr;
    std::vector<CDynamicObj*> items;
    std::vector<ChairItem*> chairs;

    static int SeatEntry(int animId, int seat) {
        const int group = (seat == 0 || seat == 6) ? 25 : 4;
        return 35000 + (animId - 400) * 175 + group * 5 + animDirIndex[seat];
    }
    void SetUp() override {
        DataFilesTest::SetUp();
        nvtest::ResetRenderer();
        const std::string install = path("install");
        ASSERT_TRUE(datagen::WriteCacheDataFiles(install));
        datagen::IndexedFileWriter anim;
        auto put = [&](int entry, uint16_t colour, int row) {
            std::vector<uint16_t> pal(256, 0);
            pal[1] = colour;
            datagen::AnimFrameSpec f;
            f.centreX = 5;
            f.width = 10;
            f.height = 20;
            f.runs = {{row, 0, {1}}};
            anim.setItem(entry, datagen::EncodeAnimEntry(pal, {f}));
        };
        put(SeatEntry(400, 4), kBody, -1);       // seat 4: one pixel above the anchor
        put(SeatEntry(460, 4), kCloakColour, -2); // the cloak one row higher
        put(SeatEntry(400, 6), kBody, -20);      // seats 0 and 6 share stored direction 3
        put(SeatEntry(538, 4), kRobeColour, -3);  // layers 13 and 19 cover the same pixel
        put(SeatEntry(470, 4), kTunicColour, -3);
        put(SeatEntry(480, 4), kBeltColour, -3);
        ASSERT_TRUE(anim.write(install + "/anim.idx", install + "/anim.mul"));
        ASSERT_TRUE(datagen::MakeInstallArt().write(install + "/artidx.mul", install + "/art.mul"));
        ASSERT_TRUE(datagen::WriteInstallSettings(path("settings.ini"), install));
        nvplatform::Settings::setPathForTests(path("settings.ini"));
        CApp::hdConfig = 1;
        FileManager::startup();
        CDHDCache::startup();
        CDHDCache::Init();
        savedTiles = CObjectManager::itemTileData;
        CObjectManager::itemTileData = new StaticTileData[CObjectManager::kTileRecords]();
        CObjectManager::itemTileData[kCloak].animation = 460;
        CObjectManager::itemTileData[kCloak].quality = 20;
        CObjectManager::itemTileData[kRobe].animation = 538;
        CObjectManager::itemTileData[kTunic].animation = 470;
        CObjectManager::itemTileData[kBelt].animation = 480;
        for (int i = 0; i < 32; ++i) HueManager::hueTable[995].colors[i] = uint16_t(0x7000 + i);
        walkPixelOffsetX = walkPixelOffsetY = 0;
        walkAnimState = WalkAnimState{};
        BuildSeatRemapTables();
    }
    void TearDown() override {
        EmptyCell(10, 12);
        if (pPlayerObject) {
            pPlayerObject->Release();
            pPlayerObject = nullptr;
        }
        for (ChairItem* c : chairs) c->Release();
        for (CDynamicObj* o : items) o->Release();
        delete[] CObjectManager::itemTileData;
        CObjectManager::itemTileData = savedTiles;
        HueManager::hueTable[995] = HueEntry{};
        DataFilesTest::TearDown();
    }
    // A listed mobile at cell (10, 12) with cell keys (2, 2): anchor (45, 64).
    CMobile* Sitter(int direction) {
        auto* m = new CMobile(0x100, 400, 0);
        m->locX = 10;
        m->locY = 12;
        m->columnKey = 2;
        m->diagonal = 2;
        m->direction = uint8_t(direction);
        m->standing = 1;
        m->inDrawList = 1;
        return m;
    }
    ChairItem* Chair(int graphic) {
        chairs.push_back(new ChairItem(graphic, 10, 12, 0));
        return chairs.back();
    }
    void Done(CMobile* m) {
        EmptyCell(10, 12);
        m->inDrawList = 0;
        for (auto*& l : m->layers) l = nullptr;
        m->Release();
    }
    uint16_t At(int x, int y) { return buffer.bits()[y * 96 + x]; }
    int NonZero() {
        int n = 0;
        for (int i = 0; i < 96 * 96; ++i) n += buffer.bits()[i] != 0;
        return n;
    }
    static constexpr ClipRect kAll{0, 0, 96, 96};
};

// Seat 4 (table 2) on chair 2862 (drop 6): picture pixel (79, 32) shows at output (87, 24);
// the picture's corner is (45 - 32, 64 - 80 + 6) = (13, -10), so the pixel lands at (37, 77).
TEST_F(SeatedDrawTest, BentPictureWithItsItemsAndPointerTest) {
    CMobile* m = Sitter(1);
    ChairItem* chair = Chair(2862);
    PutInCell(10, 12, {chair, m});
    CDynamicObj* cloak = new CDynamicObj(0x40001000u, kCloak, 0);
    items.push_back(cloak);
    m->layers[20] = cloak;
    m->DrawClip(kAll);
    EXPECT_EQ(At(37, 77), kBody);
    EXPECT_EQ(At(37, 76), kCloakColour); // picture (78, 32) at output (86, 24)
    EXPECT_EQ(NonZero(), 2);
    EXPECT_EQ(chair->drawn, 0); // no back to redraw for seat 4

    EXPECT_TRUE(m->HitTestFigure(37, 77));
    EXPECT_TRUE(HitTestMobileAt(m, 37, 76));
    EXPECT_FALSE(m->HitTestFigure(38, 77));
    EXPECT_FALSE(m->HitTestFigure(45, 63)); // where the standing figure would be

    // Bounds: frame rect (40, 44)-(50, 64) widened by 16 and by 32 below.
    m->cellShift = 5;
    m->CalcScreenRect();
    EXPECT_EQ(m->screenRect.left, 40 - 16);
    EXPECT_EQ(m->screenRect.top, 64 - 20 - 16); // both frames: ay - centreY - height
    EXPECT_EQ(m->screenRect.right, 50 + 16);
    EXPECT_EQ(m->screenRect.bottom, 64 + 32);
    EXPECT_EQ(m->cellShift, 0);

    // Clipped: only the rows inside the clip are written.
    std::fill(buffer.bits(), buffer.bits() + 96 * 96, 0);
    m->DrawClip(ClipRect{0, 77, 96, 96});
    EXPECT_EQ(At(37, 77), kBody);
    EXPECT_EQ(At(37, 76), 0);

    // Hidden: neither drawn nor hit.
    std::fill(buffer.bits(), buffer.bits() + 96 * 96, 0);
    m->statusFlags = 0x80;
    m->DrawClip(kAll);
    EXPECT_EQ(NonZero(), 0);
    EXPECT_FALSE(m->HitTestFigure(37, 77));
    EXPECT_TRUE(buffer.GuardsIntact());
    Done(m);
}

TEST_F(SeatedDrawTest, DeadPlayerGreysTheSitterAndAllItWears) {
    pPlayerObject = new CPlayerMobile(0x1, 402, 0);
    CMobile* m = Sitter(4);
    ChairItem* chair = Chair(2862);
    PutInCell(10, 12, {chair, m});
    CDynamicObj* cloak = new CDynamicObj(0x40001000u, kCloak, 0);
    cloak->hue = 33;
    items.push_back(cloak);
    m->layers[20] = cloak;
    m->hue = 44;
    m->DrawClip(kAll);
    EXPECT_EQ(At(37, 77), 0x7000 + (kBody >> 10));
    EXPECT_EQ(At(37, 76), 0x7000 + (kCloakColour >> 10));
    Done(m);
}

// Layer 19 comes before layer 13 in the seated order and after it in the standing order; a
// robe (538) on layer 13 switches to the standing order. Picture (77, 32) shows at (37, 75).
TEST_F(SeatedDrawTest, RobeOnLayer13KeepsTheStandingLayerOrder) {
    CMobile* m = Sitter(4);
    ChairItem* chair = Chair(2862);
    PutInCell(10, 12, {chair, m});
    auto wear = [&](int layer, int graphic) {
        items.push_back(new CDynamicObj(0x40001100u + uint32_t(items.size()), graphic, 0));
        m->layers[layer] = items.back();
    };
    wear(13, kTunic);
    wear(19, kBelt);
    m->DrawClip(kAll);
    EXPECT_EQ(At(37, 75), kTunicColour); // seated order: 19, then 13 over it
    m->layers[13] = nullptr;
    wear(13, kRobe);
    m->DrawClip(kAll);
    EXPECT_EQ(At(37, 75), kBeltColour); // standing order: 13, then 19 over it
    Done(m);
}

// Seat 6 on chair 2904 (back width 1, drop 8 for seats 0 and 6): picture (60, 32) shows at
// output (86, 29) of table 3, at (13 + 29, -16 + 8 + 86) = (42, 78). The chair (20..70, centre
// 45) is redrawn from one pixel left of its centre line: clip left 20 + 25 - 1 = 44.
TEST_F(SeatedDrawTest, ChairBackDrawnOverTheSitter) {
    CMobile* m = Sitter(6);
    ChairItem* chair = Chair(2904);
    chair->screenRect = ClipRect{20, 30, 70, 80};
    PutInCell(10, 12, {chair, m});
    m->DrawClip(kAll);
    EXPECT_EQ(At(42, 78), kBody);
    ASSERT_EQ(chair->drawn, 1);
    EXPECT_EQ(chair->lastClip.left, 44);
    EXPECT_EQ(chair->lastClip.right, 96);
    EXPECT_EQ(chair->lastClip.top, 0);
    EXPECT_EQ(chair->lastClip.bottom, 96);
    Done(m);

    // Seat 0 on chair 2896 (mask 1): mirrored, picture (60, 31) at output (86, 34) of table 0,
    // i.e. (47, 70) (drop 0); the chair is redrawn up to R - half + 1 = 46.
    std::fill(buffer.bits(), buffer.bits() + 96 * 96, 0);
    CMobile* w = Sitter(0);
    ChairItem* left = Chair(2896);
    left->screenRect = ClipRect{20, 30, 70, 80};
    PutInCell(10, 12, {left, w});
    w->DrawClip(kAll);
    EXPECT_EQ(At(47, 70), kBody);
    ASSERT_EQ(left->drawn, 1);
    EXPECT_EQ(left->lastClip.left, 0);
    EXPECT_EQ(left->lastClip.right, 46);
    EXPECT_TRUE(buffer.GuardsIntact());
    Done(w);
}

// ---------------------------------------------------------------- slices

class SliceTest : public DataFilesTest {
protected:
    void SetUp() override {
        DataFilesTest::SetUp();
        nvtest::ResetRenderer();
    }
    std::vector<std::string> Reports(NVReportLevel level) const {
        std::vector<std::string> v;
        for (const Seen& x : seen)
            if (x.level == level) v.push_back(x.text);
        return v;
    }
};

TEST_F(SliceTest, ChainLinksAndUnlinkFromTheMiddle) {
    CContainerObj owner(0x40003000u, 0xE75, 0);
    owner.screenRect = ClipRect{10, 20, 90, 200};
    owner.drawKey = 7;
    owner.columnKey = 33;
    auto* a = new CBigMobComponent(1, 1, 100, 144, &owner);
    auto* b = new CBigMobComponent(2, 2, 144, 188, &owner);
    auto* c = new CBigMobComponent(3, 3, 188, 200, &owner);
    EXPECT_EQ(owner.bigMobComponents, c);
    EXPECT_EQ(c->nextMobComp, b);
    EXPECT_EQ(b->prevMobComp, c);
    EXPECT_EQ(a->prevMobComp, b);
    EXPECT_EQ(c->prevMobComp, nullptr);
    EXPECT_EQ(b->screenRect.left, 10);
    EXPECT_EQ(b->screenRect.right, 90);
    EXPECT_EQ(b->screenRect.top, 144);
    EXPECT_EQ(b->screenRect.bottom, 188);
    EXPECT_EQ(b->drawKey, 7);
    b->AddToDrawList();
    EXPECT_EQ(b->columnKey, 33);
    EXPECT_EQ(b->diagonal, 4);
    EXPECT_EQ(DrawCellHead(2, 2), b);

    b->Release(); // middle: leaves its cell, c and a meet
    EXPECT_EQ(DrawCellHead(2, 2), nullptr);
    EXPECT_EQ(c->nextMobComp, a);
    EXPECT_EQ(a->prevMobComp, c);
    c->Release(); // head: the owner's head moves on
    EXPECT_EQ(owner.bigMobComponents, a);
    EXPECT_EQ(a->prevMobComp, nullptr);
    a->Release();
    EXPECT_EQ(owner.bigMobComponents, nullptr);
}

TEST_F(SliceTest, FreedNeighboursAndOwnerAreNotFollowed) {
    const auto dead = uintptr_t(MemoryManager::FREED_MEMORY_PATTERN);
    CContainerObj owner(0x40003001u, 0xE75, 0);
    auto* a = new CBigMobComponent(1, 1, 0, 44, &owner);
    a->nextMobComp = reinterpret_cast<CBigMobComponent*>(dead);
    a->prevMobComp = reinterpret_cast<CBigMobComponent*>(dead);
    a->Release();
    auto warnings = Reports(NVREPORT_WARNING);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "CBigMobComponent::~CBigMobComponent: nextMobComp == "
                                   "reinterpret_cast<CBigMobComponent*>(0xdddddddd) ... code would have crashed. continuing...\n");
    EXPECT_NE(warnings[1].find("prevMobComp =="), std::string::npos);
    owner.bigMobComponents = nullptr; // a could not tell the owner (its previous was freed)

    auto* b = new CBigMobComponent(1, 1, 0, 44, &owner);
    b->owner = reinterpret_cast<CContainerObj*>(dead);
    b->Release(); // kept
    warnings = Reports(NVREPORT_WARNING);
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_EQ(warnings[2], "CBigMobComponent::Release: owner == reinterpret_cast<CContainerObj*>(0xdddddddd) ... "
                                   "code would have crashed. continuing...\n");
    EXPECT_TRUE(b->IsHidden());
    delete b;
    EXPECT_NE(Reports(NVREPORT_WARNING).back().find("owner == reinterpret_cast<CContainerObj*>(0xdddddddd)"), std::string::npos);
    owner.bigMobComponents = nullptr;

    EXPECT_THROW(new CBigMobComponent(1, 1, 0, 44, nullptr), FatalReport);
    ASSERT_FALSE(Reports(NVREPORT_FATAL).empty());
    EXPECT_EQ(Reports(NVREPORT_FATAL).back(), "CBigMobComponent::CBigMobComponent: myOwner == NULL\n");
}

// The owner drawn through a slice gets the band's rows, view-relative.
class Tall : public CContainerObj {
public:
    Tall() : CContainerObj(0x40003002u, 0xE75, 0) {}
    void DrawClip(const ClipRect& r) override {
        lastClip = r;
        throughSlice = drawingThroughSlice;
        ++drawn;
    }
    ClipRect lastClip{0, 0, 0, 0};
    bool throughSlice = false;
    int drawn = 0;
};

TEST_F(SliceTest, DrawClipCutsToTheBand) {
    Tall owner;
    viewScreenOffsetX = 5;
    viewScreenOffsetY = 40;
    auto* s = new CBigMobComponent(1, 1, 100, 144, &owner);
    s->DrawClip(ClipRect{0, 0, 200, 200});
    EXPECT_EQ(owner.lastClip.top, 60);
    EXPECT_EQ(owner.lastClip.bottom, 104);
    EXPECT_EQ(owner.lastClip.left, 0);
    EXPECT_TRUE(owner.throughSlice);
    EXPECT_FALSE(drawingThroughSlice);
    s->DrawClip(ClipRect{0, 70, 200, 90});
    EXPECT_EQ(owner.lastClip.top, 70);
    EXPECT_EQ(owner.lastClip.bottom, 90);
    s->DrawClip(ClipRect{0, 110, 200, 200}); // below the band: nothing
    EXPECT_EQ(owner.drawn, 2);
    s->Release();
    EXPECT_EQ(owner.bigMobComponents, nullptr);
    viewScreenOffsetX = viewScreenOffsetY = 0;
}

} // namespace
