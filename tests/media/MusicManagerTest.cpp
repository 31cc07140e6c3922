// Music on the silent synthesizer with the manual clock: the song table's bounds, the 10-second
// rule and forced changes, fades over 26 ticks, two requests in one fade, war and peace pools,
// the volume less the fade, music switched off and on, and broken or missing songs.
#include "media/MediaFixture.h"
#include "media/SongTable.h"

#include <fstream>

namespace {
using nvtest::MediaTest;

class MusicManagerTest : public MediaTest {
protected:
    static std::string OpenName() {
        const std::string p = nvplatform::OpenMidi().songPath();
        const size_t slash = p.find_last_of('/');
        return slash == std::string::npos ? p : p.substr(slash + 1);
    }
    static uint32_t Both(int v) { return uint32_t(v * 256) | uint32_t(v * 256) << 16; }
    // Frame ticks that do not move the song (no audio rendered): it keeps playing.
    static void Updates(int n) {
        for (int i = 0; i < n; ++i) MusicManager::Update();
    }
};

TEST_F(MusicManagerTest, SongTableBounds) {
    EXPECT_EQ(MusicManager::PlaySong(49, 1, 0), 0);
    EXPECT_EQ(MusicManager::PlaySong(49, 1, 1), 0);
    EXPECT_EQ(MusicManager::PlaySong(0xFFFF, 1, 1), 0);
    int reports49 = 0, reportsFFFF = 0;
    for (const Seen& s : seen) {
        reports49 += s.text.find("song 49 is not in the song table") != std::string::npos;
        reportsFFFF += s.text.find("song 65535 is not in the song table") != std::string::npos;
    }
    EXPECT_EQ(reports49, 1); // a server repeating a bad id is reported once
    EXPECT_EQ(reportsFFFF, 1);
    EXPECT_FALSE(MusicManager::deviceOpen);
    EXPECT_EQ(MusicManager::PlaySong(48, 1, 0), 1);
    EXPECT_TRUE(MusicManager::IsPlaying());
    EXPECT_EQ(OpenName(), kSongNames[48]);
    EXPECT_EQ(MusicManager::lastSong, 48);
    EXPECT_EQ(nvplatform::OpenMidi().volume(), Both(255)); // the configured volume, applied once
}

TEST_F(MusicManagerTest, TenSecondRuleHoldsUnforcedChangesAndForcedOnesFade) {
    ASSERT_EQ(MusicManager::PlaySong(8, 1, 0), 1);
    clock->advance(9999);
    EXPECT_EQ(MusicManager::PlaySong(3, 1, 0), 1);
    EXPECT_EQ(MusicManager::lastSong, 8);
    EXPECT_FALSE(MusicManager::fadePending);
    EXPECT_EQ(MusicManager::PlaySong(8, 1, 1), 1); // the current song: neither restarts nor fades
    EXPECT_FALSE(MusicManager::fadePending);
    EXPECT_EQ(MusicManager::PlaySong(3, 1, 1), 1);
    EXPECT_TRUE(MusicManager::fadePending);
    EXPECT_STREQ(MusicManager::waitingSong, kSongNames[3]);
    EXPECT_EQ(OpenName(), kSongNames[8]); // still the old one, fading
    // The forced change counts as a change: ten seconds after it an unforced request goes
    // through (into the fade).
    clock->advance(9999);
    EXPECT_EQ(MusicManager::PlaySong(4, 1, 0), 1);
    EXPECT_EQ(MusicManager::lastSong, 3);
    clock->advance(1);
    EXPECT_EQ(MusicManager::PlaySong(4, 1, 0), 1);
    EXPECT_EQ(MusicManager::lastSong, 4);
    EXPECT_STREQ(MusicManager::waitingSong, kSongNames[4]);
}

TEST_F(MusicManagerTest, FadeTakesTwentySixTicksAndOpensOnlyTheLastRequest) {
    ASSERT_EQ(MusicManager::PlaySong(8, 1, 0), 1);
    ASSERT_EQ(MusicManager::PlaySong(3, 1, 1), 1);
    ASSERT_EQ(MusicManager::PlaySong(4, 1, 1), 1); // two requests in one fade
    Updates(3);
    EXPECT_EQ(MusicManager::fade, 30);
    EXPECT_EQ(nvplatform::OpenMidi().volume(), Both(225));
    Updates(22);
    EXPECT_TRUE(MusicManager::fadePending);
    EXPECT_EQ(nvplatform::OpenMidi().volume(), Both(5));
    EXPECT_EQ(OpenName(), kSongNames[8]);
    Updates(1);
    EXPECT_FALSE(MusicManager::fadePending);
    EXPECT_EQ(MusicManager::fade, 0);
    EXPECT_EQ(nvplatform::OpenMidi().volume(), Both(255));
    EXPECT_EQ(OpenName(), kSongNames[4]);
    EXPECT_TRUE(MusicManager::IsPlaying());
    EXPECT_EQ(MusicManager::waitingSong[0], 0);
}

TEST_F(MusicManagerTest, VolumeLessFade) {
    ASSERT_EQ(MusicManager::PlaySong(8, 1, 0), 1);
    MusicManager::SetVolume(100);
    EXPECT_EQ(nvplatform::OpenMidi().volume(), Both(100));
    ASSERT_EQ(MusicManager::PlaySong(2, 1, 1), 1);
    Updates(3);
    EXPECT_EQ(nvplatform::OpenMidi().volume(), Both(70));
    MusicManager::SetVolume(40); // below the fade amount: 0
    EXPECT_EQ(nvplatform::OpenMidi().volume(), Both(10));
    MusicManager::SetVolume(20);
    EXPECT_EQ(nvplatform::OpenMidi().volume(), Both(0));
    Updates(1); // 20 - 40 < 0: the fade ends
    EXPECT_FALSE(MusicManager::fadePending);
    EXPECT_EQ(OpenName(), kSongNames[2]);
    EXPECT_EQ(nvplatform::OpenMidi().volume(), Both(20));
}

TEST_F(MusicManagerTest, WarModeTakesACombatSongAndPeaceGivesItBack) {
    pPlayerObject = new CPlayerMobile(1, 400, 0);
    ASSERT_EQ(MusicManager::PlaySong(8, 1, 0), 1);
    Updates(1); // the first call checks: peace music plays, nothing to do
    EXPECT_FALSE(MusicManager::fadePending);
    pPlayerObject->warMode = 1;
    Updates(36); // within 36 ticks, forced past the 10-second rule
    EXPECT_GE(MusicManager::lastSong, 38);
    EXPECT_LE(MusicManager::lastSong, 40);
    Updates(30);
    EXPECT_EQ(OpenName(), kSongNames[MusicManager::lastSong]);
    pPlayerObject->warMode = 0;
    Updates(36 + 27);
    EXPECT_LE(MusicManager::lastSong, 8);
    EXPECT_EQ(OpenName(), kSongNames[MusicManager::lastSong]);
}

TEST_F(MusicManagerTest, SwitchedOffClosesAtOnceAndOnStartsPeaceMusicOnlyWithoutAnOpenSong) {
    pPlayerObject = new CPlayerMobile(1, 400, 0);
    ASSERT_EQ(MusicManager::PlaySong(8, 1, 0), 1);
    MusicManager::Enable(0);
    EXPECT_FALSE(MusicManager::deviceOpen);
    EXPECT_FALSE(nvplatform::OpenMidi().isOpen());
    EXPECT_EQ(MusicManager::PlaySong(3, 1, 1), 1); // off: refused quietly
    EXPECT_FALSE(MusicManager::deviceOpen);
    MusicManager::Enable(1);
    Updates(36);
    EXPECT_TRUE(MusicManager::IsPlaying());
    EXPECT_LE(MusicManager::lastSong, 8);

    // A song that has ended stays open: the unforced peace check cannot replace it.
    for (int i = 0; i < 120 && MusicManager::IsPlaying(); ++i) Tick();
    ASSERT_FALSE(MusicManager::IsPlaying());
    EXPECT_TRUE(MusicManager::deviceOpen);
    const std::string ended = OpenName();
    Updates(72);
    EXPECT_EQ(OpenName(), ended);
}

// The end of a song is posted from the audio side into the event queue; the completion call
// plays the next song of the index.
TEST_F(MusicManagerTest, EndOfSongIsPostedAndPlaysTheNextSong) {
    ASSERT_EQ(MusicManager::PlaySong(5, 1, 0), 1);
    nvplatform::Event e;
    bool posted = false;
    for (int i = 0; i < 150 && !posted; ++i) {
        Tick();
        while (events->poll(e)) posted = posted || (e.type == nvplatform::EventType::User && e.code == 0x3B9);
    }
    ASSERT_TRUE(posted);
    EXPECT_FALSE(MusicManager::IsPlaying());
    MusicManager::nextSong = 5;
    MusicManager::PlayNextSong(); // the current song: the index advances, nothing restarts
    EXPECT_EQ(MusicManager::nextSong, 6);
    MusicManager::PlayNextSong(); // an ended song's device may not be closed by this call
    EXPECT_EQ(MusicManager::nextSong, 6);
    EXPECT_EQ(OpenName(), kSongNames[5]);
}

// The completion call's index wraps within the pool of the player's mode: combat 38-40 in war
// mode, peace 0-8 out of it, the whole table without a player. The song asked for is held by
// the 10-second rule (the title plays), so each call counts as played and the index advances.
TEST_F(MusicManagerTest, NextSongIndexWrapsWithinThePoolOfThePlayersMode) {
    ASSERT_EQ(MusicManager::PlaySong(8, 1, 0), 1);
    struct Row {
        bool player, war;
        uint16_t from, to;
    } rows[] = {{true, true, 39, 40}, {true, true, 40, 38}, {true, true, 5, 6},  {true, false, 7, 8},
                {true, false, 8, 0},  {true, false, 40, 0}, {false, false, 47, 48}, {false, false, 48, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.from) + (r.player ? (r.war ? " war" : " peace") : " no player"));
        if (r.player && !pPlayerObject) pPlayerObject = new CPlayerMobile(1, 400, 0);
        if (!r.player && pPlayerObject) pPlayerObject->Release(), pPlayerObject = nullptr;
        if (pPlayerObject) pPlayerObject->warMode = r.war ? 1 : 0;
        MusicManager::nextSong = r.from;
        MusicManager::PlayNextSong();
        EXPECT_EQ(MusicManager::nextSong, r.to);
        EXPECT_EQ(OpenName(), kSongNames[8]); // nothing replaced the playing song
    }
}

