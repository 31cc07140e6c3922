// The object manager's object messages, movement, the player's actions and saved texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "comms/CBarkGump.h"
#include "support/WorldFixture.h"
#include "world/MzezuDanager.h"
#include "world/ObjectPools.h"
#include "world/PlayerWalk.h"

using namespace nvtest;

namespace {
// Shared ground for the tests below. They feed reports to CObjectManager::HandleMove, let time
// pass with UpdateMovement, and then read the result from the object that Find returns and from
// global state. Several of them overwrite that global state, so whatever a test moves has to be
// put back.
class ObjectManager : public WorldFixture {
protected:
    // The map centre is static and outlives a test. It goes back before the base class takes the
    // world down, so a test that moved it doesn't hand its centre to the next one.
    void TearDown() override {
        MapManager::centerX = kCenterX;
        MapManager::centerY = kCenterY;
        WorldFixture::TearDown();
    }
    // The cast is unchecked, so use it for serials that were reported as mobiles. A serial that
    // isn't found still gives null.
    static CMobile* Mobile(uint32_t serial) { return static_cast<CMobile*>(Find(serial)); }
};
}  // namespace

// The wrapping part is 5120 cells wide and 4096 high, and a report from across the seam is shifted
// by one whole width or height towards the centre: 5115 - 5120 = -5, 3 + 5120 = 5123, 4090 - 4096
// = -6, 5 + 4096 = 4101.
TEST_F(ObjectManager, SeamCorrectionOnlyInTheWrappingPart) {
    struct Case {
        int centerX, centerY, x, y, expectX, expectY;
    } cases[] = {
        {10, 100, 5115, 100, -5, 100},       // west of the seam
        {5110, 100, 3, 100, 5123, 100},      // east of the seam
        {100, 10, 100, 4090, 100, -6},       // north
        {100, 4085, 100, 5, 100, 4101},      // south
        {5200, 10, 5195, 4090, 5195, 4090},  // outside the wrapping part: as reported, so
                                             // 4080 rows away and released at once
    };
    // A fresh serial makes the next case place a new mobile. A known serial would be taken as a
    // step of the mobile already there.
    uint32_t serial = 0x500;
    for (const Case& c : cases) {
        MapManager::centerX = c.centerX;
        MapManager::centerY = c.centerY;
        // Mobiles are placed where they are reported, so the correction is what they show.
        CObjectManager::HandleMove(serial, 400, 0, 0, c.x, c.y, 0, 0, 0, 0);
        CObj* m = Find(serial);
        // A centre at x 5120 or beyond lies outside the wrapping part. No shift is made there, and
        // the mobile is gone by the time HandleMove returns.
        if (c.centerX >= 5120) {
            EXPECT_EQ(m, nullptr);
            continue;
        }
        ASSERT_NE(m, nullptr) << c.centerX;
        EXPECT_EQ(m->locX, c.expectX) << c.centerX;
        EXPECT_EQ(m->locY, c.expectY) << c.centerY;
        ++serial;
    }
}

