// The movie's audio stream: a thread hands decoded slots to a looping stream voice every 15 ms
// and publishes the audio clock that paces the pictures.
#include <algorithm>
#include <chrono>
#include <cstring>

#include "core/MainWindow.h"
#include "core/NVReport.h"
#include "media/movie/QmPlayer.h"
#include "platform/Audio.h"
#include "platform/Platform.h"

namespace {

constexpr uint32_t kDefaultStreamBytes = 32768;
constexpr uint32_t kEmulatedBytesPerPass = 882;

// Copies `n` bytes (or zeros when `src` is null) into the stream at the write position.
bool WriteStream(QmPlayer* p, const uint8_t* src, uint32_t n) {
    // AcquireBusyLock brackets the whole lock, copy and unlock, so the voice is never left locked
    // when ReleaseBusyLock runs.
    nvplatform::Audio* a = p->params->audio;
    uint8_t *p1 = nullptr, *p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    AcquireBusyLock();
    // The stream is a ring, so a run that crosses its end comes back in two parts: n1 bytes at p1
    // up to the end, then n2 bytes at p2 from the start. writePos stays as it is here; QmAudioPass
    // moves it.
    bool ok = a->lock(p->voice, p->writePos, n, &p1, &n1, &p2, &n2);
    if (ok) {
        if (src) {
            std::memcpy(p1, src, n1);
            if (p2) std::memcpy(p2, src + n1, n2);
        } else {
            std::memset(p1, 0, n1);
            if (p2) std::memset(p2, 0, n2);
        }
        a->unlock(p->voice);
    }
    ReleaseBusyLock();
    return ok;
}

}  // namespace

void QmInitAudio(QmPlayer* p) {
    QmMovieParams* m = p->params;
    p->emulate = true;
    p->streamBytes = kDefaultStreamBytes;
    if (!(m->flags & QM_AUDIO)) return;
    if (!m->audio || !m->audio->isOpen()) {
        // With params->audio cleared, the later steps take the silent path; emulate is already
        // true.
        m->audio = nullptr;
        return;
    }
    if ((m->flags & QM_PRIMARY_SOUND_SIZE) && m->primarySoundBufferBytes > 0)
        p->streamBytes = static_cast<uint32_t>(m->primarySoundBufferBytes) & ~3u;
}

// Expects QmInitAudio to have chosen streamBytes. Without a voice the size goes back to the
// default, and a counted position stands in for the play cursor.
void QmStartAudio(QmPlayer* p) {
    QmMovieParams* m = p->params;
    p->audioClock = 0;
    p->emulate = true;
    if (m->audio && (m->flags & QM_AUDIO)) {
        p->voice = m->audio->createStreamVoice(p->streamBytes, p->rate);
        if (p->voice >= 0) {
            m->audio->setFrequency(p->voice, p->rate);
            m->audio->setLevel(p->voice, 0);
            m->audio->setPan(p->voice, 0);
            m->audio->play(p->voice);
            p->emulate = false;
        } else {
            NVReport::warning("movie: no stream voice; the movie plays silently\n");
        }
    }
    if (p->emulate) {
        p->streamBytes = kDefaultStreamBytes;
        p->emulatedPos = 0;
    }
    p->writePos = 0;
    // Set last: a pass on the audio thread only counts itself until it sees this flag, so the
    // voice and positions are ready before it uses them.
    p->audioStarted = true;
}

