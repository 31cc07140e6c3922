// Multis built from multi.idx / multi.mul through the CD/HD cache: their component lists,
// placing and moving them, their range, releasing them with the world, and the placement
// preview drawn under the pointer.
#include "core/DataFilesFixture.h"

#include <cstring>
#include <set>
#include <tuple>

#include "core/CApp.h"
#include "support/PlayerWithoutRoof.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "gump/MouseManager.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "render/ViewRender.h"
#include "windows/CMapGump.h"
#include "tools/datagen/lib/IndexedFileWriter.h"
#include "tools/datagen/lib/InstallWriter.h"
#include "tools/datagen/lib/MultiWriter.h"
#include "tools/datagen/lib/WorldWriter.h"
#include "world/CMultiPreview.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/MapManager.h"
#include "world/MultiComponentList.h"
#include "world/MzezuDanager.h"

namespace {

using datagen::MultiPart;

// MapManager's centre in these tests, so the distances the range checks use are counted from this
// cell.
constexpr int kCenterX = 1040, kCenterY = 1056;
constexpr uint16_t kTallGraphic = 0x0123; // height 7 in the fixture's tiledata

// Stands in for the map: with land 3 at z 0 everywhere, an expected z can come only from the
// placement, a record's offset or an object put there by the test.
void FlatCell(int, int, uint16_t* land, int8_t* z) {
    *land = 3;
    *z = 0;
}

// Each test runs against a small install written by SetUp. Ids 5, 6 and 7 are built for particular
// edge cases, and the house has the same layout that the datagen world uses. The object lists,
// tile tables and view centre are globals, so TearDown has to empty or reset what a test leaves in
// them.
class Multis : public DataFilesTest {
protected:
    // The data files and the settings path must be in place before FileManager and CDHDCache
    // start, because the multis are read through them.
    void SetUp() override {
        DataFilesTest::SetUp();
        const std::string install = path("install");
        ASSERT_TRUE(datagen::WriteCacheDataFiles(install));
        datagen::IndexedFileWriter multis;
        multis.setItem(datagen::kHouseMultiId, datagen::MultiItemBytes(datagen::HouseMultiParts()));
        // First record flags 0 (the multi's own graphic), a flags-0 record later, a graphic
        // with bits above 14.
        multis.setItem(5, datagen::MultiItemBytes({{0x01F0, 0, 0, 0, 0},
                                                   {0x0200, 1, 0, 0, 1},
                                                   {0x0300, 0, 1, 0, 0},
                                                   {0x4401, -2, 0, 3, 1}}));
        // The offsets are uneven on purpose: the largest is 9, in y, so a reach taken from x alone
        // would give 7.
        multis.setItem(6, datagen::MultiItemBytes({{0x01F0, 0, 0, 0, 0}, {0x0210, -7, 3, 0, 1}, {0x0211, 2, 9, 5, 1}}));
        // Two whole records followed by five bytes, too few for another one.
        std::vector<uint8_t> ragged = datagen::MultiItemBytes({{0x01F1, 0, 0, 0, 0}, {0x0212, 1, 1, 0, 1}});
        ragged.insert(ragged.end(), 5, 0xAB);
        multis.setItem(7, ragged);
        ASSERT_TRUE(multis.write(install + "/multi.idx", install + "/multi.mul"));
        ASSERT_TRUE(datagen::WriteInstallSettings(path("settings.ini"), install));
        nvplatform::Settings::setPathForTests(path("settings.ini"));
        CApp::hdConfig = 1;
        FileManager::startup();
        CDHDCache::startup();
        CDHDCache::Init();

        // Frees tables left from earlier before the pointers are overwritten. The parentheses
        // after new zero every record, so heights and flags are 0 except where a test sets them.
        CObjectManager::FreeTileData();
        CObjectManager::landTileData = new LandTileData[CObjectManager::kTileRecords]();
        CObjectManager::itemTileData = new StaticTileData[CObjectManager::kTileRecords]();
        CObjectManager::itemTileData[kTallGraphic].height = 7;
        MapManager::setCellReaderForTests(FlatCell);
        MapManager::centerX = kCenterX;
        MapManager::centerY = kCenterY;
        DrawManager::clipRoofs = 0;
        seen.clear();
    }
    // Dynamic objects go first, because releasing a multi also releases its components. The second
    // loop then takes components whose list no longer refers to them, and the last one plain
    // objects such as a test's own CObj.
    void TearDown() override {
        delete preview;
        preview = nullptr;
        // Reads the head again after each Release instead of following a next link, since one
        // Release can take several objects off the lists.
        for (CDynamicObj* o = CObjectManager::allObjects.head; o; o = CObjectManager::allObjects.head) o->Release();
        while (CObjectManager::multis.head) CObjectManager::multis.head->Release();
        while (CObjectManager::worldObjects.head) CObjectManager::worldObjects.head->Release();
        MapManager::setCellReaderForTests(nullptr);
        CObjectManager::FreeTileData();
        DataFilesTest::TearDown();
    }

