// Figures drawn from anim.mul through the cache: the body, worn items in their layers, the
// swaps and hidden layers, the grey of a dead player's view, corpses and their pending death,
// and the figure's rectangle with its shadow room and garments.
#include "core/DataFilesFixture.h"

#include "core/CApp.h"
#include "render/AnimFrames.h"
#include "render/FigureDraw.h"
#include "render/DrawTestSupport.h"
#include "render/HueManager.h"
#include "tools/datagen/lib/AnimWriter.h"
#include "tools/datagen/lib/ArtWriter.h"
#include "tools/datagen/lib/WorldWriter.h"
#include "render/GraphicManager.h"
#include "net/PacketManagerRecvLogin.h"
#include "windows/CMapGump.h"
#include "tools/datagen/lib/IndexedFileWriter.h"
#include "tools/datagen/lib/InstallWriter.h"
#include "world/CMobile.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/PlayerWalk.h"

namespace {

// Each picture has its own colour, so a single pixel read from the buffer tells which layer
// painted it.
constexpr uint16_t kBody = 0x1234, kG986 = 0x0111, kG538 = 0x0222, kHair = 0x0333, kPose = 0x0444;
// Item graphics and their tile data (equipment animation id, layer byte).
constexpr int kShirt = 200, kHairItem = 201, kHood = 8270;

// Every test gets its own data files, cache, tile table and back buffer. SetUp writes and loads
// them, the tests draw figures into the buffer and read pixels back, and TearDown restores the
// globals.
class FigureDrawTest : public DataFilesTest {
protected:
    // Built before SetUp runs and destroyed after TearDown, so the global back buffer pointer and
    // screen size refer to this 96 x 96 store throughout a test.
    nvtest::TestBackBuffer buffer{96, 96};
    StaticTileData* savedTiles = nullptr;
    // Items made by Item() belong to the fixture and are released in TearDown, not through the
    // figure wearing them.
    std::vector<CDynamicObj*> items;

