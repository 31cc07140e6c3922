// The real start-up on the null backend with a synthetic install: WinMain's managers open the
// audio output and the synthesizer, the title song plays before the main loop, and what the
// output rendered during the first frame ticks is music, not silence. Without an audio device,
// or without the soundfont, the program starts and runs its ticks silently, saying so once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/MainWindowFixture.h"
#include "core/WinMain.h"
#include "media/AudioOutput.h"
#include "media/MusicManager.h"
#include "media/SongTable.h"
#include "media/SoundManager.h"
#include "platform/Midi.h"
#include "platform/Settings.h"
#include "platform/null/NullAudio.h"

// The session bus library that SDL's audio may load keeps one buffer for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

class TitleSong : public nvtest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ResetMediaOutputForTests();
        const std::string install = (dir / "install").string();
        const std::string cmd = std::string("NORVANE_SETTINGS='") + (dir / "settings.ini").string() + "' '" +
                                NV_BINARY_DIR + "/norvane-mkdata' '" + install + "' > /dev/null" +
                                // past the first launch's introduction
                                " && sed -i 's/^ClientFirstLaunch=yes/ClientFirstLaunch=no/' '" + install + "/nv.cfg'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        configValues().showIntroAnim = false;
        configValues().clientFirstLaunch = false;
        ::setenv("NORVANE_MAX_TICKS", "40", 1);
    }
    void TearDown() override {
        ::unsetenv("NORVANE_MAX_TICKS");
        nvRunExitHandlers();
        ResetMediaOutputForTests();
        ShellTest::TearDown();
    }
};

TEST_F(TitleSong, IsHeardAfterStartUp) {
    if (!std::filesystem::exists(nvplatform::kDefaultSoundFont)) GTEST_SKIP() << "no General MIDI soundfont";
    ASSERT_EQ(WinMain(), 0);
    ASSERT_TRUE(nvplatform::HasCurrent());
    nvplatform::Midi& midi = nvplatform::OpenMidi();
    ASSERT_TRUE(midi.hasSynth()) << midi.synthError();
    EXPECT_EQ(MusicManager::lastSong, 8);
    EXPECT_NE(midi.songPath().find(kSongNames[8]), std::string::npos) << midi.songPath();
    EXPECT_TRUE(SoundManager::IsAvailable());

    auto* out = dynamic_cast<nvplatform::NullAudio*>(nvplatform::Current().audio.get());
    ASSERT_NE(out, nullptr);
    // 40 frame ticks: at least two seconds of output, most of it the song's first notes.
    ASSERT_GE(out->framesRendered(), uint64_t(nvplatform::Audio::kOutputRate));
    int peak = 0;
    long loud = 0;
    for (int16_t s : out->captured()) {
        peak = std::max(peak, std::abs(int(s)));
        loud += std::abs(int(s)) > 300;
    }
    EXPECT_GT(peak, 2000);
    EXPECT_GT(loud, long(out->captured().size() / 10));
}

int Count(const std::vector<std::string>& lines, const std::string& text) {
    int n = 0;
    for (const std::string& l : lines) n += l.find(text) != std::string::npos;
    return n;
}

TEST_F(TitleSong, WithoutAnAudioDeviceTheProgramRunsSilentlyAndSaysSoOnce) {
    ::setenv("NORVANE_AUDIO", "sdl", 1);
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const int code = WinMain();
    ::unsetenv("NORVANE_AUDIO");
    ::unsetenv("SDL_AUDIODRIVER");
    ASSERT_EQ(code, 0); // all 40 ticks ran: nothing waited on the missing device
    EXPECT_FALSE(nvplatform::Current().audio->isOpen());
    EXPECT_FALSE(SoundManager::IsAvailable());
    EXPECT_EQ(SoundManager::PlaySound(3, 0, 0, 0, 0, 0), -1);
    EXPECT_FALSE(MusicManager::deviceOpen);
    EXPECT_EQ(MusicManager::PlaySong(3, 1, 1), 0);
    EXPECT_EQ(Count(reports, "Audio: no audio output"), 1);
    EXPECT_TRUE(reportBoxes.empty()); // no message box for a missing device
}

TEST_F(TitleSong, WithoutTheSoundFontTheSongKeepsItsTimeSilentlyAndThatIsSaidOnce) {
    nvplatform::Settings::set("SoundFont", (dir / "missing.sf2").string());
    ASSERT_EQ(WinMain(), 0);
    EXPECT_EQ(Count(reports, "Audio: no music synthesizer (no soundfont at"), 1);
    EXPECT_EQ(MusicManager::lastSong, 8);
    EXPECT_TRUE(MusicManager::deviceOpen); // the title song is open and runs on, unheard
    EXPECT_TRUE(SoundManager::IsAvailable());
    auto* out = dynamic_cast<nvplatform::NullAudio*>(nvplatform::Current().audio.get());
    ASSERT_NE(out, nullptr);
    ASSERT_GE(out->framesRendered(), uint64_t(nvplatform::Audio::kOutputRate));
    for (int16_t s : out->captured()) ASSERT_EQ(s, 0);
    EXPECT_TRUE(reportBoxes.empty());
}

}  // namespace