// The lookup by serial answers what a walk of allObjects from its head (after the player)
// would, whatever was linked, unlinked or renumbered before.
TEST_F(ObjectManager, LookupBySerialAnswersAsTheWalkFromTheHead) {
    // The plain reference answer: the player if the serial matches, otherwise the first match from
    // the head. The indexed lookup has to agree with it, duplicates included.
    auto walk = [](uint32_t serial) -> CObj* {
        if (pPlayerObject && pPlayerObject->serial == serial) return pPlayerObject;
        for (CDynamicObj* o = CObjectManager::allObjects.head; o; o = LiveLink(o->allLinks.next))
            if (o->serial == serial) return o;
        return nullptr;
    };
    // Two objects of one serial: the newer one (nearer the head) first, then the older.
    CDynamicObj* older = NewDynamicObj(0x40000800, kStackGraphic, 0);
    CDynamicObj* newer = NewDynamicObj(0x40000800, kStackGraphic, 0);
    EXPECT_EQ(Find(0x40000800), newer);
    // Releasing the found object must uncover the older one. An index that dropped the whole
    // serial here would lose an object that is still linked.
    newer->Release();
    EXPECT_EQ(Find(0x40000800), older);
    older->Release();
    EXPECT_EQ(Find(0x40000800), nullptr);

    // The player first, even when another object carries its serial.
    CDynamicObj* twin = NewDynamicObj(kPlayerSerial, kStackGraphic, 0);
    EXPECT_EQ(Find(kPlayerSerial), pPlayerObject);
    twin->Release();

    // Renumbered objects are found by their new serial only, nearest the head first.
    CDynamicObj* a = NewDynamicObj(0x40000801, kStackGraphic, 0);
    CDynamicObj* b = NewDynamicObj(0x40000802, kStackGraphic, 0);  // nearer the head than a
    // Now a and b share 0x40000802. Being renumbered last doesn't put a in front: the position in
    // the list decides, so b is found until it is renumbered too.
    CObjectManager::allObjects.SetSerial(a, 0x40000802);
    EXPECT_EQ(Find(0x40000801), nullptr);
    EXPECT_EQ(Find(0x40000802), b);
    CObjectManager::allObjects.SetSerial(b, 0x40000803);
    EXPECT_EQ(Find(0x40000802), a);
    EXPECT_EQ(Find(0x40000803), b);
    a->Release();
    b->Release();

    // A mobile whose death is shown is no longer found by its old serial.
    CObjectManager::HandleMove(0x810, 300, 0, 0, kCenterX + 1, kCenterY, 0, 0, 0, 0);
    auto* dying = static_cast<CMobile*>(Find(0x810));
    ASSERT_NE(dying, nullptr);
    // Showing the death sets the top bit of the serial, 0x810 becoming 0x80000810. The index has
    // to follow that change as it follows SetSerial.
    dying->PlayDeath(0, 0);
    EXPECT_EQ(Find(0x810), nullptr);
    EXPECT_EQ(Find(0x80000810u), dying);
    dying->Release();

    // Churn with many shared serials, checked against the walk after every change; the index
    // files exactly the distinct serials of the list.
    std::vector<CDynamicObj*> live;
    // A fixed seed repeats the same sequence of changes, so a step number printed by a failure can
    // be reached again.
    std::srand(7);
    for (int step = 0; step < 600; ++step) {
        // Two steps in three add and one removes, so the list grows by about 200 objects over the
        // 600 steps. Spread over 40 serials, that is around five objects for one serial.
        if (live.empty() || std::rand() % 3 != 0) {
            live.push_back(NewDynamicObj(0x40000900u + uint32_t(std::rand() % 40), kStackGraphic, 0));
        } else {
            size_t i = size_t(std::rand()) % live.size();
            live[i]->Release();
            live.erase(live.begin() + std::ptrdiff_t(i));
        }
        // The renumbered object may draw the serial it already has, so SetSerial is also tried
        // with no real change.
        if (step % 7 == 0 && !live.empty())
            CObjectManager::allObjects.SetSerial(live[size_t(std::rand()) % live.size()],
                                                 0x40000900u + uint32_t(std::rand() % 40));
        for (uint32_t s = 0x40000900u; s < 0x40000900u + 40; ++s) ASSERT_EQ(Find(s), walk(s)) << step;
        std::set<uint32_t> distinct;
        for (CDynamicObj* o = CObjectManager::allObjects.head; o; o = LiveLink(o->allLinks.next))
            distinct.insert(o->serial);
        // Find can't show an entry left behind for a serial without objects, since it would answer
        // null just as the walk does. Comparing the sizes does.
        ASSERT_EQ(CObjectManager::allObjects.IndexSize(), distinct.size()) << step;
    }
    for (CDynamicObj* o : live) o->Release();
}

TEST_F(ObjectManager, MultiGraphicMakesGraphicOneWithItsMultiId) {
    // A value no placement here produces, so the 5 below must come from this call.
    MzezuDanager::lastPlacedMultiId = -1;
    // 0x4005 is 0x4000 plus multi id 5. The id goes to the multi code, and the object itself keeps
    // graphic 1.
    CObjectManager::HandleMove(0x40000600, 0x4005, 0, 1, 1041, 1057, 0, 0, 0, 0);
    CObj* o = Find(0x40000600);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->graphic, 1);
    EXPECT_EQ(MzezuDanager::lastPlacedMultiId, 5);
}