    void SetUp() override {
        DataFilesTest::SetUp();
        nvtest::ResetRenderer();
        const std::string install = path("install");
        ASSERT_TRUE(datagen::WriteCacheDataFiles(install));
        datagen::IndexedFileWriter anim;
        // Writes one animation entry whose frames are all alike: a single pixel of palette index
        // 1, `row` lines from the anchor. The width and height only affect rectangles. With the
        // anchor at (45, 64), row -1 lands on (45, 63) and row -4 on (45, 60), so layers never
        // cover one another.
        auto put = [&](int entry, uint16_t colour, int row, int frames, int cx, int w, int h) {
            std::vector<uint16_t> pal(256, 0);
            pal[1] = colour;
            std::vector<datagen::AnimFrameSpec> fs;
            for (int k = 0; k < frames; ++k) {
                datagen::AnimFrameSpec f;
                f.centreX = int16_t(cx);
                f.width = uint16_t(w);
                f.height = uint16_t(h);
                f.runs = {{row, 0, {1}}};
                fs.push_back(f);
            }
            anim.setItem(entry, datagen::EncodeAnimEntry(pal, fs));
        };
        // Stored direction 0 (direction 3), walking group 0.
        put(35000, kBody, -1, 10, 5, 10, 20);             // body 400
        put(35175, kBody, -1, 10, 5, 10, 20);             // body 401
        put(datagen::AnimEntryNumber(986, 0, 0), kG986, -2, 10, 20, 40, 10);
        put(datagen::AnimEntryNumber(538, 0, 0), kG538, -3, 10, 20, 40, 10);
        put(datagen::AnimEntryNumber(450, 0, 0), kHair, -4, 10, 2, 4, 4);
        put(datagen::AnimEntryNumber(400, 21, 0), kPose, -1, 6, 5, 10, 20); // corpse pose, frame 5
        ASSERT_TRUE(anim.write(install + "/anim.idx", install + "/anim.mul"));
        ASSERT_TRUE(datagen::MakeInstallArt().write(install + "/artidx.mul", install + "/art.mul"));
        // The data files are on disk and the settings path points at them before the file manager
        // and the cache start.
        ASSERT_TRUE(datagen::WriteInstallSettings(path("settings.ini"), install));
        nvplatform::Settings::setPathForTests(path("settings.ini"));
        CApp::hdConfig = 1;
        FileManager::startup();
        CDHDCache::startup();
        CDHDCache::Init();

        savedTiles = CObjectManager::itemTileData;
        // The trailing parentheses value-initialise the table, so only the fields set below carry
        // test data. The real pointer is kept in savedTiles and put back in TearDown.
        CObjectManager::itemTileData = new StaticTileData[CObjectManager::kTileRecords]();
        CObjectManager::itemTileData[kShirt].animation = 538;
        CObjectManager::itemTileData[kShirt].quality = 5;
        CObjectManager::itemTileData[kHairItem].animation = 450;
        CObjectManager::itemTileData[kHairItem].quality = 11;
        // A ramp that gives away the index used: a result of 0x7004 means colour 4 of entry 995
        // was picked.
        for (int i = 0; i < 32; ++i) HueManager::hueTable[995].colors[i] = uint16_t(0x7000 + i);
        walkPixelOffsetX = walkPixelOffsetY = 0;
        walkAnimState = WalkAnimState{};
    }
    void TearDown() override {
        // A test that sets the player leaves it here for release, and the pointer is cleared so
        // that the next test starts without one.
        if (pPlayerObject) {
            pPlayerObject->Release();
            pPlayerObject = nullptr;
        }
        for (CDynamicObj* o : items) o->Release();
        delete[] CObjectManager::itemTileData;
        CObjectManager::itemTileData = savedTiles;
        HueManager::hueTable[995] = HueEntry{};
        DataFilesTest::TearDown();
    }
    CDynamicObj* Item(int graphic) {
        // The serial comes from the list size before the push, so the first item is 0x40001000,
        // the next 0x40001001, and none repeats within a test.
        items.push_back(new CDynamicObj(0x40001000u + uint32_t(items.size()), graphic, 0));
        return items.back();
    }
    // A mobile facing direction 3 at cell key (2, 2): anchor (45, 64).
    template <class M = CMobile>
    M* Figure(uint32_t serial, int body) {
        // The caller owns the figure and ends it with Done(), or hands it to pPlayerObject for
        // TearDown to release.
        auto* m = new M(serial, body, 0);
        m->columnKey = 2;
        m->diagonal = 2;
        m->direction = 3;
        return m;
    }
    // Empties the layers before the release, because the worn items are still in the fixture's
    // list and are released there. The loop takes each slot by reference, otherwise only copies
    // would be nulled.
    void Done(CMobile* m) {
        for (auto*& l : m->layers) l = nullptr;
        m->Release();
    }
    // Reads the store directly by row and column. This matches the view only because ResetRenderer
    // put the ring offset at 0.
    uint16_t At(int x, int y) { return buffer.bits()[y * 96 + x]; }
    void Clear() { std::fill(buffer.bits(), buffer.bits() + 96 * 96, 0); }
    static constexpr ClipRect kAll{0, 0, 96, 96};
};

TEST_F(FigureDrawTest, GarmentSwapOnBody401AndHiddenHair) {
    CMobile* m = Figure(0x100, 401);
    m->layers[5] = Item(kShirt);
    m->layers[11] = Item(kHairItem);
    m->DrawClip(kAll);
    EXPECT_EQ(At(45, 63), kBody);
    EXPECT_EQ(At(45, 62), kG986); // 538 shows as 986 on body 401
    // The 538 picture would have painted row -3, which is y 61, so an empty pixel here shows that
    // it was replaced and not drawn as well.
    EXPECT_EQ(At(45, 61), 0);
    EXPECT_EQ(At(45, 60), kHair);
    EXPECT_EQ(m->groupFrameCount, 10);
    // The pointer finds the figure on its body and garments only.
    EXPECT_TRUE(HitTestMobileAt(m, 45, 63));
    EXPECT_TRUE(HitTestMobileAt(m, 45, 62));
    // Inside the 10 x 20 body frame but on no painted pixel: the hit test goes by pixels, not by
    // the rectangle.
    EXPECT_FALSE(HitTestMobileAt(m, 46, 63));
    EXPECT_FALSE(HitTestMobileAt(m, 45, 64));

    // The hood on layer 22 hides hair and beard.
    Clear();
    // The hood's tile record has no animation set; it is worn here for its effect on the hair,
    // while the garment stays visible.
    m->layers[22] = Item(kHood);
    m->DrawClip(kAll);
    EXPECT_EQ(At(45, 60), 0);
    EXPECT_EQ(At(45, 62), kG986);
    Done(m);

    // Body 400 keeps 538.
    Clear();
    CMobile* h = Figure(0x101, 400);
    h->layers[5] = Item(kShirt);
    h->DrawClip(kAll);
    EXPECT_EQ(At(45, 61), kG538);
    EXPECT_EQ(At(45, 62), 0);
    Done(h);
    EXPECT_TRUE(buffer.GuardsIntact());
}

TEST_F(FigureDrawTest, DeadPlayerGreysOthersButNotHimself) {
    pPlayerObject = Figure<CPlayerMobile>(0x1, 402); // dead: drawn from animation 400
    pPlayerObject->columnKey = 1;
    pPlayerObject->diagonal = 1; // anchor (23, 42)
    CMobile* m = Figure(0x100, 400);
    m->layers[5] = Item(kShirt);
    m->DrawClip(kAll);
    // 0x1234 >> 10 is 4, so the body shows 0x7004; the garment's 0x0222 >> 10 is 0, giving 0x7000.
    EXPECT_EQ(At(45, 63), 0x7000 + (kBody >> 10)); // hue 995, colour by the red channel
    EXPECT_EQ(At(45, 61), 0x7000 + (kG538 >> 10));
    pPlayerObject->DrawClip(kAll);
    EXPECT_EQ(At(23, 41), kBody);
    Done(m);
}

TEST_F(FigureDrawTest, CorpseWaitsForTheDeathToEnd) {
    auto* c = new CCorpse(0x200, 0x2006);
    // The amount of a corpse holds the body it is drawn from, here 400.
    c->amount = 400;
    c->direction = 3;
    c->columnKey = 1;
    c->diagonal = 1;
    c->CalcScreenRect();
    EXPECT_EQ(c->screenRect.left, 23 - 5);
    EXPECT_EQ(c->screenRect.bottom, 42);
    AddDeathRecord(0x200, 0x80000300u, 3, 1); // fall flag 1 keeps the first pose
    c->DrawClip(kAll);
    EXPECT_EQ(At(23, 41), 0);
    // The same corpse draws nothing while the death record is listed and shows its pose once the
    // record is gone, with no other change between the two calls.
    RemoveDeathRecord(0x200, 0x80000300u, 1);
    c->DrawClip(kAll);
    EXPECT_EQ(At(23, 41), kPose);
    // The corpse never draws below its anchor line outside its slices.
    ClipRect low{0, 42, 96, 96};
    Clear();
    c->DrawClip(low);
    EXPECT_EQ(At(23, 41), 0);
    c->Release();
}

TEST_F(FigureDrawTest, RectHasShadowRoomAndGarments) {
    CMobile* m = Figure(0x100, 401);
    m->CalcScreenRect();
    // Body frame: centreX 5, width 10, height 20, centreY 0 -> 40..50 x 44..64, then the shadow
    // room (20 + 0) / 2 on the right.
    EXPECT_EQ(m->screenRect.left, 40);
    EXPECT_EQ(m->screenRect.right, 60);
    EXPECT_EQ(m->screenRect.top, 44);
    EXPECT_EQ(m->screenRect.bottom, 64);
    EXPECT_EQ(m->bandTop, 64);
    EXPECT_EQ(m->cellShift, 0);
    int ax = 0, ay = 0;
    m->GetScreenAnchor(&ax, &ay);
    EXPECT_EQ(ax, 45);
    EXPECT_EQ(ay, 64);
    CDynamicObj* plain = Item(kShirt);
    plain->screenRect = ClipRect{10, 20, 15, 31};
    // An object that is no figure is anchored at the middle of its screen rectangle, with halves
    // rounded down.
    static_cast<CDynamicObj*>(plain)->GetScreenAnchor(&ax, &ay);
    EXPECT_EQ(ax, 12); // 10 + 5 / 2
    EXPECT_EQ(ay, 25); // 20 + 11 / 2
    ClipRect r{};
    m->layers[5] = Item(kShirt); // animation 986 region: centreX 20, width 40
    // Joins body and garment into the caller's rectangle: the garment spans 45 - 20 = 25 to 65,
    // while the top of 44 comes from the taller body.
    m->ComputeFigureBounds(&r);
    EXPECT_EQ(r.left, 25);
    EXPECT_EQ(r.right, 65);
    EXPECT_EQ(r.top, 44);
    EXPECT_EQ(m->screenRect.right, 60); // untouched
    // Missing entry: the rect is the anchor point, listed in its own cell.
    m->direction = 4;
    // A stale value is planted so that the 0 expected below proves CalcScreenRect resets it even
    // when there is no picture. The same is done for the unknown body and the corpse.
    m->cellShift = 2;
    m->CalcScreenRect();
    EXPECT_EQ(m->screenRect.left, 45);
    EXPECT_EQ(m->screenRect.right, 45);
    EXPECT_EQ(m->screenRect.top, 64);
    EXPECT_EQ(m->cellShift, 0);
    m->graphic = 1000; // no figure at all
    m->cellShift = 2;
    m->CalcScreenRect();
    EXPECT_EQ(m->cellShift, 0);
    Done(m);
    auto* corpse = new CCorpse(0x201, 0x2006);
    corpse->amount = 1000;
    corpse->cellShift = 2;
    corpse->CalcScreenRect();
    EXPECT_EQ(corpse->cellShift, 0);
    corpse->Release();
}

TEST_F(FigureDrawTest, CombatantInNotorietyHueHiddenInGrey) {
    for (int i = 0; i < 32; ++i) HueManager::hueTable[89].colors[i] = uint16_t(0x0C00 + i);
    CMobile* m = Figure(0x300, 400);
    m->notoriety = 1; // hue 89
    m->layers[5] = Item(kShirt);
    // Saved and put back before the second draw, so the grey there comes from the hidden flag and
    // not from a combatant.
    const uint32_t savedCombatant = currentCombatant;
    currentCombatant = 0x300;
    m->DrawClip(kAll);
    EXPECT_EQ(At(45, 63), 0x0C00 + (kBody >> 10));
    EXPECT_EQ(At(45, 61), 0x0C00 + (kG538 >> 10)); // the worn items take the fixed hue too
    currentCombatant = savedCombatant;
    Clear();
    m->statusFlags = 0x80; // hidden: grey
    m->DrawClip(kAll);
    EXPECT_EQ(At(45, 63), 0x7000 + (kBody >> 10));
    Done(m);
    HueManager::hueTable[89] = HueEntry{};
}

TEST_F(FigureDrawTest, ItemUnderThePointerShowsInHighlightHue) {
    for (int k = 0; k < 32; ++k) {
        // Entries 53 and 0 get clearly different ramps, so the plain and the highlighted picture
        // cannot be mistaken for each other.
        HueManager::hueTable[53].colors[k] = uint16_t(0x0400 * (k % 31) + 7);
        HueManager::hueTable[0].colors[k] = uint16_t(0x0010 + k);
    }
    auto* tree = new CDynamicObj(0x40002000u, datagen::world::kTree.graphic, 0);
    tree->columnKey = 2;
    tree->diagonal = 0;
    tree->CalcScreenRect();
    // The tree's art must have loaded with a real width, or the pictures compared below would be
    // empty.
    ASSERT_GT(tree->screenRect.right - tree->screenRect.left, 0);
    // Hue 54 draws with hue entry 53; so does hue 0 under the pointer.
    tree->hue = 54;
    tree->DrawClip(kAll);
    const std::vector<uint16_t> hued(buffer.bits(), buffer.bits() + 96 * 96);
    Clear();
    tree->hue = 0;
    tree->DrawClip(kAll);
    const std::vector<uint16_t> plain(buffer.bits(), buffer.bits() + 96 * 96);
    // The two pictures have to differ first; otherwise the match at the end would prove nothing
    // about the highlight.
    EXPECT_NE(plain, hued);
    Clear();
    CMapGump view;
    CGump* saved = GraphicManager::pMapGump;
    // The view lives on the stack, so the global pointer is restored before the test ends.
    GraphicManager::pMapGump = &view;
    view.onObj = tree;
    tree->DrawClip(kAll);
    EXPECT_EQ(std::vector<uint16_t>(buffer.bits(), buffer.bits() + 96 * 96), hued);
    GraphicManager::pMapGump = saved;
    EXPECT_TRUE(buffer.GuardsIntact());
    HueManager::hueTable[53] = HueEntry{};
    HueManager::hueTable[0] = HueEntry{};
    tree->Release();
}

} // namespace
