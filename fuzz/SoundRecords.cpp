// soundidx.mul and sound.mul from any bytes (cut in two at the split point): every record is
// asked for, once and looping, and the buffers refill for a few ticks on the silent output.
// A record with a bad offset, length or header plays nothing; no buffer reads past its sound.
#include "FuzzSupport.h"

#include "core/CDHDCache.h"
#include "core/Globals.h"
#include "media/AudioOutput.h"
#include "media/CStreamBuf.h"
#include "media/SoundManager.h"
#include "platform/AudioMixer.h"
#include "platform/Platform.h"
#include "platform/null/NullBackend.h"
#include "tools/datagen/lib/InstallWriter.h"

namespace {
nvplatform::ManualClock* gClock = nullptr;
nvplatform::NullDisplay* gDisplay = nullptr;

// The silent output, but each update renders one chunk and moves the cursors over the rest:
// the buffers refill as they would, without seconds of samples summed per input.
class CursorOnlyAudio : public nvplatform::AudioMixer {
public:
    explicit CursorOnlyAudio(const nvplatform::Clock& clock) : clock_(clock), last_(clock.ticks()) {}
    bool isOpen() const override { return true; }
    void update() override {
        const uint32_t now = clock_.ticks();
        totalMs_ += now - last_;
        last_ = now;
        const uint64_t due = totalMs_ * 441 / 10; // 44.1 frames a millisecond
        const int frames = int(std::min<uint64_t>(due - done_, kOutputRate));
        done_ = due;
        const int rendered = std::min(frames, int(kBlock));
        if (rendered > 0) mix(block_, rendered);
        advanceVoices(frames - rendered);
    }

private:
    static constexpr int kBlock = 32;
    const nvplatform::Clock& clock_;
    uint32_t last_;
    uint64_t totalMs_ = 0, done_ = 0;
    int16_t block_[2 * kBlock];
};

const std::string& Setup() {
    static const std::string folder = [] {
        nvfuzz::QuietReportsNoLog();
        const std::string f = nvfuzz::MakePrivateFolder("sound");
        if (!datagen::WriteCacheDataFiles(f)) std::abort();
        nvplatform::Settings::set("ExePath", f + "/");
        nvplatform::Settings::set("SoundFont", f + "/none.sf2");
        auto p = std::make_unique<nvplatform::Platform>();
        auto c = std::make_unique<nvplatform::ManualClock>(1000);
        gClock = c.get();
        p->audio = std::make_unique<CursorOnlyAudio>(*c);
        p->clock = std::move(c);
        p->events = std::make_unique<nvplatform::NullEvents>();
        auto d = std::make_unique<nvplatform::NullDisplay>();
        d->boxesToStderr = false;
        gDisplay = d.get();
        p->display = std::move(d);
        p->timer = std::make_unique<nvplatform::NullTimer>();
        p->clipboard = std::make_unique<nvplatform::NullClipboard>();
        nvplatform::Install(std::move(p));
        CApp::hdConfig = 1;
        CApp::sound = 1;
        CApp::soundVol = 255;
        // The cache is started once, as the program starts it; each input's two parts are
        // served in place of their files.
        FileManager::startup();
        CDHDCache::startup();
        CDHDCache::Init();
        if (!CDHDCache::isOnHD(CACHE_SOUNDIDX) || !CDHDCache::isOnHD(CACHE_SOUND)) std::abort();
        return f;
    }();
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Set up at the first input, not the empty one the fuzzer runs first (whose coverage it
    // does not count).
    if (size == 0) return 0;
    const std::string& folder = Setup();
    const size_t split = nvfuzz::SplitPoint(data, size);
    const size_t start = size < 2 ? size : 2;
    std::vector<uint8_t> index, sounds;
    nvfuzz::ServeInputFile(folder, CACHE_SOUNDIDX, data + start, split - start, index);
    nvfuzz::ServeInputFile(folder, CACHE_SOUND, data + split, size - split, sounds);
    try {
        SoundManager::CSoundManager();
        SoundManager::InitDirectSound(0);
        const int records = int(std::min<size_t>((split - start) / 12, SoundManager::kSoundCount));
        for (int id = 0; id < records && id < 64; ++id) SoundManager::PlaySound(id, 0, 0, id & 1, id & 2 ? 14 : 0, 1);
        SoundManager::SetAmbientSound(records > 1 ? 1 : 0);
        for (int t = 0; t < 12; ++t) {
            gClock->advance(250);
            SoundManager::Update();
            for (CStreamBuf* b : SoundManager::buffers) {
                if (!b) continue;
                if (b->readPos < 0 || b->dataLength < 0 || b->dataLength % 2 || b->readPos > b->dataLength)
                    std::abort();
            }
        }
        SoundManager::shutdown();
    } catch (const nvfuzz::Fatal&) {
        SoundManager::shutdown();
    }
    CDHDCache::unmapFileForTests(CACHE_SOUNDIDX);
    CDHDCache::unmapFileForTests(CACHE_SOUND);
    // The boxes an input brought up (an empty file does not map): kept, they would pile up over
    // the run, and every input that adds one would be run again for the leak check.
    gDisplay->boxes.clear();
    return 0;
}