TEST_F(ObjectManager, StepQueueHoldsFourThenTheMobileJumps) {
    CObjectManager::HandleMove(0x700, 400, 0, 0, 1041, 1057, 0, 2, 0, 0);
    CMobile* m = Mobile(0x700);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->stepCount, 0);
    // The first report placed the mobile, so these four fill the queue. The last is steps[3] at
    // 1041 + 4 = 1045, while locX stays at 1041 until an update takes a step.
    for (int i = 1; i <= 4; ++i) CObjectManager::HandleMove(0x700, 400, 0, 0, 1041 + i, 1057, 0, 2, 0, 0);
    EXPECT_EQ(m->stepCount, 4);
    EXPECT_EQ(m->steps[3].x, 1045);
    EXPECT_EQ(m->locX, 1041);
    // A fifth step finds no room. The queued steps are dropped and the mobile takes the reported
    // place, height and direction at once.
    CObjectManager::HandleMove(0x700, 400, 0, 0, 1046, 1058, 1, 3, 0, 0);
    EXPECT_EQ(m->stepCount, 0);
    EXPECT_EQ(m->locX, 1046);
    EXPECT_EQ(m->locY, 1058);
    EXPECT_EQ(m->z, 1);
    EXPECT_EQ(m->direction, 3);
    EXPECT_EQ(m->stepTicksLeft, 1);
}

TEST_F(ObjectManager, DuplicateReportQueuesOneStep) {
    CObjectManager::HandleMove(0x701, 400, 0, 0, 1041, 1057, 0, 2, 0, 0);
    CMobile* m = Mobile(0x701);
    CObjectManager::HandleMove(0x701, 400, 0, 0, 1041, 1057, 0, 2, 0, 0);  // same as its place
    EXPECT_EQ(m->stepCount, 0);
    CObjectManager::HandleMove(0x701, 400, 0, 0, 1042, 1057, 0, 0x82, 0, 0);
    // With a step waiting, a report is compared with the last queued step and not with the
    // mobile's place, which is still 1041.
    CObjectManager::HandleMove(0x701, 400, 0, 0, 1042, 1057, 0, 0x82, 0, 0);
    EXPECT_EQ(m->stepCount, 1);
    // The whole direction byte is compared: 0x82 and 0x02 face the same way but count as different
    // steps.
    CObjectManager::HandleMove(0x701, 400, 0, 0, 1042, 1057, 0, 0x02, 0, 0);  // only the run bit differs
    EXPECT_EQ(m->stepCount, 2);
}

TEST_F(ObjectManager, StepTwoCellsAwayShowsAtOnce) {
    CObjectManager::HandleMove(0x702, 400, 0, 0, 1041, 1057, 0, 2, 0, 0);
    CMobile* m = Mobile(0x702);
    CObjectManager::HandleMove(0x702, 400, 0, 0, 1043, 1057, 0, 2, 0, 0);
    ASSERT_EQ(m->stepCount, 1);
    // From 1041 to 1043 is two cells, too far to slide. One update uses up the whole step, leaving
    // no ticks and no pixel offset, and prevX keeps the cell it left.
    CObjectManager::UpdateMovement();
    EXPECT_EQ(m->locX, 1043);
    EXPECT_EQ(m->prevX, 1041);
    EXPECT_EQ(m->stepCount, 0);
    EXPECT_EQ(m->stepTicksLeft, 0);
    EXPECT_EQ(m->pixelOffsetX, 0);
}

TEST_F(ObjectManager, ObjectsOutOfRangeAreReleased) {
    CObjectManager::HandleMove(0x40000610, kStackGraphic, 0, 1, kCenterX + 19, kCenterY, 0, 0, 0, 0);
    EXPECT_EQ(Find(0x40000610), nullptr);  // released at once
    CObjectManager::HandleMove(0x703, 400, 0, 0, kCenterX + 5, kCenterY, 0, 0, 0, 0);
    ASSERT_NE(Find(0x703), nullptr);
    // Moving the centre releases nothing by itself. The mobile is now 25 cells away, and the next
    // UpdateMovement finds that out.
    MapManager::centerX = kCenterX - 20;
    CObjectManager::UpdateMovement();
    EXPECT_EQ(Find(0x703), nullptr);
    EXPECT_EQ(Find(kPlayerSerial), pPlayerObject);  // the player is always in range
}

