#include "world/EffectsFixture.h"

#include "media/SoundManager.h"
#include "render/MobileActions.h"

#include <cstring>

namespace {

class CSequenceTest : public efftest::EffectsTest {
protected:
    void TearDown() override {
        // Whatever a failed test left playing.
        EffectsTest::TearDown();
    }
    // Opens a recording as the sequence packet does.
    static CSequence* Open() {
        sequencing = 1;
        currentSequence = new CSequence;
        return currentSequence;
    }
    // A standing effect at (5, 5, 0) lasting `duration` updates, recorded through the packet
    // entry point.
    static void RecordStanding(int graphic, int duration) {
        StartGraphicalEffect(2, nullptr, nullptr, graphic, 5, 5, 0, 0, 0, 0, 10, duration, 0, 0, 0, 0);
    }
    static void Close(int count) {
        sequencing = 0;
        currentSequence->Start(count);
    }
};

TEST_F(CSequenceTest, RecordingStoresEntriesInsteadOfPlaying) {
    CSequence* s = Open();
    EXPECT_TRUE(Saw("CSequence::CSequence(): begin.\n"));
    EXPECT_EQ(s->firstEntry, nullptr);
    EXPECT_EQ(s->repeatCount, 0);
    CMobile* a = MobileAt(0x10, 1, 1, 0, 100, 100);
    CMobile* b = MobileAt(0x11, 2, 2, 0, 200, 100);
    RecordStanding(100, 5);
    StartGraphicalEffect(3, a, nullptr, 100, 0, 0, 0, 0, 0, 0, 10, 5, 0, 0, 0, 0);
    StartGraphicalEffect(1, a, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    StartGraphicalEffect(0, nullptr, nullptr, 7, 1, 1, 0, 2, 2, 0, 5, 0, 0, 0, 0, 0);
    StartGraphicalEffect(0, nullptr, b, 7, 1, 1, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0);
    StartGraphicalEffect(0, a, nullptr, 7, 0, 0, 0, 2, 2, 0, 5, 0, 0, 0, 0, 0);
    StartGraphicalEffect(0, a, b, 7, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0);
    StartHuedGraphicalEffect(1, a, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 33, 2);
    StartHuedGraphicalEffect(0, a, b, 7, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0); // hued by packet, hue 0
    StartGraphicalEffect(3, nullptr, nullptr, 100, 0, 0, 0, 0, 0, 0, 10, 5, 0, 0, 0, 0); // nothing
    StartGraphicalEffect(9, a, b, 100, 0, 0, 0, 0, 0, 0, 10, 5, 0, 0, 0, 0);              // nothing
    SequenceRecordAction(s, a, 12, 5, 1, 1, 0, 0);
    SequenceRecordSound(s, 42, 1, 2, 3);
    EXPECT_TRUE(Effects().empty());
    std::vector<int> kinds;
    for (SequenceEntry* e = s->firstEntry; e; e = e->next) kinds.push_back(e->kind);
    EXPECT_EQ(kinds, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 11, 15, 7, 8}));
    EXPECT_EQ(s->EntryCount(), 11u);
    // The sound entry is the packet's four u16 values.
    SequenceEntry* last = s->firstEntry;
    while (last->next) last = last->next;
    ASSERT_EQ(last->length, 8u);
    uint16_t v[4];
    std::memcpy(v, last->data, 8);
    EXPECT_EQ(v[0], 42);
    EXPECT_EQ(v[3], 3);
    sequencing = 0;
    delete s;
    EXPECT_EQ(currentSequence, nullptr);
    delete a;
    delete b;
}

TEST_F(CSequenceTest, OneStandingEffectRepeatedThreeTimes) {
    CSequence* s = Open();
    RecordStanding(100, 2);
    Close(3);
    ASSERT_TRUE(CSequence::IsLive(s));
    for (int round = 0; round < 3; ++round) {
        auto effects = Effects();
        ASSERT_EQ(effects.size(), 1u) << round;
        EXPECT_EQ(effects[0]->sequence, s);
        EXPECT_EQ(s->repeatCount, 3 - round);
        Tick(1);
        ASSERT_TRUE(Alive(effects[0]));
        Tick(1); // the effect ends, the next repetition starts in the same moment
        EXPECT_FALSE(Alive(effects[0]));
    }
    EXPECT_TRUE(Effects().empty());
    EXPECT_FALSE(CSequence::IsLive(s));
    EXPECT_EQ(currentSequence, nullptr);
}

TEST_F(CSequenceTest, CountOfOnePlaysOnce) {
    CSequence* s = Open();
    RecordStanding(100, 1);
    RecordStanding(200, 1);
    Close(1);
    ASSERT_EQ(Effects().size(), 1u);
    EXPECT_EQ(Effects()[0]->firstArt, 100);
    Tick(1);
    ASSERT_EQ(Effects().size(), 1u);
    EXPECT_EQ(Effects()[0]->firstArt, 200);
    Tick(1);
    EXPECT_TRUE(Effects().empty());
    EXPECT_FALSE(CSequence::IsLive(s));
}

