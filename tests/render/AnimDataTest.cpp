// animdata.mul: loading with its block headers, the defaults without the file, the verdata
// patch, and the per-tick step that all items of one graphic share.
#include "core/DataFilesFixture.h"

#include <cstring>

#include "core/CApp.h"
#include "render/LoadAnimData.h"
#include "render/animCrap.h"
#include "core/VersionFile.h"
#include "tools/datagen/lib/AnimWriter.h"
#include "tools/datagen/lib/InstallWriter.h"
#include "world/CObj.h"
#include "support/PlayerWithoutRoof.h"
#include "world/CObjectManager.h"

namespace {

class AnimDataTest : public DataFilesTest {
protected:
    void Start(bool withFile, const std::vector<std::pair<int, datagen::AnimDataRecord>>& records = {}) {
        const std::string install = path("install");
        std::filesystem::create_directories(install);
        if (withFile) {
            const auto bytes = datagen::EncodeAnimData(records);
            // 16384 records of 68 bytes in blocks of eight, each block behind a 4-byte header:
            // 2048 * (4 + 8 * 68) = 1122304.
            ASSERT_EQ(bytes.size(), 1122304u);
            std::ofstream(install + "/animdata.mul", std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        // The settings must name the install before FileManager::startup runs, and LoadAnimData
        // comes after both.
        ASSERT_TRUE(datagen::WriteInstallSettings(path("settings.ini"), install));
        nvplatform::Settings::setPathForTests(path("settings.ini"));
        FileManager::startup();
        LoadAnimData();
    }
    void TearDown() override {
        VersionFile::clearHandlers();
        DataFilesTest::TearDown();
    }
    // The count is independent of how many frames are listed, so a record can claim 200 frames and
    // list none. Frames not listed keep the default of AnimDataRecord, and the list must fit its
    // frame array.
    static datagen::AnimDataRecord Record(std::initializer_list<int> frames, int count, int interval, int delay) {
        datagen::AnimDataRecord r;
        int i = 0;
        for (int f : frames) r.frame[i++] = int8_t(f);
        r.frameCount = uint8_t(count);
        r.interval = uint8_t(interval);
        r.startDelay = uint8_t(delay);
        return r;
    }
};

TEST_F(AnimDataTest, RecordsReadAcrossBlockHeaders) {
    // Record 9 is the second of block 1, so it reads correctly only if two block headers have been
    // skipped. Records 0 and 16383 are the two ends of the table.
    Start(true, {{0, Record({1, 2}, 2, 3, 4)}, {9, Record({-5, 7, 9}, 3, 6, 1)}, {16383, Record({3}, 1, 2, 0)}});
    const AnimDataEntry* e = animCrap::Entry(9);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->frame[0], -5);
    EXPECT_EQ(e->frame[1], 7);
    EXPECT_EQ(e->frame[2], 9);
    EXPECT_EQ(e->frameCount, 3);
    EXPECT_EQ(e->interval, 6);
    EXPECT_EQ(e->startDelay, 1);
    EXPECT_EQ(animCrap::Entry(0)->interval, 3);
    EXPECT_EQ(animCrap::Entry(16383)->frame[0], 3);
    EXPECT_EQ(animCrap::Entry(16383)->interval, 2);
    EXPECT_EQ(animCrap::Entry(8)->interval, 0); // a record of the file, all zero
    EXPECT_EQ(animCrap::Entry(16384), nullptr);
    EXPECT_EQ(animCrap::Entry(-1), nullptr);
}

TEST_F(AnimDataTest, MissingFileKeepsDefaultsAndPatchReplacesEightRecords) {
    // With no file each entry read here keeps interval 8 and zero frames. That 8 also marks the
    // records a patch has not touched.
    Start(false);
    EXPECT_EQ(animCrap::Entry(100)->interval, 8);
    EXPECT_EQ(animCrap::Entry(100)->frameCount, 0);
    EXPECT_EQ(animCrap::Entry(100)->frame[0], 0);
    VerdataAnimData recs[8] = {};
    for (int k = 0; k < 8; ++k) {
        recs[k].frames[0] = int8_t(k + 1);
        recs[k].frameCount = 2;
        recs[k].frameInterval = uint8_t(10 + k);
    }
    // Block 3 covers records 3 * 8 = 24 to 31. Record 31 takes recs[7], so its interval is 10 + 7
    // = 17, while its neighbours 23 and 32 keep the default.
    animCrap::ApplyPatch(3, recs);
    EXPECT_EQ(animCrap::Entry(23)->interval, 8);
    EXPECT_EQ(animCrap::Entry(24)->frame[0], 1);
    EXPECT_EQ(animCrap::Entry(31)->interval, 17);
    EXPECT_EQ(animCrap::Entry(32)->interval, 8);
    animCrap::ApplyPatch(2048, recs); // beyond the table: ignored
    animCrap::ApplyPatch(-1, recs);
}

// An item that counts its re-listings instead of entering the real draw table.
class AnimatedItem : public CObj {
public:
    // Starts as listed because Update passes over items that are not in the draw list.
    explicit AnimatedItem(int g) {
        graphic = uint16_t(g);
        inDrawList = 1;
    }
    void AddToDrawList() override {
        inDrawList = 1;
        ++listed;
    }
    void RemoveFromDrawList() override { inDrawList = 0; }
    int listed = 0;
};

TEST_F(AnimDataTest, ItemsOfOneGraphicShareOneStepPerTick) {
    Start(true, {{500, Record({0, 2, 4, -1}, 3, 2, 1)}, {600, Record({5}, 1, 0, 0)}, {700, Record({}, 200, 1, 0)}});
    nvtest::PlayerWithoutRoof player; // only shown items step, and items show once a player exists
    // The step depends on the tick number, so a count left by an earlier test would shift the
    // expected sequence.
    animCrap::tick = 0;
    AnimatedItem a(500), b(500), hidden(500), still(600), wide(700);
    hidden.inDrawList = 0;
    // With interval 1 this entry steps on each tick. The very first step from 63 would reach 64 if
    // the stored count of 200 were the limit.
    animCrap::table[700].currentFrame = 63;
    for (CObj* o : {static_cast<CObj*>(&a), static_cast<CObj*>(&b), static_cast<CObj*>(&hidden),
                    static_cast<CObj*>(&still), static_cast<CObj*>(&wide)})
        CObjectManager::animatedItems.Append(o);
    // Tick 1: (1 + 1) % 2 == 0, one step for both items; tick 2 waits; tick 3 steps again.
    const int expectA[] = {2, 2, 4, 4, 0, 0};
    // The steps fall on ticks 1, 3 and 5 and give 2, 4 and then 0 again. The fourth listed frame,
    // -1, lies outside the count of 3 and must not appear.
    for (int t = 1; t <= 6; ++t) {
        animCrap::Update();
        EXPECT_EQ(a.increment, expectA[t - 1]) << "tick " << t;
        EXPECT_EQ(b.increment, expectA[t - 1]) << "tick " << t;
    }
    EXPECT_EQ(a.listed, 3);
    EXPECT_EQ(hidden.increment, 0);
    EXPECT_EQ(hidden.listed, 0);
    EXPECT_EQ(still.listed, 0); // interval 0: not animated
    // A stored count above 64 never steps past the 64 increments.
    EXPECT_LT(animCrap::table[700].currentFrame, 64);
    EXPECT_EQ(animCrap::tick, 6u);
    // The items are locals of this test, and the global list would otherwise keep pointers to
    // them.
    CObjectManager::animatedItems.Clear();
}

TEST_F(AnimDataTest, InvalidItemEndsTheWalk) {
    Start(true, {{500, Record({0, 2}, 2, 1, 0)}});
    nvtest::PlayerWithoutRoof player;
    AnimatedItem a(500), c(500);
    // Static storage is zeroed and no CObj constructor runs on it, so it has the size and
    // alignment of an object without being one.
    alignas(CObj) static unsigned char dead[sizeof(CObj)];
    CObjectManager::animatedItems.Append(&a);
    CObjectManager::animatedItems.Append(&c);
    // This replaces the link to c, so the walk steps a, meets the dead block and stops before c.
    a.animLinks.next = reinterpret_cast<CObj*>(dead); // never registered: not a live object
    seen.clear();
    animCrap::Update();
    EXPECT_EQ(a.listed, 1);
    EXPECT_EQ(c.listed, 0);
    bool reported = false;
    for (const auto& s : seen)
        reported |= s.level == NVREPORT_ERROR &&
                    s.text == "animCrap::Update: either pointer 'pObj' is not valid, or the data it points to is not "
                              "valid. breaking out of loop.\n";
    EXPECT_TRUE(reported);
    // Takes the bad link out again before the list is cleared.
    a.animLinks.next = nullptr;
    CObjectManager::animatedItems.Clear();
}

} // namespace
