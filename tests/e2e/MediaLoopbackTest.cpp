// Sound and music packets from the test shard, through the client's own handlers, on the
// silent output: the world's song opens, and a sound placed left or right of the player plays
// its tone on that side.
#include <gtest/gtest.h>

#include <cmath>

#include "core/CApp.h"
#include "core/CDHDCache.h"
#include "core/FileManager.h"
#include "core/Globals.h"
#include "media/AudioOutput.h"
#include "media/MediaFixture.h"
#include "net/PacketManager.h"
#include "media/CStreamBuf.h"
#include "media/MusicManager.h"
#include "media/SongTable.h"
#include "media/SoundManager.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "platform/null/NullAudio.h"
#include "platform/null/NullBackend.h"
#include "support/E2EFlow.h"
#include "tools/datagen/lib/InstallWriter.h"
#include "tools/datagen/lib/MidiWriter.h"
#include "tools/datagen/lib/SoundWriter.h"
#include "tools/testshard/lib/MediaScript.h"
#include "tools/testshard/lib/WorldScript.h"

namespace {

class MediaLoopback : public nvtest::ShardWorldTest {
protected:
    void SetUp() override {
        ShardWorldTest::SetUp();
        const std::string install = (dir / "install").string();
        ASSERT_TRUE(datagen::WriteCacheDataFiles(install));
        ASSERT_TRUE(datagen::WriteSoundFiles(install));
        ASSERT_TRUE(datagen::WriteMusicFiles(install));
        nvplatform::Settings::set("ExePath", install + "/");
        nvplatform::Settings::set("SoundFont", (dir / "none.sf2").string()); // silent songs: quick
        CApp::hdConfig = 1;
        FileManager::startup();
        CDHDCache::startup();
        CDHDCache::Init();

        nvplatform::NullEvents* events = nullptr;
        old = nvtest::InstallSilentPlatform(&clock, &events);
        audio = nvtest::StartMediaManagers();
    }
    void TearDown() override {
        MusicManager::shutdown();
        SoundManager::shutdown();
        nvplatform::Install(std::move(old));
        ResetMediaOutputForTests();
        if (CDHDCache::isInitialised()) CDHDCache::shutdown();
        FileManager::shutdown();
        ShardWorldTest::TearDown();
    }
    static int BufferHolding(int sound) {
        for (int i = 0; i < SoundManager::kBuffers; ++i)
            if (SoundManager::buffers[i]->soundId == sound) return i;
        return -1;
    }

    nvplatform::ManualClock* clock = nullptr;
    nvplatform::NullAudio* audio = nullptr;
    std::unique_ptr<nvplatform::Platform> old;
};

TEST_F(MediaLoopback, ShardSoundsPlayOnTheirSideAndTheWorldSongOpens) {
    ASSERT_NO_FATAL_FAILURE(LogInToCharacterList());
    PlayCharacter();
    PacketManager::RegisterStateHandlers(); // the sound and music packets' own handlers
    ASSERT_TRUE(RunUntil([&] { return CApp::loginConfirmed && MusicManager::lastSong == testshard::kWorldSong; }));
    const std::string song = nvplatform::OpenMidi().songPath();
    EXPECT_NE(song.find(kSongNames[testshard::kWorldSong]), std::string::npos) << song;
    EXPECT_TRUE(MusicManager::IsPlaying());

    // Sound 3 of the install: a tone of 200 + 4 x 3 = 212 Hz. Nine tiles from the player and
    // h = +-18 screen tiles: level -1250, pan +-1250 (the far side 12.5 dB lower).
    const testshard::WorldScene scene = testshard::DefaultWorldScene();
    struct Side {
        const char* name;
        int dx, dy;
        bool right;
    } sides[] = {{"right", 9, -9, true}, {"left", -9, 9, false}};
    for (const Side& s : sides) {
        SCOPED_TRACE(s.name);
        shard->SendToGame(testshard::PlaySoundPacket(1, 3, uint16_t(scene.x + s.dx), uint16_t(scene.y + s.dy), 0));
        ASSERT_TRUE(RunUntil([&] { return BufferHolding(3) >= 0; }));
        audio->clearCaptured();
        clock->advance(100);
        SoundManager::Update();
        const auto& c = audio->captured();
        ASSERT_EQ(c.size(), 2u * 4410);
        double near = 0, far = 0;
        int crossings = 0;
        for (size_t i = 0; i < c.size(); i += 2) {
            const int n = s.right ? c[i + 1] : c[i], f = s.right ? c[i] : c[i + 1];
            near += double(n) * n;
            far += double(f) * f;
            if (i >= 2 && ((s.right ? c[i - 1] : c[i - 2]) < 0) != (n < 0)) ++crossings;
        }
        near = std::sqrt(near / 4410), far = std::sqrt(far / 4410);
        // 12000 at -12.5 dB is about 2844 at its peak, 2011 in root mean square.
        EXPECT_NEAR(near, 2011, 200);
        EXPECT_NEAR(far / near, std::pow(10.0, -12.5 / 20), 0.02);
        EXPECT_NEAR(crossings, 2 * 212 / 10, 3); // 0.1 s of 212 Hz
        // Let it end before the next side.
        for (int i = 0; i < 40 && BufferHolding(3) >= 0; ++i) clock->advance(76), SoundManager::Update();
        ASSERT_LT(BufferHolding(3), 0);
    }
}

}  // namespace
