// The busy lock is the one lock the audio output shares with the program. On the silent output:
// while the program holds it, the mix is silence and no voice moves; let go, the sound goes on
// from where it stood. On SDL's dummy device, whose own thread mixes: every render of the music
// runs with the busy lock held, on that thread, and nothing there allocates with new.
#include "media/MediaFixture.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <thread>

#include "core/MainWindow.h"
#include "platform/fluid/FluidMidi.h"
#include "platform/sdl/SdlAudio.h"

// The session bus library that SDL's audio may load keeps one buffer for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {
thread_local bool tOnAudioThread = false;
std::atomic<long> gNewOnAudioThread{0};
} // namespace

// Counted where the sanitizers do not keep allocations of their own (their runtime's new and
// delete must stay paired); the sanitizer build still checks the lock and the thread.
#ifndef __SANITIZE_ADDRESS__
// GCC pairs the inlined replacement new with its free and calls them mismatched.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    if (tOnAudioThread) gNewOnAudioThread.fetch_add(1);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {
using nvtest::MediaTest;

class AudioBusyLockTest : public MediaTest {};

TEST_F(AudioBusyLockTest, HeldByTheProgramTheMixIsSilentAndNoVoiceMoves) {
    ASSERT_EQ(SoundManager::PlaySound(kLong, 0, 0, 0, 0, 0), 0);
    const int voice = SoundManager::buffers[0]->buffer;
    clock->advance(50);
    SoundManager::Update();
    uint32_t before = 0, after = 0;
    audio->cursors(voice, &before, nullptr);

    AcquireBusyLock();
    audio->clearCaptured();
    clock->advance(50);
    audio->update();
    audio->cursors(voice, &after, nullptr);
    EXPECT_EQ(after, before);
    EXPECT_EQ(audio->captured().size(), 2u * 2205);
    EXPECT_EQ(Loudness().first, 0.0);
    ReleaseBusyLock();

    audio->clearCaptured();
    clock->advance(50);
    SoundManager::Update();
    audio->cursors(voice, &after, nullptr);
    EXPECT_EQ(after, before + 2 * 1102); // 50 ms of 22048 per second, from where it stood
    EXPECT_NEAR(Loudness().first, 3000, 2);
    EXPECT_FALSE(IsBusyLockHeld());
}

// Counts the renders it is called for, and whether each ran under the busy lock on a thread
// other than the test's.
class Probe : public nvplatform::AudioSource {
public:
    void render(float*, int) override {
        tOnAudioThread = true;
        if (!IsBusyLockHeld()) ++unlocked;
        if (std::this_thread::get_id() == main) ++onMain;
        ++renders;
    }
    std::thread::id main = std::this_thread::get_id();
    std::atomic<long> renders{0}, unlocked{0}, onMain{0};
};

TEST_F(AudioBusyLockTest, TheDeviceThreadMixesUnderTheBusyLockWithoutAllocating) {
    // The program's output as the managers open it, on SDL's dummy driver.
    SoundManager::shutdown();
    MusicManager::shutdown();
    ::setenv("NORVANE_AUDIO", "sdl", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    nvplatform::Current().midi.reset(); // it plays into the output it leaves first
    nvplatform::Current().audio.reset();
    ResetMediaOutputForTests();
    nvplatform::Audio* out = MediaAudioOutput();
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("NORVANE_AUDIO");
    if (!out || !dynamic_cast<nvplatform::SdlAudio*>(out)) GTEST_SKIP() << "no SDL audio here";

    Probe probe;
    out->addSource(&probe);
    std::unique_ptr<nvplatform::FluidMidi> synth;
    if (std::filesystem::exists(nvplatform::kDefaultSoundFont)) {
        synth = std::make_unique<nvplatform::FluidMidi>(out, nvplatform::kDefaultSoundFont);
        ASSERT_TRUE(synth->hasSynth()) << synth->synthError();
        synth->attach();
        const std::string song = path("song.mid");
        const std::vector<uint8_t> b = datagen::MakeSong(8);
        std::ofstream(song, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        nvplatform::MidiSong loaded;
        ASSERT_TRUE(nvplatform::Midi::load(song, loaded, nullptr));
        AcquireBusyLock();
        ASSERT_TRUE(synth->open(std::move(loaded), song, nullptr));
        synth->play(nullptr, 0);
        ReleaseBusyLock();
    }
    SoundManager::InitDirectSound(0); // the eight buffers on this output
    ASSERT_TRUE(SoundManager::IsAvailable());
    ASSERT_GE(SoundManager::PlaySound(kLong, 0, 0, 1, 14, 0), 0);

    // A bounded wait on the condition: the dummy driver calls back about every 23 ms; the limit
    // is only for a very busy machine. The main thread keeps refilling meanwhile.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (probe.renders.load() < 40 && std::chrono::steady_clock::now() < until) {
        SoundManager::Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    out->removeSource(&probe);
    if (synth) synth->detach();
    EXPECT_GE(probe.renders.load(), 40);
    EXPECT_EQ(probe.unlocked.load(), 0);
    EXPECT_EQ(probe.onMain.load(), 0);
    EXPECT_EQ(gNewOnAudioThread.load(), 0);
    if (synth) {
        EXPECT_TRUE(synth->isPlaying());
    }
    SoundManager::shutdown();
    synth.reset();
}

} // namespace
