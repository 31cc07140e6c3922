// Frame stepping of mobile actions, the angle tables, the blend tables and the rotated blits.
#include "world/WorldFixture.h"

#include "render/ArtBlit.h"
#include "render/BlendTables.h"
#include "render/MobileActions.h"
#include "render/RotatedBlit.h"
#include "tools/datagen/lib/ArtWriter.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

class MobileActionsTest : public worldtest::WorldTest {
protected:
    // Places the mobile on one fixed cell, so two mobiles made by the same test share it and
    // differ only in their serial.
    CMobile* Mobile(uint32_t serial) {
        auto* m = new CMobile(serial, 400, 0);
        m->AddToWorld(10, 10, 0);
        return m;
    }
    // Updates until the mobile's action ends (or a limit), recording "group:frame" after each
    // frame step.
    static std::vector<std::string> Run(CMobile* m, int limit = 200) {
        // The starting state is recorded before the first update, so a forward run begins with
        // "0:0" although nothing has stepped yet.
        std::vector<std::string> seen{std::to_string(m->actionRepetition) + ":" + std::to_string(m->actionFrame)};
        int lastFrame = m->actionFrame, lastRep = m->actionRepetition;
        // An index of -1 means the mobile is off the action list. The limit ends the loop for an
        // action that repeats forever, which would otherwise never reach -1.
        for (int i = 0; i < limit && m->actionListIndex != -1; ++i) {
            UpdateActionsAndEffects();
            // The update that ends the action is left out of the record, so whatever it leaves in
            // the frame fields does not show up as an extra step.
            if (m->actionListIndex == -1) break;
            // Both fields are compared because a new repetition can begin on the same frame
            // number, as it would with a single frame.
            if (m->actionFrame != lastFrame || m->actionRepetition != lastRep) {
                lastFrame = m->actionFrame;
                lastRep = m->actionRepetition;
                seen.push_back(std::to_string(lastRep) + ":" + std::to_string(lastFrame));
            }
        }
        return seen;
    }
};

TEST_F(MobileActionsTest, DelayZeroStepsOnEverySecondUpdate) {
    CMobile* m = Mobile(0x100);
    // The arguments are group, frame count, delay, repeat count, backward and bounce, as the
    // expected sequences in these tests show.
    m->StartAction(5, 10, 0, 1, 0, 0);
    ASSERT_EQ(m->actionListIndex, 1);
    const int count = ActionListCount();
    AddToActionList(m); // listed once only
    EXPECT_EQ(ActionListCount(), count);
    std::vector<int> frames;
    for (int i = 0; i < 6; ++i) {
        UpdateActionsAndEffects();
        frames.push_back(m->actionFrame);
    }
    // Steps fall on calls 2, 4 and 6. An action with delay d steps on every (d + 2)th call, which
    // makes 2 here and 5 for the delay of 3 below.
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 2, 2, 3}));
    // A delay of 3 steps every fifth call.
    m->StartAction(5, 10, 3, 1, 0, 0);
    // The first run had reached frame 3. The expected zeros below also show that starting again
    // resets the frame and the wait, even while an action is running.
    frames.clear();
    for (int i = 0; i < 10; ++i) {
        UpdateActionsAndEffects();
        frames.push_back(m->actionFrame);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1, 1, 2}));
}

TEST_F(MobileActionsTest, RepeatAndBounce) {
    CMobile* m = Mobile(0x101);
    m->StartAction(9, 3, 0, 2, 0, 1);
    // Two forward passes of three frames give six entries, then the bounce walks back through
    // both. The turning point 1:2 is not shown twice, so the way back adds five entries and counts
    // the repetition down from 1 to 0.
    EXPECT_EQ(Run(m), (std::vector<std::string>{"0:0", "0:1", "0:2", "1:0", "1:1", "1:2", "1:1", "1:0", "0:2",
                                                "0:1", "0:0"}));
    EXPECT_EQ(m->actionListIndex, -1);
    EXPECT_EQ(m->actionRunning, 0);

    // Backward without repeats or bounce: 2 1 0 and the end.
    m->StartAction(9, 3, 0, 1, 1, 0);
    EXPECT_EQ(Run(m), (std::vector<std::string>{"0:2", "0:1", "0:0"}));
    EXPECT_EQ(m->actionListIndex, -1);
}

TEST_F(MobileActionsTest, RepeatCountZeroNeverEnds) {
    CMobile* m = Mobile(0x102);
    m->StartAction(9, 2, 0, 0, 0, 0);
    for (int i = 0; i < 2 * 2 * 6; ++i) UpdateActionsAndEffects(); // 12 steps of 2 frames
    EXPECT_EQ(m->actionListIndex, 1);
    // 24 updates at two per step make 12 steps, and 12 / 2 frames is 6 full passes, which leaves
    // the frame at 0 again. With a repeat count of 0 the counter keeps rising and the mobile stays
    // listed.
    EXPECT_EQ(m->actionRepetition, 6);
    EXPECT_EQ(m->actionFrame, 0);
    // The return value tells whether a death was stopped. It is false here, yet the mobile still
    // leaves the list and its running flag is cleared.
    EXPECT_FALSE(StopMobileAction(m, 0)); // not a death
    EXPECT_EQ(m->actionListIndex, -1);
    EXPECT_EQ(m->actionRunning, 0);
}