    // The object starts with graphic 1 and outside the world. LoadMulti replaces the graphic, so a
    // test can tell that it came from the record.
    static CDynamicObj* NewMultiObject(uint32_t serial) { return new CDynamicObj(serial, 1, 0); }
    // World positions in list order, so a comparison checks the order of the components as well as
    // their places.
    static std::vector<std::tuple<int, int, int>> Positions(const MultiComponentList* l) {
        std::vector<std::tuple<int, int, int>> v;
        for (const MultiComponentNode* n = l->head; n; n = n->next)
            v.emplace_back(n->object->locX, n->object->locY, n->object->z);
        return v;
    }

    // Owned by the fixture, so TearDown deletes it even when a failed ASSERT leaves the test
    // early.
    CMultiPreview* preview = nullptr;
};

// Loading only builds the list: the components exist and are on the multis list, but stay out of
// the world until the multi is placed.
TEST_F(Multis, LoadMultiTakesTheFirstGraphicAndOnlyFlaggedComponents) {
    CDynamicObj* m = NewMultiObject(0x40000001);
    ASSERT_TRUE(MzezuDanager::LoadMulti(5, m));
    EXPECT_EQ(m->graphic, 0x01F0);
    MultiComponentList* l = m->multiParts;
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->multiId, 5);
    EXPECT_EQ(l->keepParts, 0);
    EXPECT_EQ(l->placed, 0);
    // Four records give two components: the first record supplies the object's own graphic, and
    // the third has flags 0.
    ASSERT_EQ(l->Count(), 2);
    // In record order, the graphic cut to 14 bits, each one a multi component in the list.
    EXPECT_EQ(l->head->object->graphic, 0x0200);
    // 0x4401 & 0x3FFF = 0x0401.
    EXPECT_EQ(l->tail->object->graphic, 0x0401);
    EXPECT_EQ(std::make_tuple(l->tail->dx, l->tail->dy, l->tail->dz), std::make_tuple(int16_t(-2), int16_t(0), int16_t(3)));
    // The largest x or y offset without its sign, here from -2. The z offset of 3 does not count,
    // or this would be 3.
    EXPECT_EQ(l->extent, 2);
    for (const MultiComponentNode* n = l->head; n; n = n->next) {
        EXPECT_TRUE(n->object->IsMultiComponent());
        EXPECT_TRUE(CObjectManager::multis.Contains(n->object));
        EXPECT_TRUE(n->object->notPlaced);
    }
    EXPECT_EQ(CObjectManager::multis.Count(), 2);

    // Loading again replaces the list and its components.
    ASSERT_TRUE(MzezuDanager::LoadMulti(6, m));
    EXPECT_EQ(m->multiParts->multiId, 6);
    // Still 2 and not 4: the components of multi 5 left the list when multi 6 replaced them.
    EXPECT_EQ(CObjectManager::multis.Count(), 2);
    EXPECT_EQ(m->multiParts->head->object->graphic, 0x0210);
}

// A failed load must leave the object as it was, so the ids tried include a gap between items, ids
// past the last item and a negative one.
TEST_F(Multis, MissingMultiChangesNothingAndPlacesTheObjectAlone) {
    CDynamicObj* m = NewMultiObject(0x40000002);
    ASSERT_TRUE(MzezuDanager::LoadMulti(5, m));
    MultiComponentList* before = m->multiParts;
    for (int id : {4, 99, -1, 0x7FFF}) EXPECT_FALSE(MzezuDanager::LoadMulti(id, m)) << id;
    EXPECT_EQ(m->multiParts, before);
    EXPECT_EQ(m->graphic, 0x01F0);

    CDynamicObj* lone = NewMultiObject(0x40000003);
    // Placing goes on without a component list when the id has no data; only the object itself
    // enters the world.
    MzezuDanager::PlaceMulti(lone, MapPoint{1041, 1057, 4}, 99);
    EXPECT_EQ(lone->multiParts, nullptr);
    EXPECT_FALSE(lone->notPlaced);
    EXPECT_EQ(std::make_tuple(int(lone->locX), int(lone->locY), int(lone->z)), std::make_tuple(1041, 1057, 4));
    EXPECT_TRUE(CObjectManager::worldObjects.Contains(lone));
}