void QmAudioPass(QmPlayer* p) {
    if (!p->audioStarted) {
        ++p->passes;
        return;
    }
    nvplatform::Audio* a = p->params->audio;
    const uint32_t s = p->streamBytes;
    uint32_t play = 0;
    if (p->emulate) {
        // With 32768 bytes, position 32340 moves to 33222 and wraps to 454.
        p->emulatedPos = (p->emulatedPos + kEmulatedBytesPerPass) % s;
        play = p->emulatedPos;
    } else {
        a->update();
        uint32_t write = 0;
        // An unreadable cursor gives a gap of 0, so no silence is written and a waiting slot with
        // data stays for a later pass.
        if (!a->cursors(p->voice, &play, &write)) play = p->writePos;
    }
    // Bytes from the write position forward to the play cursor. With s 32768, writePos 30000 and
    // play 1000 the gap is 3768. Equal positions give 0, which means no room.
    uint32_t gap = (play + s - p->writePos) % s;
    if (p->audioWaiting > 0) {
        QmAudioSlot& slot = p->audio[p->audioNext % QmPlayer::kSlots];
        if (slot.bytes > s - 4) {
            // Larger than the whole stream: it can never be handed over.
            NVReport::warning("movie: audio slot of %u bytes dropped\n", slot.bytes);
            // The clock takes the dropped slot's number too, so the pictures it paces do not wait
            // for sound that never plays.
            p->audioClock = slot.sequence;
            slot = {};
            ++p->audioNext;
            --p->audioWaiting;
        } else if (gap >= slot.bytes) {
            if (!p->emulate) WriteStream(p, slot.data, slot.bytes);
            p->writePos = (p->writePos + slot.bytes) % s;
            p->audioClock = slot.sequence;
            // The slot is emptied and audioNext moved before audioWaiting drops, so the lower
            // count never shows while the slot is still in use.
            slot = {};
            ++p->audioNext;
            --p->audioWaiting;
        }
    } else {
        // Nothing is waiting: silence covers what was already played, or the looping voice would
        // repeat it. The clock then counts passes, so the pictures keep moving.
        if (!p->emulate && gap) WriteStream(p, nullptr, gap);
        p->writePos = (p->writePos + gap) % s;
        ++p->audioClock;
    }
    ++p->passes;
}

namespace {
constexpr uint32_t kAudioPassMs = 15;
nvplatform::Clock* CurrentClock() { return nvplatform::HasCurrent() ? nvplatform::Current().clock.get() : nullptr; }
}  // namespace

void QmStartAudioThread(QmPlayer* p) {
    // Must come before the thread starts, since its loop ends as soon as it reads 0.
    p->run = 1;
    nvplatform::Clock* now = CurrentClock();
    if (now && now->movesOnlyWhenTold()) {
        p->audioInline = true;
        p->audioPassAt = now->ticks() + kAudioPassMs;
        return;
    }
    p->audioThread = std::thread([p] {
        nvplatform::Clock* clock = CurrentClock();
        while (p->run.load()) {
            if (clock) {
                clock->sleep(kAudioPassMs);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(kAudioPassMs));
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            QmAudioPass(p);
        }
    });
}

void QmPauseForAudio(QmPlayer* p, uint32_t ms) {
    nvplatform::Clock* clock = CurrentClock();
    if (clock) clock->sleep(ms);
    if (!p->audioInline) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        return;
    }
    // Catches up on each pass that fell due: from tick 0 with audioPassAt 15, a pause of 40 runs
    // the passes for 15 and 30 and leaves 45. The signed difference stays right when the 32-bit
    // tick count wraps.
    for (; clock && p->run.load() && int32_t(clock->ticks() - p->audioPassAt) >= 0; p->audioPassAt += kAudioPassMs)
        QmAudioPass(p);
}

void QmStopAudioThread(QmPlayer* p) {
    p->run = 0;
    if (p->audioThread.joinable()) p->audioThread.join();
}

// Call it after QmStopAudioThread, because a running pass still uses the voice. A second call does
// nothing, as voice is then -1.
void QmReleaseStreamBuffer(QmPlayer* p) {
    if (p->voice >= 0 && p->params->audio) {
        p->params->audio->stop(p->voice);
        p->params->audio->destroyVoice(p->voice);
    }
    p->voice = -1;
}

void QmReleaseAudio(QmPlayer* p) { QmReleaseStreamBuffer(p); }
