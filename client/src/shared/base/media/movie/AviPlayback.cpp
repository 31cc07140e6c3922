#include "media/movie/AviPlayback.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/MainWindow.h"
#include "core/NVReport.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/VideoFile.h"

namespace {

constexpr uint32_t kStreamBytes = 32768;     // about 0.19 s of 44.1 kHz stereo
constexpr size_t kSoundAheadSamples = 88200; // decoded sound kept ready: half a second
constexpr size_t kMaxPicturesAhead = 32;
constexpr size_t kMaxSoundSamples = 8 * 88200; // four seconds
constexpr uint32_t kPassMs = 10;

// The stream voice's ring, written right behind the play cursor as the mixer frees it.
class SoundStream {
public:
    SoundStream(nvplatform::Audio* audio) : audio_(audio) {
        if (!audio_ || !audio_->isOpen()) return;
        voice_ = audio_->createStreamVoice(kStreamBytes, nvplatform::Audio::kOutputRate);
        if (voice_ < 0) NVReport::warning("PlayIntroAvi: no stream voice; the movie plays silently\n");
    }
    ~SoundStream() {
        if (voice_ < 0) return;
        audio_->stop(voice_);
        audio_->destroyVoice(voice_);
    }
    bool open() const { return voice_ >= 0; }

    // The first half of the ring from what is decoded, then playing from its start.
    uint64_t start(std::vector<int16_t>& sound) {
        if (voice_ < 0) return 0;
        const uint64_t n = write(sound, kStreamBytes / 2);
        audio_->setLevel(voice_, 0);
        audio_->setPan(voice_, 0);
        audio_->play(voice_);
        return n;
    }

    // Everything the mixer has played since the last pass is refilled, with sound while there is
    // some and with silence after, so the ring never plays a stale part again.
    uint64_t feed(std::vector<int16_t>& sound) {
        if (voice_ < 0) {
            sound.clear();
            return 0;
        }
        audio_->update();
        uint32_t play = 0, write = 0;
        if (!audio_->cursors(voice_, &play, &write)) return 0;
        return this->write(sound, (play + kStreamBytes - writePos_) % kStreamBytes);
    }

private:
    uint64_t write(std::vector<int16_t>& sound, uint32_t gap) {
        gap &= ~3u;
        if (gap == 0) return 0;
        const uint32_t have = static_cast<uint32_t>(std::min<size_t>(sound.size() * 2, gap));
        uint8_t *p1 = nullptr, *p2 = nullptr;
        uint32_t n1 = 0, n2 = 0;
        AcquireBusyLock();
        if (audio_->lock(voice_, writePos_, gap, &p1, &n1, &p2, &n2)) {
            const auto* src = reinterpret_cast<const uint8_t*>(sound.data());
            auto put = [&](uint8_t* dst, uint32_t n, uint32_t from) {
                const uint32_t real = from < have ? std::min(n, have - from) : 0;
                if (real) std::memcpy(dst, src + from, real);
                std::memset(dst + real, 0, n - real);
            };
            put(p1, n1, 0);
            if (p2) put(p2, n2, n1);
            audio_->unlock(voice_);
        }
        ReleaseBusyLock();
        sound.erase(sound.begin(), sound.begin() + have / 2);
        writePos_ = (writePos_ + gap) % kStreamBytes;
        return have;
    }

    nvplatform::Audio* audio_;
    int voice_ = -1;
    uint32_t writePos_ = 0;
};

}  // namespace

AviPlaybackResult PlayAviFile(const std::string& path, nvplatform::Display& display, nvplatform::Audio* audio,
                              nvplatform::Clock& clock, bool format565, int (*stop)()) {
    AviPlaybackResult r;
    // The pictures fill the window's client area, as the system's video window did.
    int w = 640, h = 480;
    display.getClientSize(w, h);
    if (w < 1 || h < 1) w = 640, h = 480;
    const auto format = format565 ? nvplatform::PixelFormat::RGB565 : nvplatform::PixelFormat::RGB555;
    // The file's pictures may be as large as the screen, no larger.
    int sw = 0, sh = 0;
    display.screenSize(sw, sh);
    const int64_t screenPixels = std::max<int64_t>(int64_t(sw) * sh, int64_t(w) * h);
    std::unique_ptr<nvplatform::VideoFile> file = nvplatform::VideoFile::open(path, w, h, format, screenPixels, &r.error);
    if (!file) return r;
    r.opened = true;
    SoundStream stream(file->hasSound() ? audio : nullptr);
    auto decodeAhead = [&](size_t soundWanted) {
        while (!file->ended()) {
            if (!stream.open()) file->sound().clear();
            const size_t pictures = file->picturesWaiting(), sound = file->sound().size();
            const bool wantSound = stream.open() && sound < soundWanted && pictures < kMaxPicturesAhead;
            // A picture is wanted too, but never at the price of holding more sound than the cap.
            const bool wantPicture = pictures == 0 && sound < kMaxSoundSamples;
            if (!wantSound && !wantPicture) break;
            file->step();
        }
    };
    decodeAhead(kStreamBytes / 2);
    r.soundBytesQueued += stream.start(file->sound());
    const uint32_t start = clock.ticks();
    for (;;) {
        if (stop && stop()) {
            r.skipped = true;
            break;
        }
        decodeAhead(kSoundAheadSamples);
        r.soundBytesQueued += stream.feed(file->sound());
        const int64_t now = static_cast<int64_t>(clock.ticks() - start);
        if (file->picturesWaiting() > 0 && file->pictureMs() <= now) {
            const uint16_t* px = file->picture();
            display.present(px, w, h, w, format);
            const uint16_t centre = px[static_cast<size_t>(h / 2) * static_cast<size_t>(w) + static_cast<size_t>(w / 2)];
            if (r.picturesShown++ == 0) r.firstCentre = centre;
            r.lastCentre = centre;
            file->takePicture();
            continue;  // the next picture may be due already
        }
        if (file->ended() && file->picturesWaiting() == 0 && file->sound().empty()) break;
        clock.sleep(kPassMs);
    }
    return r;
}