TEST_F(ObjectManager, GetObjectOfAStack) {
    CObjectManager::HandleMove(0x40000620, kStackGraphic, 0, 1, kCenterX, kCenterY + 1, 0, 0, 0, 0);
    CObjectManager::HandleMove(0x40000621, kStackGraphic, 0, 10, kCenterX + 1, kCenterY, 0, 0, 0, 0);
    // A single item is taken without asking: its data is copied to heldItem, the request is sent
    // and the object leaves the world.
    CObjectManager::GetObject(Find(0x40000620), 0);
    EXPECT_EQ(holdingItem, 1);
    EXPECT_EQ(heldItem.serial, 0x40000620u);
    EXPECT_EQ(heldItem.amount, 1);
    EXPECT_EQ(heldItem.x, kCenterX);
    EXPECT_EQ(Find(0x40000620), nullptr);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back()[0], 0x07);  // the pick-up request
    // Clear what the first pick-up left, so the checks below can only see the effect of the
    // second.
    holdingItem = 0;
    CGumpManager::lastOpenedType = 0;
    size_t before = sent.size();
    CObjectManager::GetObject(Find(0x40000621), 0);
    EXPECT_EQ(CGumpManager::lastOpenedType, 49);  // the amount window is asked for instead
    EXPECT_EQ(holdingItem, 0);
    EXPECT_NE(Find(0x40000621), nullptr);
    // Until an amount is chosen, nothing is sent and the stack of 10 stays where it is.
    EXPECT_EQ(sent.size(), before);
}

TEST_F(ObjectManager, SavedTextsExpireAfterFiveAgeings) {
    CObjectManager::HandleMove(0x40000630, kStackGraphic, 0, 1, 1041, 1057, 0, 0, 0, 0);
    CObj* o = Find(0x40000630);
    o->AddBark("first", 0, 3, nullptr, 0);
    o->AddBark("second", 0, 3, nullptr, 0);
    // The texts must be saved while the object still exists. They are kept under its serial, and a
    // new object with that serial gets them back.
    SaveObjectBarks(o);
    o->Release();
    EXPECT_EQ(SavedBarkCount(), 2);
    for (int i = 0; i < 4; ++i) AgeSavedBarks();
    EXPECT_EQ(SavedBarkCount(), 2);
    CObjectManager::HandleMove(0x40000630, kStackGraphic, 0, 1, 1041, 1057, 0, 0, 0, 0);
    o = Find(0x40000630);
    ASSERT_NE(o->barks, nullptr);
    EXPECT_EQ(o->barks->text, "second");  // the oldest is added first, the newest stays newest
    ASSERT_NE(o->barks->older, nullptr);
    EXPECT_EQ(o->barks->older->text, "first");
    // Handing the texts back empties the store, so they can't be added twice.
    EXPECT_EQ(SavedBarkCount(), 0);

    o->AddBark("third", 0, 3, nullptr, 0);
    SaveObjectBarks(o);
    o->Release();
    // Four ageings left the texts in place above; the fifth removes them, and the object created
    // next starts without any.
    for (int i = 0; i < 5; ++i) AgeSavedBarks();
    EXPECT_EQ(SavedBarkCount(), 0);
    CObjectManager::HandleMove(0x40000630, kStackGraphic, 0, 1, 1041, 1057, 0, 0, 0, 0);
    EXPECT_EQ(Find(0x40000630)->barks, nullptr);
}

TEST_F(ObjectManager, StaticNameOfAStackAndNothingForDynamics) {
    CObj* s = NewStaticObj(kStackGraphic);
    ASSERT_NE(s, nullptr);
    s->amount = 5;
    // The amount goes into the name, so 5 gives the plural with its number. The dynamic object
    // further down has an amount of 5 as well and still gets no text.
    CObjectManager::ShowStaticName(s);
    ASSERT_NE(s->barks, nullptr);
    EXPECT_EQ(s->barks->text, "5 gold coins");
    s->Release();
    CObjectManager::HandleMove(0x40000640, kStackGraphic, 0, 5, 1041, 1057, 0, 0, 0, 0);
    CObjectManager::ShowStaticName(Find(0x40000640));
    EXPECT_EQ(Find(0x40000640)->barks, nullptr);
}

TEST_F(ObjectManager, UseObjectSendsDoubleClickOrStartsAScrollTarget) {
    CObjectManager::HandleMove(0x40000650, kStackGraphic, 0, 1, 1041, 1057, 0, 0, 0, 0);
    CObjectManager::UseObject(Find(0x40000650));
    ASSERT_FALSE(sent.empty());
    // The first byte of a packet is its kind, here the double click. The serial is also remembered
    // as the last object used.
    EXPECT_EQ(sent.back()[0], 0x06);
    EXPECT_EQ(CApp::lastObject, 0x40000650u);
}

