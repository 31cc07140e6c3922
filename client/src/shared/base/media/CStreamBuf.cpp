/*
 * Plays one sound at a time through a ring buffer that keeps running, with silence in it when
 * idle. Start writes the sound from the write cursor round to the play cursor, and Refill, which
 * has to be called repeatedly, replaces one half while the cursor is in the other. Both draw on
 * fill, which advances readPos and handles loops and the end of the data. When both halves are
 * silent, Refill frees the slot. Buffer writes happen under the busy lock, which the audio thread
 * shares.
 */
#include "media/CStreamBuf.h"

#include "core/CDHDCache.h"
#include "core/MainWindow.h"
#include "core/NVReport.h"
#include "media/SoundManager.h"
#include "platform/Audio.h"

#include <algorithm>
#include <cstring>

namespace {
nvplatform::Audio& audio() { return nvplatform::OpenAudio(); }

// The sound's samples and their byte count (even, after the 40-byte header), or null.
const uint8_t* soundData(int id, int& bytes) {
    int32_t length = 0, extra = 0;
    const uint8_t* item = CDHDCache::GetCacheItem(CACHE_SOUNDIDX, CACHE_SOUND, id, &length, &extra);
    // Clearing the lowest bit keeps whole 16-bit samples: a length of 105 leaves 65 bytes, cut to
    // 64.
    bytes = item && length > 40 ? (length - 40) & ~1 : 0;
    return bytes > 0 ? item + 40 : nullptr;
}
} // namespace

CStreamBuf::CStreamBuf() {
    NVReport::message("CStreamBuf::CStreamBuf(): begin.\n");
    buffer = audio().createVoice(kBytes, kRate, 1);
    if (buffer < 0) {
        ShowDirectSoundError("Failed to create sound buffer", DsResult::OutOfMemory, "");
        return;
    }
    uint8_t *p1 = nullptr, *p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    AcquireBusyLock();
    // The span starts at offset 0 and so does not cross the ring's end; only the first piece needs
    // clearing.
    if (audio().lock(buffer, 0, kBytes, &p1, &n1, &p2, &n2)) {
        std::memset(p1, 0, n1);
        audio().unlock(buffer);
    }
    ReleaseBusyLock();
    audio().play(buffer);
}

CStreamBuf::~CStreamBuf() {
    if (buffer >= 0) audio().destroyVoice(buffer);
}

// Scales the distance above -2500: level -500 with factor 0.5 gives -2500 + 0.5 * 2000 = -1500,
// and factor 0 gives -2500 for any level.
void CStreamBuf::SetLevel(int level) {
    if (buffer < 0) return;
    // Truncated toward zero, as the level is an integer.
    audio().setLevel(buffer, int(-2500.0f + volumeFactor * float(level + 2500)));
}

int CStreamBuf::Volume() const { return buffer < 0 ? -10000 : audio().level(buffer); }

bool CStreamBuf::fill(uint8_t* dst, uint32_t n, const uint8_t* samples) {
    bool copied = false;
    while (n) {
        if (readPos >= loopEnd && looping) readPos = loopStart;
        const int end = looping ? loopEnd : dataLength;
        if (readPos >= end || !samples) {
            std::memset(dst, 0, n);
            return copied;
        }
        // Only a piece that begins at loopStart and reaches loopEnd holds a full period that the
        // code below can repeat.
        const bool wholeLoop = looping && readPos == loopStart;
        const uint32_t piece = std::min<uint32_t>(n, uint32_t(end - readPos));
        std::memcpy(dst, samples + readPos, piece);
        readPos += int(piece);
        dst += piece;
        n -= piece;
        copied = true;
        if (wholeLoop && readPos == loopEnd && n) {
            // The whole loop lies just behind dst: the rest repeats what is written, copied in
            // pieces that double, not one loop at a time (a short loop would take thousands).
            const uint32_t loop = piece, rest = n;
            // With a 100-byte loop and 1000 bytes left, the copies are 100, 200, 400 and 300
            // bytes. No copy is longer than the distance back to its source, so the ranges do not
            // overlap, as memcpy requires.
            for (uint32_t behind = loop; n; behind *= 2) {
                const uint32_t k = std::min(n, behind);
                std::memcpy(dst, dst - behind, k);
                dst += k;
                n -= k;
            }
            // Leaves readPos as if the loops had been copied singly: a rest of 1050 with a
            // 100-byte loop stops at loopStart + 50. An exact multiple stops at loopEnd, which the
            // next pass wraps.
            readPos = rest % loop ? loopStart + int(rest % loop) : loopEnd;
        }
    }
    return copied;
}