TEST_F(CSequenceTest, SoundBetweenTwoEffectsSoundsWhenTheFirstEnds) {
    CSequence* s = Open();
    RecordStanding(100, 2);
    SequenceRecordSound(s, 77, 5, 6, 7);
    RecordStanding(200, 2);
    SoundManager::lastSoundAt[0] = -1;
    Close(1);
    Tick(1);
    EXPECT_EQ(SoundManager::lastSoundAt[0], -1);
    Tick(1);
    EXPECT_EQ(SoundManager::lastSoundAt[0], 77);
    EXPECT_EQ(SoundManager::lastSoundAt[1], 5);
    EXPECT_EQ(SoundManager::lastSoundAt[3], 7);
    ASSERT_EQ(Effects().size(), 1u);
    EXPECT_EQ(Effects()[0]->firstArt, 200);
    Tick(2);
    EXPECT_FALSE(CSequence::IsLive(s));
}

TEST_F(CSequenceTest, DeletedMobileSkipsEveryEntry) {
    CMobile* m = MobileAt(0x20, 3, 3, 0, 100, 100);
    CSequence* s = Open();
    StartGraphicalEffect(3, m, nullptr, 100, 0, 0, 0, 0, 0, 0, 10, 5, 0, 0, 0, 0);
    StartGraphicalEffect(1, m, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    SequenceRecordAction(s, m, 12, 5, 1, 1, 0, 0);
    delete m;
    Close(3);
    EXPECT_TRUE(Effects().empty());
    EXPECT_FALSE(CSequence::IsLive(s));
}

TEST_F(CSequenceTest, NewMobileAtAReusedAddressIsNotTheRecordedOne) {
    CMobile* m = MobileAt(0x21, 3, 3, 0, 100, 100);
    CSequence* s = Open();
    StartGraphicalEffect(3, m, nullptr, 100, 0, 0, 0, 0, 0, 0, 10, 5, 0, 0, 0, 0);
    // Same address, another serial: it stands for a mobile that left and a new one that came.
    m->serial = 0x99;
    Close(1);
    EXPECT_TRUE(Effects().empty());
    EXPECT_FALSE(CSequence::IsLive(s));
    delete m;
}

TEST_F(CSequenceTest, EmptyRecordingIsDeletedWhenClosed) {
    CSequence* s = Open();
    Close(4);
    EXPECT_FALSE(CSequence::IsLive(s));
    EXPECT_EQ(currentSequence, nullptr);
}

TEST_F(CSequenceTest, ActionEntryWaitsForTheActionToEnd) {
    CMobile* m = MobileAt(0x30, 3, 3, 0, 100, 100);
    CSequence* s = Open();
    SequenceRecordAction(s, m, 12, 5, 2, 3, 1, 0);
    RecordStanding(100, 1);
    Close(1);
    EXPECT_EQ(m->actionRunning, 1);
    EXPECT_EQ(m->action, 12);
    EXPECT_EQ(m->groupFrameCount, 5);
    EXPECT_EQ(m->actionDelay, 2);
    EXPECT_EQ(m->actionRepeatCount, 3);
    EXPECT_EQ(m->actionFrame, 4); // backward: starts at the last frame
    EXPECT_EQ(m->pendingSequence, s);
    EXPECT_TRUE(Effects().empty()); // still waiting
    // The end of the action continues the sequence.
    StopMobileAction(m, 0);
    EXPECT_EQ(m->pendingSequence, nullptr);
    ASSERT_EQ(Effects().size(), 1u);
    Tick(1);
    EXPECT_FALSE(CSequence::IsLive(s));
    delete m;
}

// Two actions in a row for one mobile: the end of the first starts the second, which is listed
// and plays to its own end before the sequence goes on.
TEST_F(CSequenceTest, TwoActionsInARowForOneMobileBothPlay) {
    CMobile* m = MobileAt(0x32, 3, 3, 0, 100, 100);
    const int listed = ActionListCount();
    CSequence* s = Open();
    SequenceRecordAction(s, m, 12, 2, 0, 1, 0, 0);
    SequenceRecordAction(s, m, 13, 2, 0, 1, 0, 0);
    RecordStanding(100, 1);
    Close(1);
    EXPECT_EQ(m->action, 12);
    std::vector<int> played{m->action};
    for (int tick = 0; tick < 40 && Effects().empty(); ++tick) {
        UpdateActionsAndEffects();
        if (m->actionRunning && m->action != played.back()) played.push_back(m->action);
    }
    EXPECT_EQ(played, (std::vector<int>{12, 13}));
    EXPECT_EQ(m->actionRunning, 0);
    EXPECT_EQ(ActionListCount(), listed);
    ASSERT_EQ(Effects().size(), 1u); // the sequence went on after the second action
    Tick(1);
    EXPECT_FALSE(CSequence::IsLive(s));
    delete m;
}

// An action started while a recording is open is recorded, not played.
TEST_F(CSequenceTest, StartActionWhileRecordingIsRecorded) {
    CMobile* m = MobileAt(0x33, 3, 3, 0, 100, 100);
    const int listed = ActionListCount();
    CSequence* s = Open();
    m->StartAction(14, 5, 1, 2, 0, 1);
    EXPECT_EQ(m->actionRunning, 0);
    EXPECT_EQ(ActionListCount(), listed);
    ASSERT_NE(s->firstEntry, nullptr);
    EXPECT_EQ(s->firstEntry->kind, 7);
    EXPECT_EQ(s->firstEntry->next, nullptr);
    Close(1);
    EXPECT_EQ(m->actionRunning, 1);
    EXPECT_EQ(m->action, 14);
    EXPECT_EQ(m->actionRepeatCount, 2);
    EXPECT_EQ(m->actionBounce, 1);
    StopMobileAction(m, 0);
    EXPECT_FALSE(CSequence::IsLive(s));
    delete m;
}

TEST_F(CSequenceTest, MobileDeletedDuringItsActionIsGoneForTheRestOfTheSequence) {
    CMobile* m = MobileAt(0x31, 3, 3, 0, 100, 100);
    CSequence* s = Open();
    SequenceRecordAction(s, m, 12, 5, 2, 0, 0, 0);
    SequenceRecordAction(s, m, 13, 5, 2, 0, 0, 0);
    StartGraphicalEffect(3, m, nullptr, 100, 0, 0, 0, 0, 0, 0, 10, 5, 0, 0, 0, 0);
    RecordStanding(200, 1);
    Close(1);
    EXPECT_EQ(m->pendingSequence, s);
    const int listed = ActionListCount();
    // Taking the mobile apart stops its action, which continues the sequence: the second
    // action and the effect on the mobile are skipped (no action is left listed for a mobile
    // that is gone) and the standing one plays.
    delete m;
    EXPECT_EQ(ActionListCount(), listed - 1);
    auto effects = Effects();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->firstArt, 200);
    EXPECT_EQ(effects[0]->target, nullptr);
    Tick(1);
    EXPECT_FALSE(CSequence::IsLive(s));
}

