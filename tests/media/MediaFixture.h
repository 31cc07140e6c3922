#pragma once
// The sound and music managers on the silent output: a null platform with a manual clock, a
// synthetic install whose sound files the test chooses, and the songs of the table.
#include <gtest/gtest.h>

#include "core/CApp.h"
#include "core/DataFilesFixture.h"
#include "core/Globals.h"
#include "media/AudioOutput.h"
#include "media/CStreamBuf.h"
#include "media/MusicManager.h"
#include "media/SoundManager.h"
#include "platform/Platform.h"
#include "platform/null/NullAudio.h"
#include "platform/null/NullBackend.h"
#include "tools/datagen/lib/IndexedFileWriter.h"
#include "tools/datagen/lib/InstallWriter.h"
#include "tools/datagen/lib/MidiWriter.h"
#include "tools/datagen/lib/SoundWriter.h"
#include "world/CMobile.h"

namespace nvtest {

// Samples of one value (the sound's fingerprint in the mix).
inline std::vector<int16_t> Constant(int16_t v, size_t n) { return std::vector<int16_t>(n, v); }

// A null platform with a manual clock in place of the one in use (returned, to be put back).
inline std::unique_ptr<nvplatform::Platform> InstallSilentPlatform(nvplatform::ManualClock** clock,
                                                                   nvplatform::NullEvents** events) {
    auto p = std::make_unique<nvplatform::Platform>();
    auto c = std::make_unique<nvplatform::ManualClock>(100000);
    auto e = std::make_unique<nvplatform::NullEvents>();
    *clock = c.get();
    *events = e.get();
    p->clock = std::move(c);
    p->events = std::move(e);
    auto d = std::make_unique<nvplatform::NullDisplay>();
    d->boxesToStderr = false;
    p->display = std::move(d);
    p->timer = std::make_unique<nvplatform::NullTimer>();
    p->clipboard = std::make_unique<nvplatform::NullClipboard>();
    auto old = nvplatform::Install(std::move(p));
    ResetMediaOutputForTests();
    return old;
}

// Both managers started as the program starts them, at full volume; returns the output.
inline nvplatform::NullAudio* StartMediaManagers() {
    busyFlag = 0;
    shutdownSequenceStarted = 0;
    CApp::sound = CApp::music = 1;
    CApp::soundVol = CApp::musicVol = 255;
    CApp::reverseSpeakers = 0;
    SoundManager::CSoundManager();
    SoundManager::InitDirectSound(0);
    MusicManager::CMusicManager();
    return static_cast<nvplatform::NullAudio*>(&nvplatform::OpenAudio());
}

class MediaTest : public DataFilesTest {
protected:
    // Sound ids of the fixture.
    static constexpr int kShort = 0;      // 2000 samples of 4000
    static constexpr int kAmbientA = 1;   // long, 1000
    static constexpr int kAmbientB = 2;   // long, 1100
    static constexpr int kAmbientC = 3;   // long, 1200
    static constexpr int kLength40 = 5;   // a record of 40 bytes: no sound
    static constexpr int kLength42 = 6;   // one sample
    static constexpr int kNoOffset = 7;   // offset -1
    static constexpr int kPastEnd = 8;    // offset beyond sound.mul
    static constexpr int kLong = 10;      // 3 s of 3000: more than the buffer holds
    static constexpr int kFirstLoud = 20; // 20..39: 1.5 s each of 100 x (id - 19)

    void SetUp() override {
        DataFilesTest::SetUp();
        install = path("install");
        ASSERT_TRUE(datagen::WriteCacheDataFiles(install));
        datagen::IndexedFileWriter w;
        w.setCount(654);
        w.setItem(kShort, datagen::MakeSoundEntry("short", Constant(4000, 2000)));
        w.setItem(kAmbientA, datagen::MakeSoundEntry("a", Constant(1000, 44096)));
        w.setItem(kAmbientB, datagen::MakeSoundEntry("b", Constant(1100, 44096)));
        w.setItem(kAmbientC, datagen::MakeSoundEntry("c", Constant(1200, 44096)));
        w.setItem(kLength42, datagen::MakeSoundEntry("one", Constant(5000, 1)));
        w.setItem(kLong, datagen::MakeSoundEntry("long", Constant(3000, 3 * 22048)));
        for (int id = kFirstLoud; id < kFirstLoud + 20; ++id)
            w.setItem(id, datagen::MakeSoundEntry("n", Constant(int16_t(100 * (id - 19)), 33072)));
        w.setRawRecord(kLength40, 0, 40, 0);
        w.setRawRecord(kNoOffset, -1, 400, 0);
        w.setRawRecord(kPastEnd, 0x7FFFFF00, 400, 0);
        ASSERT_TRUE(w.write(install + "/soundidx.mul", install + "/sound.mul"));
        ASSERT_TRUE(datagen::WriteMusicFiles(install));
        ASSERT_TRUE(datagen::WriteInstallSettings(path("settings.ini"), install));
        nvplatform::Settings::setPathForTests(path("settings.ini"));
        // No soundfont: the songs keep their timing, silently, and the tests stay quick.
        nvplatform::Settings::set("SoundFont", path("none.sf2"));
        CApp::hdConfig = 1;
        FileManager::startup();
        CDHDCache::startup();
        CDHDCache::Init();

        old = InstallSilentPlatform(&clock, &events);
        audio = StartMediaManagers();
    }

    void TearDown() override {
        MusicManager::shutdown();
        SoundManager::shutdown();
        if (pPlayerObject) pPlayerObject->Release();
        pPlayerObject = nullptr;
        nvplatform::Install(std::move(old));
        ResetMediaOutputForTests();
        DataFilesTest::TearDown();
    }

    // One frame tick of 76 ms: the clock moves, the managers update as the main loop does.
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clock->advance(76);
            MusicManager::Update();
            SoundManager::Update();
        }
    }
    // The mean of |left| and |right| over the frames rendered since the last clear.
    std::pair<double, double> Loudness() const {
        const auto& c = audio->captured();
        double l = 0, r = 0;
        for (size_t i = 0; i + 1 < c.size(); i += 2) l += std::abs(c[i]), r += std::abs(c[i + 1]);
        const double n = double(c.size() / 2);
        return n ? std::make_pair(l / n, r / n) : std::make_pair(0.0, 0.0);
    }
    static CStreamBuf& Buf(int i) { return *SoundManager::buffers[i]; }

    std::string install;
    nvplatform::ManualClock* clock = nullptr;
    nvplatform::NullEvents* events = nullptr;
    nvplatform::NullAudio* audio = nullptr;
    std::unique_ptr<nvplatform::Platform> old;
};

} // namespace nvtest