// The tail is reported once as a warning and dropped. Of the two whole records, the first gives
// the graphic and the second the single component.
TEST_F(Multis, RaggedItemKeepsItsWholeRecords) {
    CDynamicObj* m = NewMultiObject(0x40000004);
    ASSERT_TRUE(MzezuDanager::LoadMulti(7, m));
    EXPECT_EQ(m->graphic, 0x01F1);
    EXPECT_EQ(m->multiParts->Count(), 1);
    EXPECT_EQ(texts(NVREPORT_WARNING).size(), 1u);
}

// PlaceMulti compares the id and the spot with what is already placed: the same again is a no-op,
// a new spot keeps the list and moves its parts, and a new id builds another list.
TEST_F(Multis, PlacingTwiceAtOneSpotDoesNothingAndMovingShiftsEveryComponent) {
    CDynamicObj* m = NewMultiObject(0x40000005);
    MzezuDanager::PlaceMulti(m, MapPoint{1040, 1056, 10}, 5);
    MultiComponentList* l = m->multiParts;
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->placed, 1);
    EXPECT_TRUE(m->inDrawList);
    using P = std::vector<std::tuple<int, int, int>>;
    // Object position plus record offset: (1040+1, 1056, 10) and (1040-2, 1056, 10+3).
    EXPECT_EQ(Positions(l), (P{{1041, 1056, 10}, {1038, 1056, 13}}));

    // A component moved by hand stays where it is when the same placement comes again.
    CObj* first = l->head->object;
    // An object is taken out of the world before it is added elsewhere.
    first->RemoveFromWorld();
    first->AddToWorld(1050, 1050, 0);
    MzezuDanager::PlaceMulti(m, MapPoint{1040, 1056, 10}, 5);
    EXPECT_EQ(m->multiParts, l);
    EXPECT_EQ(Positions(l), (P{{1050, 1050, 0}, {1038, 1056, 13}}));

    // Elsewhere: the object and every component move by (+3, -2, +1).
    MzezuDanager::PlaceMulti(m, MapPoint{1043, 1054, 11}, 5);
    EXPECT_EQ(std::make_tuple(int(m->locX), int(m->locY), int(m->z)), std::make_tuple(1043, 1054, 11));
    // Positions are worked out afresh from the object's new spot and the record offsets. The
    // component moved by hand therefore returns to (1043+1, 1054, 11); shifting it from (1050,
    // 1050, 0) would have given (1053, 1048, 1).
    EXPECT_EQ(Positions(l), (P{{1044, 1054, 11}, {1041, 1054, 14}}));
    int inWorld = 0;
    for (CObj* o = CObjectManager::worldObjects.head; o; o = LiveLink(o->worldLinks.next)) ++inWorld;
    // The object and its two components.
    EXPECT_EQ(inWorld, 3); // nothing was placed twice

    // Another multi id replaces the list.
    MzezuDanager::PlaceMulti(m, MapPoint{1043, 1054, 11}, 6);
    ASSERT_NE(m->multiParts, nullptr);
    EXPECT_EQ(m->multiParts->multiId, 6);
    // Offsets (-7, 3, 0) and (2, 9, 5) added to (1043, 1054, 11).
    EXPECT_EQ(Positions(m->multiParts), (P{{1036, 1057, 11}, {1045, 1063, 16}}));
    EXPECT_EQ(CObjectManager::multis.Count(), 2);
}