TEST_F(ObjectManager, IdleActionsNeedFewMobilesAndNoMount) {
    CApp::tickTime = 100000;
    CObjectManager::HandleMove(0x710, 0x00D9, 0, 0, 1041, 1057, 0, 2, 0, 0);  // body 217: 200-399
    CObjectManager::HandleMove(0x711, 400, 0, 0, 1042, 1057, 0, 2, 0, 0);
    CObjectManager::HandleMove(0x40000712, kStackGraphic, 0, 1, 1042, 1057, 0, 0, 0, 0);
    CMobile* beast = Mobile(0x710);
    CMobile* rider = Mobile(0x711);
    // An item on the mount layer is what makes this mobile a rider.
    static_cast<CDynamicObj*>(Find(0x40000712))->EquipOn(rider, LAYER_MOUNT);
    // Idle actions start by chance, so up to 3000 updates are tried, ending early once the beast
    // moves. The count and both activity times are set again before each update, so the conditions
    // hold throughout, and the real count is put back afterwards.
    auto idleFor = [&](int mobiles) {
        for (CMobile* m : {beast, rider}) {
            m->standing = 1;
            m->actionRunning = 0;
            m->activityTime = CApp::tickTime - 20000;
        }
        const int saved = CObjectManager::mobileCount;
        std::srand(7);
        for (int i = 0; i < 3000 && !beast->actionRunning; ++i) {
            CObjectManager::mobileCount = mobiles;
            beast->activityTime = rider->activityTime = CApp::tickTime - 20000;
            CObjectManager::UpdateMovement();
        }
        CObjectManager::mobileCount = saved;
    };
    // With 21 mobiles about, none of the updates may start an action. With 3, the same wait is
    // long enough for the beast.
    idleFor(21);
    EXPECT_EQ(beast->actionRunning, 0);
    EXPECT_EQ(rider->actionRunning, 0);
    idleFor(3);
    EXPECT_EQ(beast->actionRunning, 1);
    EXPECT_TRUE(beast->action == 10 || beast->action == 9);
    EXPECT_EQ(rider->actionRunning, 0);  // mounted: never
}

// A standing player whose figure keeps moving (a few bodies, and any figure holding a light in
// the left hand) steps the counter its figure is drawn from, once a movement update.
TEST_F(ObjectManager, AStandingPlayerWithAnAnimatedStanceStepsItsDrawnFrame) {
    constexpr int kLantern = 0x0A25, kDagger = 0x0F52;
    // The light source flag is what sets the lantern apart from the dagger, which is held in the
    // same hand and leaves the figure still.
    SetItem(kLantern, TileFlag::LightSource, "lantern");
    SetItem(kDagger, 0, "dagger");
    struct Case {
        const char* what;
        int body;
        int leftHand;  // graphic held in the left hand, 0 for none
        int steps;     // animFrame after two updates, from 3
    };
    const Case cases[] = {
        {"body 574", 574, 0, 5},
        {"body 13", 13, 0, 5},
        {"body 16", 16, 0, 5},
        {"a light in the left hand", 400, kLantern, 5},
        {"a dagger in the left hand stays still", 400, kDagger, 3},
        {"empty hands stay still", 400, 0, 3},
    };
    CPlayerMobile* me = pPlayerObject;
    for (const Case& c : cases) {
        me->graphic = uint16_t(c.body);
        CDynamicObj* held = nullptr;
        if (c.leftHand) {
            held = NewDynamicObj(0x40000900, c.leftHand, 0);
            held->EquipOn(me, LAYER_LEFT_HAND);
        }
        me->standing = 1;
        me->warMode = 0;
        me->actionRunning = 0;
        CApp::tickTime = 50000;
        me->activityTime = CApp::tickTime;  // no idle action meanwhile
        // Starting at 3, two updates give 5 for a moving figure, while a still one stays at 3.
        walkAnimState.animFrame = 3;
        const int counter = me->frameCounter;
        CObjectManager::UpdateMovement();
        CObjectManager::UpdateMovement();
        EXPECT_EQ(walkAnimState.animFrame, c.steps) << c.what;
        EXPECT_EQ(me->frameCounter, counter) << c.what << ": the counter of other mobiles is not the player's";
        // Releasing the item also empties the hand. The next case relies on that, and on the
        // serial being free again.
        if (held) held->Release();
        ASSERT_EQ(me->GetLayer(LAYER_LEFT_HAND), nullptr);
    }
    // The animation state is global, so it goes back to 0 for the tests that follow.
    me->graphic = 400;
    walkAnimState.animFrame = 0;
}