bool CStreamBuf::Start(int id, int pan, int level, bool loop, int frequency) {
    if (id == kFree || id < 0 || buffer < 0) return false;
    int bytes = 0;
    const uint8_t* samples = soundData(id, bytes);
    if (!samples) return false;
    soundId = id;
    AcquireBusyLock();
    nvplatform::Audio& a = audio();
    loopStart = 0;
    dataLength = loopEnd = bytes;
    looping = loop ? 1 : 0;
    a.setPan(buffer, pan);
    SetLevel(level);
    a.setFrequency(buffer, frequency);

    uint32_t play = 0, write = 0;
    a.cursors(buffer, &play, &write);
    // The region from the write cursor forward to the play cursor, across the ring's end if
    // needed: play 1000 and write 3000 give 63536 bytes. Equal cursors give the whole buffer.
    const uint32_t span = write < play ? play - write : play - write + kBytes;
    // The half that holds the play cursor is refilled next, once the cursor leaves it: the
    // sound continues there from what was copied up to the start of that half.
    nextHalf = play >= uint32_t(kHalf) ? 0 : 1;
    const uint32_t halfStart = nextHalf ? 0u : uint32_t(kHalf);
    // With play 1000 and write 3000, the cursor is in the first half, so halfStart is 0 and
    // upToHalf is 62536. The last 1000 bytes of the span land in the first half, which Refill will
    // later rewrite.
    uint32_t upToHalf = (halfStart + kBytes - write) % kBytes;
    if (upToHalf == 0) upToHalf = kBytes;
    upToHalf = std::min(upToHalf, span);
    uint8_t *p1 = nullptr, *p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    if (a.lock(buffer, write, span, &p1, &n1, &p2, &n2)) {
        readPos = 0;
        // The span in order, noting where the sound stood when upToHalf bytes had gone.
        int resume = 0;
        uint32_t filled = 0;
        auto put = [&](uint8_t* dst, uint32_t n) {
            while (n) {
                // Stops a piece exactly at upToHalf, so that readPos can be noted there even when
                // the boundary falls inside a locked piece.
                const uint32_t take = filled < upToHalf ? std::min(n, upToHalf - filled) : n;
                fill(dst, take, samples);
                filled += take;
                dst += take;
                n -= take;
                if (filled == upToHalf) resume = readPos;
            }
        };
        put(p1, n1);
        if (p2 && n2) put(p2, n2);
        // Goes back to the noted place, since the next refill overwrites what was written after
        // it; without this the sound would skip.
        readPos = resume;
        a.unlock(buffer);
    }
    // One cleared flag is enough to keep Refill from freeing the slot before the new sound has
    // been heard.
    if (nextHalf == 0) firstHalfSilent = 0;
    else secondHalfSilent = 0;
    if (!a.isPlaying(buffer)) a.play(buffer);
    ReleaseBusyLock();
    return true;
}

void CStreamBuf::Refill() {
    if (soundId == kFree || buffer < 0) return;
    int bytes = 0;
    const uint8_t* samples = soundData(soundId, bytes);
    if (!samples) return;
    AcquireBusyLock();
    nvplatform::Audio& a = audio();
    if (!a.isPlaying(buffer)) a.play(buffer); // resumes buffers stopped while sound was off
    uint32_t play = 0;
    a.cursors(buffer, &play, nullptr);
    uint32_t offset = 0;
    bool due = false;
    // nextHalf is the half the play cursor must enter before the other one is refilled; until then
    // nothing is due.
    if (play < uint32_t(kHalf) && nextHalf == 0) {
        offset = kHalf;
        secondHalfSilent = 0;
        due = true;
    } else if (play >= uint32_t(kHalf) && nextHalf == 1) {
        offset = 0;
        firstHalfSilent = 0;
        due = true;
    }
    uint8_t *p1 = nullptr, *p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    if (due && a.lock(buffer, offset, kHalf, &p1, &n1, &p2, &n2)) {
        // Taken before fill moves readPos, so a half that still receives the tail of the sound
        // does not count as silent.
        const bool atEnd = !looping && readPos >= dataLength;
        fill(p1, n1, samples);
        if (atEnd) (nextHalf == 1 ? firstHalfSilent : secondHalfSilent) = 1;
        a.unlock(buffer);
        nextHalf ^= 1;
    }
    // The voice itself is not stopped here; it goes on playing zeros, ready for the next Start.
    if (firstHalfSilent && secondHalfSilent) {
        looping = 0;
        soundId = kFree;
        a.setFrequency(buffer, 0);
    }
    ReleaseBusyLock();
}

void CStreamBuf::End() {
    if (buffer >= 0) audio().stop(buffer);
    soundId = kFree;
    looping = 0;
}