// A multi counts as in range while its distance is at most the range plus its extent, so that its
// parts do not vanish when only its centre is far off. Here that limit is 18 + 9 = 27: 27 cells
// away is in and 28 is out.
TEST_F(Multis, ExtentWidensTheMultisRange) {
    CDynamicObj* m = NewMultiObject(0x40000006);
    MzezuDanager::PlaceMulti(m, MapPoint{kCenterX + 27, kCenterY, 0}, 6);
    ASSERT_NE(m->multiParts, nullptr);
    EXPECT_EQ(m->multiParts->extent, 9);
    EXPECT_TRUE(m->IsInRange(18));
    m->RemoveFromWorld();
    m->AddToWorld(kCenterX, kCenterY - 28, 0);
    EXPECT_FALSE(m->IsInRange(18));
    // A plain item has no such reach.
    CDynamicObj* plain = new CDynamicObj(0x40000007, 0x0200, 0);
    // One cell past 18, with no extent to make up for it.
    plain->AddToWorld(kCenterX + 19, kCenterY, 0);
    EXPECT_FALSE(plain->IsInRange(18));
}

// Adding 0x4000 to the multi id makes HandleMove treat the object as a multi. The first call
// creates the object for the serial; the second finds it by that serial and moves it.
TEST_F(Multis, MovePacketPlacesTheHouseOnTheWorldsHouse) {
    CObjectManager::HandleMove(0x40000010, 0x4000 + datagen::kHouseMultiId, 0, 1, datagen::kHouseMultiX,
                               datagen::kHouseMultiY, 0, 0, 0, 0);
    auto* m = static_cast<CDynamicObj*>(CObjectManager::GetObjectBySerial(0x40000010));
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->multiParts, nullptr);
    // 64 floor + 8 north wall + 7 south wall (a door) + 2 x 6 side walls + 4 stairs + 64 roof.
    EXPECT_EQ(m->multiParts->Count(), 159);
    EXPECT_EQ(m->multiParts->extent, 4);
    EXPECT_EQ(m->multiParts->placed, 1);
    using namespace datagen::world;
    for (const MultiComponentNode* n = m->multiParts->head; n; n = n->next) {
        // The house bounds are half open: X1 and Y1 are the first cells outside.
        EXPECT_GE(n->object->locX, kHouseX0);
        EXPECT_LT(n->object->locX, kHouseX1);
        EXPECT_GE(n->object->locY, kHouseY0);
        EXPECT_LT(n->object->locY, kHouseY1);
    }
    // Moving it one cell east through the packet moves the components with it.
    const int firstX = m->multiParts->head->object->locX;
    CObjectManager::HandleMove(0x40000010, 0x4000 + datagen::kHouseMultiId, 0, 1, datagen::kHouseMultiX + 1,
                               datagen::kHouseMultiY, 0, 0, 0, 0);
    EXPECT_EQ(m->multiParts->head->object->locX, firstX + 1);
}

// A list normally owns its components, so they go when the multi does. With keepParts set they
// outlive it and must be released by someone else.
TEST_F(Multis, ReleasingTheMultiReleasesItsComponentsUnlessKept) {
    CDynamicObj* m = NewMultiObject(0x40000008);
    MzezuDanager::PlaceMulti(m, MapPoint{1040, 1056, 0}, 5);
    m->Release();
    EXPECT_EQ(CObjectManager::multis.Count(), 0);
    // An empty world list shows that the object and both of its components are gone.
    EXPECT_EQ(CObjectManager::worldObjects.head, nullptr);

    // keepParts: Release leaves everything, Clear frees only the nodes.
    CDynamicObj* k = NewMultiObject(0x40000009);
    MzezuDanager::PlaceMulti(k, MapPoint{1040, 1056, 0}, 5);
    MultiComponentList* l = k->multiParts;
    l->SetKeepParts(1);
    // With keepParts set this call does nothing, so the list may still be used below.
    l->Release();
    EXPECT_EQ(l->Count(), 2);
    EXPECT_EQ(l->placed, 1);
    l->Clear();
    EXPECT_EQ(l->head, nullptr);
    EXPECT_EQ(l->tail, nullptr);
    EXPECT_EQ(l->placed, 0);
    // Clear also resets the id to -1, so the list no longer passes for multi 5.
    EXPECT_EQ(l->multiId, -1);
    // Nothing in the list points at them now; TearDown releases them through the multis list.
    EXPECT_EQ(CObjectManager::multis.Count(), 2); // the objects are still there
}

