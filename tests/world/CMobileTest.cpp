#include "world/WorldFixture.h"

#include "render/GraphicManager.h"
#include "render/MobileActions.h"
#include "world/PlayerWalk.h"

namespace {

class CMobileTest : public worldtest::WorldTest {
protected:
    CMobile* Mobile(uint32_t serial, int body) { return new CMobile(serial, body, 0); }
};

TEST_F(CMobileTest, NotorietyHuesAndTheWarningFlag) {
    CMobile* m = Mobile(0x100, 400);
    struct {
        int value, notoriety, hue;
    } cases[] = {{0, 0, 0},   {1, 1, 89}, {2, 2, 63},   {3, 3, 946}, {4, 4, 946},
                 {5, 5, 144}, {6, 6, 34}, {7, 7, 0},    {-3, -3, 0}, {-100, 0, 0}};
    for (auto c : cases) {
        m->notoriety = c.value;
        EXPECT_EQ(m->GetNotoriety(), c.notoriety) << c.value;
        EXPECT_EQ(GetNotorietyHue(m), c.hue) << c.value;
    }
    EXPECT_EQ(showCriminalWarning, 1);
    EXPECT_EQ(GetNotorietyHue(nullptr), 0);

    m->SetNotoriety(105);
    EXPECT_EQ(m->notoriety, 105);
    EXPECT_EQ(GetNotorietyHue(m), 144);
    EXPECT_EQ(showCriminalWarning, 0);
    m->SetNotoriety(1);
    GetNotorietyHue(m);
    EXPECT_EQ(showCriminalWarning, 0); // never set again

    showCriminalWarning = 1;
    m->notoriety = 101;
    EXPECT_FALSE(m->CanHarmWithoutWarning());
    EXPECT_EQ(showCriminalWarning, 0);
    EXPECT_TRUE(m->CanHelpWithoutWarning());
    for (int n : {4, 5, 6, 104}) {
        m->notoriety = n;
        EXPECT_FALSE(m->CanHelpWithoutWarning()) << n;
        EXPECT_TRUE(m->CanHarmWithoutWarning()) << n;
    }
    auto* me = new CPlayerMobile(0x200, 400, 0);
    me->notoriety = 1;
    EXPECT_TRUE(me->CanHarmWithoutWarning());
    me->notoriety = 5;
    EXPECT_TRUE(me->CanHelpWithoutWarning());
    delete me;
}

TEST_F(CMobileTest, PlayDeathByBody) {
    struct {
        int body, fall, action, frames;
    } cases[] = {{100, 1, 0x82, 5}, {100, 0, 0x83, 5}, {150, 1, 0x88, 15}, {199, 0, 0x88, 15},
                 {200, 1, 0x88, 5}, {300, 0, 0x8C, 5}, {399, 1, 0x88, 5},  {400, 1, 0x95, 5},
                 {401, 0, 0x96, 5}};
    uint32_t serial = 0x300;
    for (auto c : cases) {
        CMobile* m = Mobile(serial, c.body);
        m->AddToWorld(10, 10, 0);
        m->PlayDeath(0, c.fall);
        EXPECT_EQ(m->action, c.action) << c.body;
        EXPECT_EQ(m->groupFrameCount, c.frames) << c.body;
        EXPECT_EQ(m->actionRunning, 1);
        EXPECT_EQ(m->actionRepeatCount, 1);
        EXPECT_EQ(m->actionFrame, 0);
        EXPECT_EQ(m->serial, serial | 0x80000000u);
        EXPECT_EQ(CObjectManager::GetObjectBySerial(serial), nullptr);
        EXPECT_EQ(CObjectManager::GetObjectBySerial(serial | 0x80000000u), m);
        EXPECT_TRUE(m->inDrawList);
        EXPECT_NE(m->actionListIndex, -1);
        m->Release();
        ++serial;
    }
    EXPECT_EQ(ActionListCount(), 0);
    EXPECT_EQ(DeathRecordCount(), 0);
}

TEST_F(CMobileTest, DeathRecordsHandTheFacingToTheCorpse) {
    EXPECT_EQ(AddDeathRecord(0x40000900, 0x80000001, 3, 0), 1);
    EXPECT_EQ(AddDeathRecord(0x40000901, 0x80000002, 5, 1), 2);
    // The same corpse again: one record, its index back.
    EXPECT_EQ(AddDeathRecord(0x40000900, 0x80000009, 7, 1), 0);
    EXPECT_EQ(DeathRecordCount(), 2);
    EXPECT_EQ(GetDeathRecords()[0].mobileSerial, 0x80000001u);
    EXPECT_TRUE(HasDeathRecord(0x40000901, 0));
    EXPECT_TRUE(HasDeathRecord(0, 0x80000001));
    EXPECT_FALSE(HasDeathRecord(0x40000999, 0x80000999));

    // A dying mobile and its corpse: the death action's end releases the mobile and turns the
    // corpse to the mobile's facing (bit 7 when it did not fall).
    CMobile* m = Mobile(0x500, 400);
    m->direction = 3;
    m->AddToWorld(20, 20, 0);
    auto* corpse = new CCorpse(0x40000500, 8198);
    corpse->AddToWorld(20, 20, 0);
    m->PlayDeath(0x40000500, 0);
    EXPECT_EQ(FindCorpseByMobileSerial(0x80000500), corpse);
    EXPECT_EQ(FindCorpseByMobileSerial(0x500), nullptr);
    EXPECT_TRUE(m->StopAction()); // the mobile is gone now
    EXPECT_EQ(CObjectManager::GetObjectBySerial(0x80000500), nullptr);
    EXPECT_EQ(corpse->direction, 0x83);
    EXPECT_TRUE(corpse->inDrawList);
    EXPECT_FALSE(HasDeathRecord(0x40000500, 0));

    // A destroyed mobile drops its record but the corpse stays.
    CMobile* n = Mobile(0x600, 400);
    n->direction = 6;
    auto* c2 = new CCorpse(0x40000600, 8198);
    n->PlayDeath(0x40000600, 1);
    n->Release();
    EXPECT_FALSE(HasDeathRecord(0x40000600, 0));
    EXPECT_EQ(c2->direction, 6);
    EXPECT_EQ(CObjectManager::GetObjectBySerial(0x40000600), c2);

    // Removing a record whose objects do not exist changes nothing else.
    RemoveDeathRecord(0x40000901, 0, 0);
    RemoveDeathRecord(0x40000777, 0, 0);
    EXPECT_EQ(DeathRecordCount(), 1);
}

TEST_F(CMobileTest, FramesPerTile) {
    GraphicManager::animInfo[400] = AnimInfoEntry{4, 2};
    CMobile* m = Mobile(0x700, 400);
    EXPECT_EQ(FramesPerTile(m), 4);
    m->running = 1;
    EXPECT_EQ(FramesPerTile(m), 2);
    m->falling = 1;
    m->fallHeight = 30;
    EXPECT_EQ(FramesPerTile(m), 4 + 2 * 2);
    m->fallHeight = 10;
    EXPECT_EQ(FramesPerTile(m), 4);
    // A body past the table's end reads no values.
    m->graphic = 2000;
    EXPECT_EQ(FramesPerTile(m), 0);
    EXPECT_EQ(FramesPerTile(nullptr), 0);
}

TEST_F(CMobileTest, MovementActions) {
    struct {
        int body, frameCounter, running, mounted, standing, light, action, frame;
    } cases[] = {
        {5, 3, 1, 0, 0, 0, 19, 3},      // a runner body below 200
        {3, 12, 1, 0, 0, 0, 0, 3},      // not a runner: 12 % 9
        {250, 7, 1, 0, 0, 0, 1, 3},     // 200-399: 5 frames, 7 % 4
        {250, 7, 0, 0, 0, 0, 0, 3},
        {400, 5, 0, 0, 1, 0, 7, 0},     // standing, not mounted: one frame
        {400, 5, 1, 1, 1, 0, 24, 1},    // mounted: 5 frames
        {400, 5, 0, 1, 0, 0, 23, 1},
        {400, 13, 1, 0, 0, 1, 6, 4},    // running with a light in the right hand
        {400, 13, 1, 0, 0, 0, 4, 4},
        {400, 13, 0, 0, 0, 1, 2, 4},
        {400, 13, 0, 0, 0, 0, 0, 4},
    };
    for (auto c : cases) {
        MovementAction a = SelectMovementAction(c.body, 0, c.frameCounter, -1, 0, 0, c.running, c.mounted, c.standing,
                                                c.light);
        EXPECT_EQ(a.action, c.action) << c.body << " " << c.frameCounter;
        EXPECT_EQ(a.frame, c.frame) << c.body << " " << c.frameCounter;
    }
    // While an action runs: (action + repetition) & 0x7F at the action's frame.
    MovementAction a = SelectMovementAction(400, 0, 3, 2, 5, 0x95 + 1, 0, 0, 0, 0);
    EXPECT_EQ(a.action, 0x16);
    EXPECT_EQ(a.frame, 2);
}

TEST_F(CMobileTest, FootstepsOnAndOff) {
    CMobile* m = Mobile(0x800, 400);
    m->AddToWorld(30, 30, 0);
    auto stepAt = [&](int frame) {
        m->lastFootstepSound = -1;
        m->frameCounter = frame;
        m->AddToDrawList();
        return m->lastFootstepSound;
    };
    EXPECT_EQ(stepAt(1), 299);
    EXPECT_EQ(stepAt(6), 300);
    EXPECT_EQ(stepAt(2), -1);
    EXPECT_EQ(stepAt(10), 299); // 10 % 9
    EXPECT_EQ(m->lastFootstepOwn, 0);

    CApp::footsteps = 0;
    for (int f = 0; f < 20; ++f) EXPECT_EQ(stepAt(f), -1) << f;
    CApp::footsteps = 1;

    // Standing, hidden and dead mobiles make no sound; neither do bodies below 400.
    m->standing = 1;
    EXPECT_EQ(stepAt(1), -1);
    m->standing = 0;
    m->statusFlags = 0x80;
    EXPECT_EQ(stepAt(1), -1);
    m->statusFlags = 0;
    m->graphic = 402;
    EXPECT_EQ(stepAt(1), -1);
    m->graphic = 300;
    EXPECT_EQ(stepAt(1), -1);

    // Mounted: walking sounds on 1 and 6 (action 23), running 297 on 1 and 298 on 3.
    m->graphic = 400;
    CDynamicObj* horse = NewDynamicObj(0x40000801, 0x3EA2, 0);
    horse->EquipOn(m, LAYER_MOUNT);
    EXPECT_EQ(stepAt(1), 299);
    m->running = 1;
    EXPECT_EQ(stepAt(1), 297);
    EXPECT_EQ(stepAt(3), 298);
    EXPECT_EQ(stepAt(6), -1); // 6 % 4 = 2

    // The player's own steps are played as its own, at the frames of its step animation (its
    // frameCounter and running flag do not count).
    auto* me = new CPlayerMobile(0x801, 400, 0);
    pPlayerObject = me;
    walkAnimState.animFrame = 1;
    walkAnimState.running = 0;
    me->frameCounter = 2;
    me->running = 1;
    me->AddToWorld(31, 31, 0);
    EXPECT_EQ(CMobile::lastFootstepSound, 299);
    EXPECT_EQ(CMobile::lastFootstepOwn, 1);
    auto playerStepAt = [&](int frame, int running) {
        CMobile::lastFootstepSound = -1;
        walkAnimState.animFrame = frame;
        walkAnimState.running = running;
        me->RemoveFromDrawList();
        me->AddToDrawList();
        return CMobile::lastFootstepSound;
    };
    EXPECT_EQ(playerStepAt(6, 0), 300);
    EXPECT_EQ(playerStepAt(2, 0), -1);
    CDynamicObj* myHorse = NewDynamicObj(0x40000802, 0x3EA2, 0);
    myHorse->EquipOn(me, LAYER_MOUNT);
    EXPECT_EQ(playerStepAt(3, 1), 298); // mounted and running by the step animation's flag
    EXPECT_EQ(playerStepAt(3, 0), -1);
    walkAnimState.animFrame = 0;
    walkAnimState.running = 0;
    me->standing = 1; // the player standing still: action 7, one frame
    CMobile::lastFootstepSound = -1;
    me->AddToDrawList();
    EXPECT_EQ(CMobile::lastFootstepSound, -1);
    me->RemoveFromWorld();
    pPlayerObject = nullptr;
    delete me;
}

TEST_F(CMobileTest, ConstructionAndDestructionKeepTheLists) {
    const int count = CObjectManager::mobileCount;
    CApp::tickTime = 12345;
    CMobile* a = Mobile(0x900, 0x4190); // the body is masked to 14 bits
    CMobile* b = Mobile(0x901, 400);
    EXPECT_EQ(a->graphic, 0x0190);
    EXPECT_EQ(a->activityTime, 12345u);
    EXPECT_EQ(a->actionListIndex, -1);
    EXPECT_EQ(CObjectManager::mobileCount, count + 2);
    EXPECT_EQ(CObjectManager::mobiles.head, b);
    EXPECT_EQ(CObjectManager::allObjects.head, b);
    EXPECT_EQ(a->GetHeight(), 15);
    EXPECT_EQ(a->GetTileDataExtra(), 1);
    EXPECT_EQ(a->GetTileFlags(), 0u);
    EXPECT_TRUE(a->IsContainer());
    a->graphic = 5;
    EXPECT_EQ(a->GetArtId(), 24861);
    a->graphic = 7;
    EXPECT_EQ(a->GetArtId(), -1);

    a->StartAction(9, 6, 2, 3, 1, 0); // backward: from the last frame and repetition
    EXPECT_EQ(a->actionFrame, 5);
    EXPECT_EQ(a->actionRepetition, 2);
    EXPECT_EQ(a->GetActionFrame(), 5);
    EXPECT_FALSE(a->StopAction()); // not a death: the mobile stays
    EXPECT_EQ(a->GetActionFrame(), -1);
    EXPECT_FALSE(a->StopAction());

    a->Release();
    EXPECT_EQ(CObjectManager::mobileCount, count + 1);
    EXPECT_EQ(CObjectManager::mobiles.head, b);
    EXPECT_EQ(b->mobileLinks.next, nullptr);
    b->Release();
    EXPECT_EQ(CObjectManager::mobiles.head, nullptr);
    EXPECT_EQ(CObjectManager::mobileCount, count);
}

} // namespace