TEST_F(MobileActionsTest, DeathOfAnotherMobileHandsOverTheRecord) {
    CMobile* m = Mobile(0x500);
    m->PlayDeath(0x40000500, 0);
    // The dying mobile is looked up as 0x80000500, its old serial 0x500 with the top bit set. This
    // must hold first, since the loop below would end at once if no object had that serial.
    ASSERT_TRUE(HasDeathRecord(0, 0x80000500));
    // The loop asks by serial and does not read m, because the mobile is released when its death
    // ends and the pointer is then dangling.
    for (int i = 0; i < 100 && CObjectManager::GetObjectBySerial(0x80000500); ++i) UpdateActionsAndEffects();
    EXPECT_FALSE(HasDeathRecord(0, 0x80000500));
    EXPECT_EQ(CObjectManager::GetObjectBySerial(0x80000500), nullptr); // released with its death

    // The player's own death keeps the mobile and its record.
    auto* me = new CPlayerMobile(0x600, 400, 0);
    pPlayerObject = me;
    me->AddToWorld(12, 12, 0);
    me->PlayDeath(0x40000600, 0);
    // Here the list index can be polled through the pointer, since the player's mobile outlives
    // its death animation. The record stays under its current serial, and the test has to release
    // the mobile itself.
    for (int i = 0; i < 100 && me->actionListIndex != -1; ++i) UpdateActionsAndEffects();
    EXPECT_EQ(me->actionListIndex, -1);
    EXPECT_TRUE(HasDeathRecord(0, me->serial));
    me->Release();
    pPlayerObject = nullptr;
}

TEST_F(MobileActionsTest, ReleasingAMobileDuringTheWalkIsSafe) {
    CMobile* a = Mobile(0x700);
    CMobile* b = Mobile(0x701);
    a->StartAction(1, 5, 0, 1, 0, 0);
    b->StartAction(1, 5, 0, 1, 0, 0);
    const int before = ActionListCount();
    // The second mobile leaves the list at once, before the next update. The two updates that
    // follow must still step the first one exactly once, from frame 0 to 1, neither skipping it
    // nor stepping it twice.
    b->Release();
    EXPECT_EQ(ActionListCount(), before - 1);
    UpdateActionsAndEffects();
    UpdateActionsAndEffects();
    EXPECT_EQ(a->actionFrame, 1);
}

// A full turn has 256 steps and the values are fixed point with 65536 as 1, so 64 steps are 90
// degrees.
TEST(AngleTables, QuarterTurns) {
    struct {
        int step, sin, cos;
    } cases[] = {{0, 0, 65536}, {64, 65536, 0}, {128, 0, -65536}, {192, -65536, 0}};
    for (auto c : cases) {
        EXPECT_EQ(angleSin[c.step], c.sin) << c.step;
        EXPECT_EQ(angleCos[c.step], c.cos) << c.step;
    }
    // 45 degrees: 65536 / sqrt 2 = 46340.95, truncated.
    EXPECT_EQ(angleSin[32], 46340);
    EXPECT_EQ(angleCos[32], 46340);
    // Rounding down would give -46341 here, so the positive and negative halves of the table stay
    // symmetric.
    EXPECT_EQ(angleSin[160], -46340); // 225 degrees truncates toward zero
    EXPECT_EQ(RadiansToAngleIndex(float(M_PI / 2)), 64);
    EXPECT_EQ(RadiansToAngleIndex(float(M_PI)), 128);
    // A full turn may come back as 256, so the low eight bits are compared. Negative angles are
    // not wrapped either: -64 & 0xFF is 192, the three-quarter entry.
    EXPECT_EQ(RadiansToAngleIndex(float(2 * M_PI)) & 0xFF, 0);
    EXPECT_EQ(RadiansToAngleIndex(float(-M_PI / 2)), -64);
}

TEST(BlendTablesTest, ModesAndGreyLevels) {
    // [d][s]: 6 takes the effect from the screen, 7 the screen from the effect.
    EXPECT_EQ(blendTables[6][20][5], 15);
    EXPECT_EQ(blendTables[6][5][20], 0);
    EXPECT_EQ(blendTables[7][5][20], 15);
    EXPECT_EQ(blendTables[7][20][5], 0);
    EXPECT_EQ(blendTables[1][31][16], 15);      // 496 >> 5
    EXPECT_EQ(blendTables[3][10][10], 23);      // 10 + 10 + 3
    // The plain sum of 61 does not fit the five bits of a channel and would spill into the next
    // one when the pixel is packed.
    EXPECT_EQ(blendTables[4][31][31], 31);      // 31 + 30 held at 31
    EXPECT_EQ(blendTables[5][8][8], 6);         // 4 + 2
    // The grey level is the average of the three channels, rounded down: (31 + 1 + 0) / 3 = 10.
    EXPECT_EQ(greyLevelTable[(31 << 10) | (1 << 5) | 0], 10);
    EXPECT_EQ(greyLevelTable[0x7FFF], 31);
    EXPECT_EQ(greyLevelTable[0x8000 | 3], 1); // the top bit is not a channel
}