// A component outside the world is missing from worldObjects, so the multis list has to be checked
// too to show that it was released and cannot be placed again.
TEST_F(Multis, ClearWorldTakesComponentsOutOfRangeToo) {
    CDynamicObj* m = NewMultiObject(0x4000000A);
    // In x the components lie 22 - 7 = 15 and 22 + 2 = 24 cells from the centre, on either side of
    // the 18 cell range.
    MzezuDanager::PlaceMulti(m, MapPoint{kCenterX + 22, kCenterY, 0}, 6);
    // The component at offset (-7, 3) is in range, the one at (2, 9) is not: it leaves the world.
    CObjectManager::UpdateMovement();
    const MultiComponentNode* far = m->multiParts->tail;
    EXPECT_TRUE(far->object->notPlaced);
    EXPECT_FALSE(m->multiParts->head->object->notPlaced);
    CObjectManager::ClearWorld();
    EXPECT_EQ(CObjectManager::worldObjects.head, nullptr);
    EXPECT_EQ(CObjectManager::multis.head, nullptr);
    // Nothing comes back with the next tick.
    CObjectManager::UpdateMovement();
    EXPECT_EQ(CObjectManager::worldObjects.head, nullptr);
}

// ------------------------------------------------------------------ the preview

TEST_F(Multis, PreviewOfAMultiTakesEveryRecordLessTheOffset) {
    preview = new CMultiPreview;
    EXPECT_EQ(CMultiPreview::instance, preview);
    // The last three arguments are subtracted from each record's x, y and z offset.
    ASSERT_TRUE(preview->LoadMulti(5, 1, 1, 1));
    const MultiPreviewDefinition* d = CMultiPreview::definition;
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->name, "multi");
    EXPECT_EQ(preview->loaded, 1);
    ASSERT_EQ(d->count, 4);
    // Unlike the component list, the preview keeps the first record and those with flags 0, and
    // leaves the graphic uncut. The last row is (-2-1, 0-1, 3-1) with 0x4401 as stored.
    const int want[4][4] = {{-1, -1, -1, 0x01F0}, {0, -1, -1, 0x0200}, {-1, 0, -1, 0x0300}, {-3, -1, 2, 0x4401}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d->entries[i].dx, want[i][0]) << i;
        EXPECT_EQ(d->entries[i].dy, want[i][1]) << i;
        EXPECT_EQ(d->entries[i].dz, want[i][2]) << i;
        EXPECT_EQ(d->entries[i].graphic, want[i][3]) << i;
        EXPECT_EQ(d->entries[i].second, 0) << i;
    }
    // Without data the old definition stays.
    EXPECT_FALSE(preview->LoadMulti(99, 0, 0, 0));
    EXPECT_EQ(CMultiPreview::definition, d);
}

TEST_F(Multis, ObjectListPreviewStandsAroundThePointerCell) {
    nvtest::PlayerWithoutRoof player; // what the preview stands on must be shown, which needs a player
    preview = new CMultiPreview;
    // Five numbers for each object: graphic, second value, x, y, z. With the origin (100, 200, 0)
    // they become offsets (0, 0), (1, 0) and (0, 1).
    const uint32_t list[] = {0x0200, 7, 100, 200, 0, 0x0201, 8, 101, 200, 0, 0x0202, 9, 100, 201, 5};
    preview->LoadObjectList(3, list, 100, 200, 0);
    ASSERT_NE(CMultiPreview::definition, nullptr);
    EXPECT_STREQ(CMultiPreview::definition->name, "objlist");
    EXPECT_EQ(CMultiPreview::definition->entries[1].second, 8);
    EXPECT_EQ(CMultiPreview::definition->entries[2].dz, 5);

    // Something 7 high at z 3 one cell east: the piece there stands on it.
    CObj* tall = new CObj;
    tall->graphic = kTallGraphic;
    // Its top is at 3 + 7 = 10, the z expected for the piece on this cell.
    tall->AddToWorld(1041, 1056, 3);

    preview->ShowAt(1040, 1056);
    // A set, because the order of the pieces on their list does not matter here.
    std::set<std::tuple<int, int, int, int>> got;
    for (CMultiPreviewPiece* p = multiPreviewPieces.head; p; p = LiveLink(p->pieceLinks.next)) {
        got.emplace(p->locX, p->locY, p->z, p->graphic);
        EXPECT_FALSE(p->notPlaced);
        EXPECT_TRUE(p->inDrawList);
        EXPECT_FALSE(p->IsDynamic());
    }
    // The z offset of the third object does not lift its piece.
    EXPECT_EQ(got, (std::set<std::tuple<int, int, int, int>>{
                       {1040, 1056, 0, 0x0200}, {1041, 1056, 10, 0x0201}, {1040, 1057, 0, 0x0202}}));

    // Only the pieces may go: the object they stood on has to remain the sole one in the world.
    RemoveMultiPreviewPieces();
    EXPECT_EQ(multiPreviewPieces.head, nullptr);
    EXPECT_EQ(CObjectManager::worldObjects.head, tall);
    EXPECT_EQ(LiveLink(tall->worldLinks.next), nullptr);
    tall->Release();
}