TEST_F(MusicManagerTest, MissingAndBrokenSongsAreReportedOnceAndSilent) {
    std::filesystem::remove(std::filesystem::path(install) / "music" / kSongNames[10]);
    {
        std::ofstream f(std::filesystem::path(install) / "music" / kSongNames[11], std::ios::binary);
        f << "MThd\0\0\0\6\0\0\0\1\0\x60MTrk\0\0\1\0";
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(MusicManager::PlaySong(10, 1, 1), 0);
        EXPECT_EQ(MusicManager::PlaySong(11, 1, 1), 0);
    }
    EXPECT_FALSE(MusicManager::deviceOpen);
    int missing = 0, broken = 0;
    for (const Seen& s : seen) {
        missing += s.text.find(std::string("'") + kSongNames[10] + "' does not play") != std::string::npos;
        broken += s.text.find(std::string("'") + kSongNames[11] + "' does not play") != std::string::npos;
    }
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(broken, 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(MusicManager::PlaySong(12, 1, 1), 1); // a good song still plays afterwards
}

TEST_F(MusicManagerTest, RequestsDuringTheExitAreRefused) {
    shutdownSequenceStarted = 1;
    EXPECT_EQ(MusicManager::PlaySong(3, 1, 1), 0);
    shutdownSequenceStarted = 0;
    bool reported = false;
    for (const Seen& s : seen) reported = reported || s.text.find("'shutdownSequenceStarted'") != std::string::npos;
    EXPECT_TRUE(reported);
}
} // namespace
