// The options' volumes and switches change what the output renders: the sound volume scales a
// sound's level, sound off silences it, the music volume scales the song, music off closes it,
// and the desktop loader applies the character's options as the world opens. The music runs on
// a small synthesizer of the test's own whose output is known exactly: 0.1 of full scale for
// every sounding note.
#include "media/MediaFixture.h"

#include <cmath>

#include "core/Config.h"
#include "gump/CGumpManager.h"
#include "platform/Midi.h"

namespace {
using nvtest::MediaTest;

class CountingSynth : public nvplatform::Midi {
public:
    using Midi::Midi;
    ~CountingSynth() override { detach(); }
    bool hasSynth() const override { return true; }

protected:
    void send(uint8_t status, uint8_t, uint8_t d2) override {
        if ((status & 0xF0) == 0x90 && d2) ++sounding_;
        else if (((status & 0xF0) == 0x80 || (status & 0xF0) == 0x90) && sounding_ > 0) --sounding_;
    }
    void reset() override { sounding_ = 0; }
    void synthesize(float* mix, int frames, float gl, float gr) override {
        for (int i = 0; i < frames; ++i) mix[2 * i] += 0.1f * float(sounding_) * gl, mix[2 * i + 1] += 0.1f * float(sounding_) * gr;
    }

private:
    int sounding_ = 0;
};

class MediaOptionsTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        // The platform's music output replaced before the music manager starts on it.
        MusicManager::shutdown();
        nvplatform::Platform& p = nvplatform::Current();
        p.midi = std::make_unique<CountingSynth>(&nvplatform::OpenAudio());
        p.midi->attach();
        MusicManager::CMusicManager();
    }
    // What 50 ms of output holds (the frames rendered during them).
    std::pair<double, double> Next50ms() {
        audio->clearCaptured();
        clock->advance(50);
        SoundManager::Update();
        return Loudness();
    }
};

TEST_F(MediaOptionsTest, SoundVolumeAndSwitchChangeWhatIsHeard) {
    // Full volume: the long sound's 3000 as it stands.
    ASSERT_EQ(SoundManager::PlaySound(kLong, 0, 0, 0, 0, 0), 0);
    EXPECT_NEAR(Next50ms().first, 3000, 2);
    SoundManager::buffers[0]->End();

    // The slider at 0: every sound at -2500, 3000 x 10^(-2500/2000) = 168.7.
    SetSavedSliderConfigOption("SoundVol", 0);
    EXPECT_EQ(CApp::soundVol, 0);
    ASSERT_GE(SoundManager::PlaySound(kLong, 0, 0, 0, 0, 0), 0);
    auto [l, r] = Next50ms();
    EXPECT_NEAR(l, 3000 * std::pow(10.0, -1.25), 2);
    EXPECT_NEAR(r, l, 0.5);

    // The slider at 128 (f = 0.502): level -1000 becomes -1747, 3000 x 10^(-1747/2000) = 401.
    SetSavedSliderConfigOption("SoundVol", 128);
    const int b = SoundManager::PlaySound(kLong, 0, -1000, 0, 0, 1);
    ASSERT_GE(b, 0);
    for (int i = 0; i < SoundManager::kBuffers; ++i)
        if (i != b) SoundManager::buffers[i]->End();
    EXPECT_NEAR(Next50ms().first, 3000 * std::pow(10.0, -1747 / 2000.0), 2);

    // The check box off: what played stops, and nothing new starts.
    SetSavedCheckboxConfigOption("Sound", 0);
    EXPECT_EQ(SoundManager::PlaySound(kShort, 0, 0, 0, 0, 0), -1);
    EXPECT_EQ(Next50ms().first, 0.0);
    SetSavedCheckboxConfigOption("Sound", 1);
    SoundManager::Update(); // the main loop's update after the message: the buffers resume
    // Switching on rescales the buffers from the volume they have: -1747 read back as the
    // level gives -2500 + 0.502 x 753 = -2122, 3000 x 10^(-2122/2000) = 260.7.
    EXPECT_NEAR(Next50ms().first, 3000 * std::pow(10.0, -2122 / 2000.0), 2);
}

TEST_F(MediaOptionsTest, MusicVolumeAndSwitchChangeWhatIsHeard) {
    // The title song opens with a melody note and a bass note together: 0.2 of full scale,
    // scaled by the volume's 16-bit channel value (v x 256) / 65535.
    ASSERT_EQ(MusicManager::PlaySong(8, 1, 0), 1);
    auto full = Next50ms();
    EXPECT_NEAR(full.first, 0.2 * 255 * 256 / 65535.0 * 32767, 2);
    EXPECT_NEAR(full.second, full.first, 0.5);

    SetSavedSliderConfigOption("MusicVol", 128);
    EXPECT_EQ(CApp::musicVol, 128);
    EXPECT_NEAR(Next50ms().first, 0.2 * 128 * 256 / 65535.0 * 32767, 2);
    SetSavedSliderConfigOption("MusicVol", 0);
    EXPECT_EQ(Next50ms().first, 0.0);
    SetSavedSliderConfigOption("MusicVol", 255);

    SetSavedCheckboxConfigOption("Music", 0);
    EXPECT_FALSE(MusicManager::deviceOpen);
    EXPECT_EQ(Next50ms().first, 0.0);
    EXPECT_EQ(MusicManager::PlaySong(3, 1, 1), 1); // off: nothing opens
    EXPECT_FALSE(MusicManager::deviceOpen);
}

TEST_F(MediaOptionsTest, DesktopLoaderAppliesTheCharactersOptions) {
    ASSERT_EQ(MusicManager::PlaySong(8, 1, 0), 1);
    SoundManager::SetAmbientSound(kAmbientA);
    CApp::music = 0;
    CApp::sound = 0;
    CGumpManager::LoadDesktop();
    EXPECT_EQ(MusicManager::enabled, 0);
    EXPECT_FALSE(MusicManager::deviceOpen);
    EXPECT_EQ(SoundManager::enabled, 0);
    EXPECT_EQ(Next50ms().first, 0.0);

    CApp::music = 1;
    CApp::sound = 1;
    CApp::soundVol = 0;
    CGumpManager::LoadDesktop();
    EXPECT_EQ(MusicManager::enabled, 1);
    EXPECT_EQ(SoundManager::enabled, 1);
    EXPECT_EQ(SoundManager::volume, 0);
    const int b = SoundManager::PlaySound(kShort, 0, 0, 0, 0, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(nvplatform::OpenAudio().level(SoundManager::buffers[b]->buffer), -2500);
}

} // namespace