// The return value tells whether the press goes on to its usual handling. Ending a loaded preview
// lets it through; a definition that is not marked as loaded holds it back and stays.
TEST_F(Multis, ClickOnTheWorldViewEndsThePreview) {
    preview = new CMultiPreview;
    ASSERT_TRUE(preview->LoadMulti(6, 0, 0, 0));
    preview->ShowAt(1040, 1056);
    // All three records of multi 6, including the first.
    EXPECT_EQ(multiPreviewPieces.Count(), 3);
    // Cleared before the press, so the empty list further down proves that ShowAt made no new
    // pieces.
    RemoveMultiPreviewPieces();

    EXPECT_TRUE(preview->OnWorldViewLeftPress());
    EXPECT_EQ(preview->loaded, 0);
    EXPECT_EQ(CMultiPreview::definition, nullptr);
    EXPECT_EQ(preview->zOffset, 0);
    preview->ShowAt(1040, 1056);
    EXPECT_EQ(multiPreviewPieces.head, nullptr);
    // With nothing loaded the press goes on as usual.
    EXPECT_TRUE(preview->OnWorldViewLeftPress());

    // A definition without the loaded flag swallows the press.
    ASSERT_TRUE(preview->LoadMulti(6, 0, 0, 0));
    preview->loaded = 0;
    EXPECT_FALSE(preview->OnWorldViewLeftPress());
    EXPECT_NE(CMultiPreview::definition, nullptr);
}

TEST_F(Multis, PieceDrawsTranslucentAndRestoresTheFlags) {
    // Flags belong to the table entry shared by every item with this graphic, so a change left
    // over from drawing one piece would alter the others.
    CObjectManager::itemTileData[0x0200].flags = 0x40;
    CMultiPreviewPiece* p = new CMultiPreviewPiece(0x4200, 1040, 1056);
    // Here the piece does cut the graphic to 14 bits: 0x4200 & 0x3FFF = 0x0200.
    EXPECT_EQ(p->graphic, 0x0200);
    p->DrawClip(ClipRect{0, 0, 100, 100});
    EXPECT_EQ(CObjectManager::itemTileData[0x0200].flags, 0x40u);
    delete p;
}

TEST_F(Multis, BadObjectListIsRefused) {
    preview = new CMultiPreview;
    const uint32_t one[] = {0x0200, 0, 1, 1, 0};
    preview->LoadObjectList(1, one, 0, 0, 0);
    const MultiPreviewDefinition* d = CMultiPreview::definition;
    // A negative count and a missing array for two objects are each reported as an error, and the
    // earlier definition stays.
    preview->LoadObjectList(-3, one, 0, 0, 0);
    preview->LoadObjectList(2, nullptr, 0, 0, 0);
    EXPECT_EQ(CMultiPreview::definition, d);
    EXPECT_EQ(texts(NVREPORT_ERROR).size(), 2u);
    // Pieces that would stand off the map are not made.
    const uint32_t edge[] = {0x0200, 0, 0, 0, 0, 0x0201, 0, 20000, 0, 0, 0x0202, 0, 1, 1, 0};
    // With origin (1, 1) the offsets are (-1, -1), (19999, -1) and (0, 0). Shown at cell (0, 0),
    // only the third lands on the map.
    preview->LoadObjectList(3, edge, 1, 1, 0);
    preview->ShowAt(0, 0);
    ASSERT_EQ(multiPreviewPieces.Count(), 1);
    EXPECT_EQ(multiPreviewPieces.head->locX, 0);
    EXPECT_EQ(multiPreviewPieces.head->locY, 0);
    RemoveMultiPreviewPieces();
    // An empty list is a definition without entries.
    preview->LoadObjectList(0, nullptr, 0, 0, 0);
    ASSERT_NE(CMultiPreview::definition, nullptr);
    EXPECT_EQ(CMultiPreview::definition->count, 0);
}