class RotatedBlitTest : public ::testing::Test {
protected:
    static constexpr int kPitch = 16;
    std::vector<uint16_t> target = std::vector<uint16_t>(kPitch * kPitch, 0);
    std::vector<uint8_t> bytes;
    const ArtEntry* art = nullptr;

    void SetUp() override {
        // 4 x 2 pixels 1..8 row by row.
        datagen::Picture p;
        p.width = 4;
        p.height = 2;
        p.pixels.resize(8);
        // No pixel is 0, so a 0 in the target means that nothing was drawn there.
        for (int i = 0; i < 8; ++i) p.pixels[size_t(i)] = uint16_t(i + 1);
        bytes = datagen::EncodeRunLengthArt(p);
        bytes.resize(bytes.size() + 2);
        // The address is taken after the last resize, which may move the storage. Changing the
        // size of bytes later would leave art dangling.
        art = reinterpret_cast<const ArtEntry*>(bytes.data());
        SetBlitTarget(target.data(), kPitch);
    }
    // The blit target is global and points into this fixture's vector, so it is cleared before the
    // vector is destroyed.
    void TearDown() override { SetBlitTarget(nullptr, 0); }
    uint16_t At(int x, int y) const { return target[size_t(y * kPitch + x)]; }
};

TEST_F(RotatedBlitTest, StepZeroIsUnrotatedAndHalfTurnMirrors) {
    const ClipRect all{0, 0, kPitch, kPitch};
    BlitArtRotated(art, ClipRect{0, 0, 4, 2}, 3, 5, 0, all);
    for (int r = 0; r < 2; ++r)
        for (int q = 0; q < 4; ++q) EXPECT_EQ(At(3 + q, 5 + r), r * 4 + q + 1) << q << "," << r;
    EXPECT_EQ(At(2, 5), 0);
    EXPECT_EQ(At(7, 5), 0);

    // Step 128 (C = -65536, S = 0): column 2 - dx, row 1 - dy with dx = q - 2, dy = r - 1.
    // Row 0 samples row 2 (outside, skipped); (1,1) samples (3,1) = 8, (3,1) samples (1,1) = 6.
    std::fill(target.begin(), target.end(), 0);
    // 128 + 256 = 384, and 384 & 0xFF is 128 again.
    BlitArtRotated(art, ClipRect{0, 0, 4, 2}, 0, 0, 128 + 256, all); // low 8 bits only
    EXPECT_EQ(At(0, 0), 0);
    EXPECT_EQ(At(1, 0), 0);
    EXPECT_EQ(At(1, 1), 8);
    EXPECT_EQ(At(2, 1), 7);
    EXPECT_EQ(At(3, 1), 6);
}

TEST_F(RotatedBlitTest, ClippedOnBothSides) {
    // Unclipped, the picture covers x 2 to 5 and y 2 to 3. The clip's right and bottom are
    // exclusive, which leaves x 3 and 4 on y 3: columns 1 and 2 of row 1, values 6 and 7.
    BlitArtRotated(art, ClipRect{0, 0, 4, 2}, 2, 2, 0, ClipRect{3, 3, 5, 4});
    int drawn = 0;
    // The whole target is counted so that a pixel written outside the clip is noticed too.
    for (int y = 0; y < kPitch; ++y)
        for (int x = 0; x < kPitch; ++x)
            if (At(x, y)) ++drawn;
    EXPECT_EQ(drawn, 2);
    EXPECT_EQ(At(3, 3), 6);
    EXPECT_EQ(At(4, 3), 7);
}

TEST_F(RotatedBlitTest, BlendedThroughTheCurrentTable) {
    std::fill(target.begin(), target.end(), uint16_t((20 << 10) | (20 << 5) | 20));
    const auto saved = currentBlendTable;
    // The table is a global shared with other tests, so the old one is put back at the end.
    currentBlendTable = blendTables[6];
    BlitArtRotatedBlended(art, ClipRect{0, 0, 4, 2}, 0, 0, 0, ClipRect{0, 0, kPitch, kPitch});
    // Pixel 5 is blue 5: the screen keeps red and green 20, blue 15.
    EXPECT_EQ(At(0, 1), (20 << 10) | (20 << 5) | 15);
    currentBlendTable = saved;
}

TEST(RotateRectBoundsTest, QuarterTurn) {
    ClipRect r{0, 0, 10, 4}; // centre (5, 2)
    RotateRectBounds(64, &r);
    // (x, y) -> (5 - dy, 2 - dx): x from 3 to 7, y from -3 to 7.
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.right, 7);
    EXPECT_EQ(r.top, -3);
    EXPECT_EQ(r.bottom, 7);
    // Step 0 turns nothing, so the bounds must come back without growing by a rounding pixel.
    ClipRect same{2, 3, 8, 9};
    RotateRectBounds(0, &same);
    EXPECT_EQ(same.left, 2);
    EXPECT_EQ(same.bottom, 9);
}

} // namespace