TEST_F(CSequenceTest, EffectsDeletedOnRecentringLetTheSequenceGoOn) {
    CSequence* s = Open();
    RecordStanding(100, 50);
    Close(2);
    ASSERT_EQ(Effects().size(), 1u);
    DeleteAllMissileGumps(); // the next repetition starts during the walk
    EXPECT_TRUE(CSequence::IsLive(s));
    ASSERT_EQ(Effects().size(), 1u);
    DeleteAllMissileGumps();
    EXPECT_FALSE(CSequence::IsLive(s));
}

TEST_F(CSequenceTest, RecordingIsBoundedAndBadEntriesAreSkipped) {
    CSequence* s = Open();
    const uint16_t sound[4] = {1, 2, 3, 4};
    for (size_t i = 0; i < CSequence::kMaxEntries; ++i) ASSERT_TRUE(s->AddEntry(SEQ_SOUND, sound, sizeof sound));
    EXPECT_FALSE(s->AddEntry(SEQ_SOUND, sound, sizeof sound));
    EXPECT_TRUE(Saw("sequence is full"));
    EXPECT_EQ(s->EntryCount(), CSequence::kMaxEntries);
    sequencing = 0;
    delete s;

    s = Open();
    std::vector<uint8_t> big(CSequence::kMaxBytes);
    EXPECT_TRUE(s->AddEntry(SEQ_SOUND, big.data(), big.size()));
    EXPECT_FALSE(s->AddEntry(SEQ_SOUND, sound, sizeof sound));
    sequencing = 0;
    delete s;

    // Short data, unknown kinds and a run of instant entries: skipped, no deep recursion.
    s = Open();
    EXPECT_TRUE(s->AddEntry(SEQ_LOC_TO_LOC, sound, 3));
    EXPECT_TRUE(s->AddEntry(99, nullptr, 0));
    for (int i = 0; i < 1000; ++i) s->AddEntry(SEQ_SOUND, sound, sizeof sound);
    const long before = SoundManager::soundsAtPlayed;
    Close(255);
    EXPECT_FALSE(CSequence::IsLive(s));
    EXPECT_EQ(SoundManager::soundsAtPlayed - before, 1000L * 255);
    EXPECT_TRUE(Saw("too short"));
}

} // namespace