// A cell's diamond reaches 22 pixels from its centre each way, so a point is inside while |dx| +
// |dy| stays below 22. Stepping x by one moves the centre by (+22, +22), stepping y by (-22, +22).
TEST_F(Multis, PointerPixelFindsTheCellOfItsDiamond) {
    const int savedX = viewScreenOffsetX, savedY = viewScreenOffsetY;
    // Nonzero and different offsets, so mixing them up or leaving one out would give a wrong cell.
    viewScreenOffsetX = 1000;
    viewScreenOffsetY = 2000;
    const int x = 1040, y = 1056;
    // The diamond's centre in view pixels, from the projection of the world.
    const int cx = (x + MapManager::mapWidth - y) * 22 - 1000, cy = (x + y) * 22 + 22 - 2000;
    struct Case {
        // For example (23, 5) is 28 from this centre, so outside, but |23-22| + |5-22| = 18 from
        // the centre of x + 1. Likewise (0, 40) is only 4 from the centre of (x + 1, y + 1) at (0,
        // 44).
        int dx, dy, wantX, wantY;
    } cases[] = {{0, 0, x, y},         {10, -5, x, y},      {0, -21, x, y},      {23, 5, x + 1, y},
                 {-23, 5, x, y + 1},   {0, 40, x + 1, y + 1}, {23, -5, x, y - 1}, {0, -40, x - 1, y - 1}};
    for (const Case& c : cases) {
        int gx = 0, gy = 0;
        MultiPreviewCellAt(cx + c.dx, cy + c.dy, &gx, &gy);
        EXPECT_EQ(std::make_pair(gx, gy), std::make_pair(c.wantX, c.wantY)) << c.dx << "," << c.dy;
    }
    viewScreenOffsetX = savedX;
    viewScreenOffsetY = savedY;
}

// Follows one frame: pieces are made for the cell under the pointer, then removed once the frame
// is done, so they never stay in the world between frames.
TEST_F(Multis, FrameShowsPiecesOnlyOverTheWorldViewAndTakesThemAway) {
    CGump* savedMap = GraphicManager::pMapGump;
    auto* map = new CMapGump;
    GraphicManager::pMapGump = map;
    const int savedX = viewScreenOffsetX, savedY = viewScreenOffsetY;
    // The view's zero point puts cell (1040, 1056)'s centre at view pixel (300, 200).
    viewScreenOffsetX = (1040 + MapManager::mapWidth - 1056) * 22 - 300;
    viewScreenOffsetY = (1040 + 1056) * 22 + 22 - 200;
    // Exactly on the centre of cell (1040, 1056), which the first object of the list should
    // occupy.
    MouseManager::SetPosition(300, 200);

    preview = new CMultiPreview;
    const uint32_t list[] = {0x0200, 0, 10, 10, 0, 0x0201, 0, 11, 10, 0};
    preview->LoadObjectList(2, list, 10, 10, 0);
    ShowMultiPreviewUnderPointer();
    ASSERT_EQ(multiPreviewPieces.Count(), 2);
    std::set<std::pair<int, int>> cells;
    for (CMultiPreviewPiece* p = multiPreviewPieces.head; p; p = LiveLink(p->pieceLinks.next)) cells.emplace(p->locX, p->locY);
    EXPECT_EQ(cells, (std::set<std::pair<int, int>>{{1040, 1056}, {1041, 1056}}));
    RemoveMultiPreviewAfterFrame();
    EXPECT_EQ(multiPreviewPieces.head, nullptr);
    EXPECT_EQ(largeDirtyList, 0);

    // A window over the pointer hides the preview; so does a pointer outside the view.
    auto* window = new CGump;
    // Covers x 250 to 350 and y 150 to 250, with the pointer at (300, 200) inside.
    window->x = 250, window->y = 150, window->width = 100, window->height = 100;
    CGumpManager::AddGump(window, nullptr, 0);
    ShowMultiPreviewUnderPointer();
    EXPECT_EQ(multiPreviewPieces.head, nullptr);
    // Removed before the next check, so there only the pointer's position can hide the preview.
    delete window;
    MouseManager::SetPosition(-5, 200);
    ShowMultiPreviewUnderPointer();
    EXPECT_EQ(multiPreviewPieces.head, nullptr);

    delete map;
    // These are globals that outlive the test; the map gump just deleted must not stay reachable
    // through the pointer.
    GraphicManager::pMapGump = savedMap;
    viewScreenOffsetX = savedX;
    viewScreenOffsetY = savedY;
    MouseManager::SetPosition(0, 0);
}

} // namespace
