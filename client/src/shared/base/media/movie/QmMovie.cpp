/*
 * Plays a movie file made of tagged chunks and paces its pictures by the audio. QmPlayMovie opens
 * the file, sizes the buffers and fills ahead through QmReadChunk, then runs the playing loop on
 * the calling thread or on a detached one. QmReadChunk keeps compressed pictures in one ring and
 * decoded audio in another, and queues a slot for either; the loop decodes, shows and retires the
 * picture slots. The player record holds the queues, while the caller's parameter record carries
 * state, frame number and lag, so it must outlive the playback.
 */
#include "media/movie/QmMovie.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "core/NVReport.h"
#include "media/movie/QmAdpcm.h"
#include "media/movie/QmPlayer.h"
#include "platform/Files.h"
#include "platform/Platform.h"

namespace {

// These hooks are shared by every playback. They are plain pointers with no lock, so set them
// before a movie runs on its own thread.
QmSubtitleDraw gDraw = nullptr;
QmSubtitleMeasure gMeasure = nullptr;
LanguageSection* gSection = nullptr;

uint32_t U32(const uint8_t* b) { return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24); }

// A tag as the little-endian word of its four bytes.
constexpr uint32_t TagWord(const char (&t)[5]) {
    // The casts through uint8_t keep a char above 0x7F from spreading its sign over the other
    // bytes. "SCHl" gives 0x6C484353, the same word U32 reads from the file, so the result can
    // serve as a case label.
    return static_cast<uint8_t>(t[0]) | static_cast<uint8_t>(t[1]) << 8 | static_cast<uint8_t>(t[2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(t[3])) << 24;
}

bool SkipBytes(QmPlayer* p, size_t n) { return std::fseek(p->file, static_cast<long>(n), SEEK_CUR) == 0; }

// Reads `n` bytes to `at` in a buffer of `cap`. The buffers are no longer than the file, so a
// chunk that does not fit runs past its end: what is left is read and the read fails, as it would
// into a buffer of any length.
bool ReadInto(QmPlayer* p, uint8_t* buf, size_t cap, size_t at, size_t n) {
    // With cap 100, at 90 and n 30, ten bytes are read, the other twenty are skipped and the
    // result is false; the file then stands at the next chunk header.
    const size_t room = at < cap ? cap - at : 0;
    const size_t got = std::fread(buf + at, 1, std::min(n, room), p->file);
    if (got == n) return true;
    if (got == room) SkipBytes(p, n - got);  // a file that grew since it was measured
    return false;
}

// What is left of the file from where it stands, or SIZE_MAX when it cannot tell.
size_t BytesLeft(FILE* f) {
    const long here = std::ftell(f);
    // SIZE_MAX makes the size choices in QmPlayMovie fall back to the full buffer lengths. On
    // success the file is put back where it stood.
    if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return SIZE_MAX;
    const long end = std::ftell(f);
    if (std::fseek(f, here, SEEK_SET) != 0 || end < here) return SIZE_MAX;
    return static_cast<size_t>(end - here);
}

// The records of an audio header: 4 bytes, records skipped up to 0xFD, then the ones that count
// up to 0x8A. Values are big-endian and signed by their length.
void ReadAudioRecords(QmPlayer* p, const uint8_t* d, size_t n) {
    size_t at = 4;
    while (at < n && d[at] != 0xFD) {
        if (at + 1 >= n) return;
        at += 2 + d[at + 1];
    }
    ++at;
    while (at + 1 < n && d[at] != 0x8A) {
        int tag = d[at], len = d[at + 1];
        at += 2;
        if (at + static_cast<size_t>(len) > n) return;
        int64_t v = 0;
        // Only the first eight bytes of a value are taken in, though `at` still moves by the whole
        // length.
        for (int i = 0; i < len && i < 8; ++i) v = (v << 8) | d[at + static_cast<size_t>(i)];
        // Only values of one to three bytes get a sign: the two bytes AC 44 read as 44100, which
        // is at least 32768, so they become 44100 - 65536 = -21436.
        if (len >= 1 && len <= 3 && v >= (int64_t{1} << (8 * len - 1))) v -= int64_t{1} << (8 * len);
        at += static_cast<size_t>(len);
        switch (tag) {
            case 0x81: p->bitsPerSample = static_cast<int>(v); break;
            case 0x82: p->channels = static_cast<int>(v); break;
            case 0x83: p->compression = static_cast<int>(v); break;
            case 0x84: p->rate = static_cast<int>(v); break;
            default: break;
        }
    }
}

// The defaults go in first, so a record that is absent leaves a usable value. A bad channel count
// sets compression to -1, for which QmDecodeAudio yields no bytes; a rate out of range is replaced
// and the audio kept.
void ParseAudioHeader(QmPlayer* p, const uint8_t* d, size_t n) {
    p->bitsPerSample = 16;
    p->channels = 1;
    p->rate = 22050;
    p->compression = 0;
    // A header cut short keeps the records read so far, and they are checked all the same.
    ReadAudioRecords(p, d, n);
    if (p->channels != 1 && p->channels != 2) {
        NVReport::warning("movie: audio header with %d channels; audio is dropped\n", p->channels);
        p->compression = -1;
    }
    if (p->rate < 4000 || p->rate > 48000) {
        NVReport::warning("movie: audio header with rate %d; 22050 is used\n", p->rate);
        p->rate = 22050;
    }
}

// A place in a ring for `n` bytes: after the last one, or at the start when it would pass the end.
size_t RingPlace(size_t* pos, size_t ringBytes, size_t n) {
    // An item is never split over the end: in a ring of 100 with the position at 90, 20 bytes go
    // to 0 and the position becomes 20. The caller must keep `n` below the ring's length, since
    // the start is not checked again.
    if (*pos + n > ringBytes) *pos = 0;
    size_t at = *pos;
    *pos += n;
    return at;
}

// One read-ahead pass of the playing loop.
void ReadAhead(QmPlayer* p) {
    QmMovieParams* m = p->params;
    // Reading pauses while either queue holds more than 21 slots, so one full queue also holds
    // back the other.
    if (p->readEnded || p->audioWaiting > 21 || p->videoWaiting > 21) return;
    int first = QmReadChunk(p);
    if (first == -1) {
        p->readEnded = true;
        return;
    }
    // 99 stands for "no second read"; QmReadChunk never returns it.
    int second = 99;
    // Chunks are taken in pairs, so a picture and its neighbouring audio chunk arrive in the same
    // pass. The second result is remembered because QmReadChunk turns audioTicks on when the last
    // one was an audio chunk.
    if (first == 1 && m->hasAudio) {
        second = QmReadChunk(p);
        if (second == 1) m->hasAudio = false;  // two pictures in a row: no more audio pacing
    } else if (first == 2 && !(m->audioTicks && p->audioWaiting >= 22)) {
        second = QmReadChunk(p);
    }
    if (second != 99) {
        p->lastSecondRead = second;
        if (second == -1) p->readEnded = true;
    }
}

void FreePlayer(QmPlayer* p) {
    QmMovieParams* m = p->params;
    // A file handed in by the caller stays open; only one opened by QmPlayMovie is closed here.
    if (p->file && p->ownsFile) std::fclose(p->file);
    QmReleaseAudio(p);
    QmFreeDisplay(p);
    m->state = QM_FREED;
    m->player = nullptr;
    delete p;
}

// Each pass reads ahead, handles at most one picture, advances the frame number and then waits for
// the audio clock. Without a platform clock the time reads 0, and so does the playing time at the
// end.
void PlayingLoop(QmPlayer* p) {
    QmMovieParams* m = p->params;
    nvplatform::Clock* clock = nvplatform::HasCurrent() ? nvplatform::Current().clock.get() : nullptr;
    auto now = [&] { return clock ? clock->ticks() : 0u; };
    auto sleepMs = [&](uint32_t ms) { QmPauseForAudio(p, ms); };
    QmStartAudioThread(p);
    m->lag = 0;
    uint32_t start = now();
    m->state = QM_STARTING;
    for (;;) {
        int old = m->state.exchange(QM_PLAYING);
        while (old == QM_PAUSED) {
            sleepMs(20);
            old = m->state.load();
            if (old != QM_PAUSED) m->state = QM_PLAYING;
        }
        // A stop leaves before anything more is read, but still goes through the clean-up after
        // the loop.
        if (old == QM_STOP) break;
        ReadAhead(p);
        if (!p->audioStarted && m->hasAudio) QmStartAudio(p);
        bool stop = false;
        if (p->videoWaiting > 0) {
            QmVideoSlot& slot = p->video[p->videoRead % QmPlayer::kSlots];
            if (m->lag > 1) {
                // Behind the audio: keep the palette chain intact, show nothing.
                if (slot.kind == 1 || slot.kind == 2) QmDecodeFrame(p, slot);
            } else {
                QmDecodeFrame(p, slot);
                QmDrawSubtitle(p);
                QmPresentFrame(p);
            }
            // The callback runs for late pictures that were not shown too, and before the slot is
            // cleared. A nonzero result ends the loop after this frame has been counted.
            if ((m->flags & QM_FRAME_CALLBACK) && m->frameCallback && m->frameCallback(m)) stop = true;
            slot = {};
            ++p->videoRead;
            --p->videoWaiting;
            QmSwapSurfaces(p);
        }
        // This counts passes of the loop, so it also advances when no picture was waiting.
        ++m->frameNumber;
        if (stop) break;
        // Only once the file is read to its end: a stretch of skipped chunks must not end it.
        if (p->videoWaiting == 0 && (!m->hasAudio || p->audioWaiting == 0) && p->readEnded) break;
        if (m->hasAudio) {
            // The frame may run up to five ticks short of the audio clock: with the clock at 15,
            // frame 12 waits until it reaches 17. The limit of 102 rounds, about 306 ms of
            // requested sleep, keeps a clock that stands still from hanging the movie.
            for (int round = 0; round < 102 && m->frameNumber > p->audioClock - 5; ++round) {
                sleepMs(0);
                sleepMs(3);
            }
            // With the audio clock at 20 and frame 12 the lag is 3, so the next picture is not
            // shown; a lag of 1 is still tolerated.
            m->lag = std::max(0, (p->audioClock - 5) - m->frameNumber);
        }
    }
    // Time spent waiting for the audio or paused is included.
    m->playingTimeMs = now() - start;
    QmStopAudioThread(p);
    QmReleaseStreamBuffer(p);
    m->state = QM_FINISHED;
}

}  // namespace

// Sorts a tag into its kind, accepting several spellings, some of them byte-reversed. For a known
// tag `videoKind` gets 1 to 4 for a picture and 0 for the rest; an unknown tag leaves it
// untouched, and it may be null.
QmChunkKind QmClassifyTag(const char tag[4], int* videoKind) {
    // One switch on the word: every chunk header is classified, so no compare of each tag in turn.
    int video = 0;
    QmChunkKind kind = QmChunkKind::Video;
    switch (U32(reinterpret_cast<const uint8_t*>(tag))) {
        case TagWord("SCHl"):
        case TagWord("1SNh"):
        case TagWord("lHCS"): kind = QmChunkKind::AudioHeader; break;
        case TagWord("SEAD"): kind = QmChunkKind::AudioHeaderFixed; break;
        case TagWord("SCDl"):
        case TagWord("SNDC"):
        case TagWord("CDNS"):
        case TagWord("1SNd"): kind = QmChunkKind::AudioData; break;
        case TagWord("SCEl"):
        case TagWord("SEND"):
        case TagWord("1SNe"): kind = QmChunkKind::AudioEnd; break;
        case TagWord("SCCl"):
        case TagWord("SCLl"):
        case TagWord("lCCS"):
        case TagWord("lLCS"): kind = QmChunkKind::Skipped; break;
        case TagWord("kVGT"):
        case TagWord("TGVk"): video = 1; break;
        case TagWord("fVGT"):
        case TagWord("TGVf"): video = 2; break;
        case TagWord("pQGT"):
        case TagWord("MQMf"): video = 3; break;
        case TagWord("pIQT"):
        case TagWord("QM2f"): video = 4; break;
        default: return QmChunkKind::Unknown;
    }
    if (videoKind) *videoKind = video;
    return kind;
}

void QmSetSubtitleDrawFunc(QmSubtitleDraw f) { gDraw = f; }
void QmSetSubtitleMeasureFunc(QmSubtitleMeasure f) { gMeasure = f; }
void QmSetSubtitleSection(LanguageSection* section) { gSection = section; }

QmSubtitleDraw QmSubtitleDrawFunc() { return gDraw; }
QmSubtitleMeasure QmSubtitleMeasureFunc() { return gMeasure; }
LanguageSection* QmSubtitleSection() { return gSection; }

// Reads one chunk and returns what it was: 0 for an audio header, 1 for a queued picture, 2 for
// audio, 4 for a skipped chunk, -1 for the end and -2 for a chunk that gave nothing. Callers treat
// only -1 as the end, so reading goes on after a -2. A payload that is refused is skipped, which
// leaves the file at the next header.
int QmReadChunk(QmPlayer* p) {
    QmMovieParams* m = p->params;
    uint8_t header[8];
    size_t got = std::fread(header, 1, 8, p->file);
    if (got == 0) return -1;
    if (got < 8) return -2;
    uint32_t size = U32(header + 4);
    int videoKind = 0;
    QmChunkKind kind = QmClassifyTag(reinterpret_cast<const char*>(header), &videoKind);
    if (kind == QmChunkKind::Unknown) {
        NVReport::warning("movie: unknown chunk '%.4s'\n", reinterpret_cast<const char*>(header));
        return -2;  // the next read starts right behind this header
    }
    if (size < 8) {
        NVReport::warning("movie: chunk '%.4s' with size %u\n", reinterpret_cast<const char*>(header), size);
        return -2;
    }
    size_t payload = size - 8;
    switch (kind) {
        // An audio end tag ends the movie's reading even when more bytes follow it.
        case QmChunkKind::AudioEnd: return -1;
        case QmChunkKind::Skipped: return SkipBytes(p, payload) ? 4 : -2;
        case QmChunkKind::AudioHeaderFixed:
            // This kind of header is not parsed: its tag alone fixes the format.
            p->bitsPerSample = 16;
            p->channels = 2;
            p->rate = 22050;
            p->compression = 10;
            return SkipBytes(p, payload) ? 0 : -2;
        case QmChunkKind::AudioHeader:
            if (payload > QmPlayer::kAudioChunkMax) {
                NVReport::warning("movie: audio header of %zu bytes\n", payload);
                SkipBytes(p, payload);
                return -2;
            }
            if (!ReadInto(p, p->chunk.get(), p->chunkBytes, 0, payload)) return -2;
            ParseAudioHeader(p, p->chunk.get(), payload);
            return 0;
        case QmChunkKind::AudioData: {
            if (payload > QmPlayer::kAudioChunkMax || !m->hasAudio) {
                if (payload > QmPlayer::kAudioChunkMax) NVReport::warning("movie: audio chunk of %zu bytes\n", payload);
                SkipBytes(p, payload);
                return -2;
            }
            if (!ReadInto(p, p->chunk.get(), p->chunkBytes, 0, payload)) return -2;
            if (p->lastSecondRead == 2) m->audioTicks = true;
            // The payload has been read by now, so dropping it needs no skip, unlike the picture
            // case below.
            if (p->audioWaiting >= QmPlayer::kSlots) {
                NVReport::warning("movie: audio slots full; a chunk is dropped\n");
                return 2;
            }
            const uint8_t* out = nullptr;
            uint32_t bytes = QmDecodeAudio(p, p->chunk.get(), payload, &out);
            // Pictures always advance the sequence number; audio chunks do so only while
            // audioTicks is set. A chunk that decodes to nothing still takes a slot, with a length
            // of 0.
            if (m->audioTicks) ++p->sequence;
            p->audio[p->audioWrite % QmPlayer::kSlots] = {out, bytes, p->sequence};
            ++p->audioWrite;
            ++p->audioWaiting;  // raised only once the slot is complete
            return 2;
        }
        case QmChunkKind::Video: {
            // The payload must be shorter than the ring, which is what RingPlace relies on.
            if (payload >= QmPlayer::kVideoRing) {
                NVReport::warning("movie: video chunk of %zu bytes\n", payload);
                SkipBytes(p, payload);
                return -2;
            }
            if (p->videoWaiting >= QmPlayer::kSlots) {
                NVReport::warning("movie: video slots full; a frame is dropped\n");
                SkipBytes(p, payload);
                return -2;
            }
            size_t at = RingPlace(&p->videoPos, QmPlayer::kVideoRing, payload);
            if (!ReadInto(p, p->videoRing.get(), p->videoRingBytes, at, payload)) return -2;
            // The slot points into the ring and holds no copy, so the bytes must stay there until
            // the picture is decoded.
            p->video[p->videoWrite % QmPlayer::kSlots] = {p->videoRing.get() + at, static_cast<uint32_t>(payload), videoKind};
            ++p->videoWrite;
            ++p->videoWaiting;
            ++p->sequence;
            return 1;
        }
        default: return -2;
    }
}

// Works out the decoded size first, because the place in the ring depends on it, and only then
// decodes straight into that place. The output is 16-bit stereo, four bytes a frame, whatever the
// source. Returns 0 for a chunk that is too short, too large or of an unknown compression.
uint32_t QmDecodeAudio(QmPlayer* p, const uint8_t* d, size_t n, const uint8_t** out) {
    size_t bytes = 0;
    const int unit = p->channels == 2 ? 30 : 15;
    switch (p->compression) {
        case 0: {
            if (n < 4) break;
            size_t frames = U32(d);
            // The frame count in the chunk is capped by the samples present: a mono chunk of 1004
            // bytes has 500, so at most 2000 bytes come out.
            size_t have = (n - 4) / (2 * static_cast<size_t>(p->channels));
            bytes = std::min(frames, have) * 4;
            break;
        }
        // Each unit of 15 bytes per channel gives 28 frames, or 112 bytes: a mono chunk of 72
        // bytes holds (72 - 12) / 15 = 4 units and yields 448.
        case 7: bytes = n >= 12 ? (n - 12) / static_cast<size_t>(unit) * 112 : 0; break;
        // Each byte holds two 4-bit codes, and each code becomes one 16-bit sample.
        case 10: bytes = n * 4; break;
        default: bytes = 0; break;
    }
    if (bytes >= QmPlayer::kAudioRing) bytes = 0;
    size_t at = RingPlace(&p->audioPos, QmPlayer::kAudioRing, bytes);
    if (at + bytes > p->audioRingBytes) {
        // The ring holds eight times the file, more than any decoder makes of it.
        NVReport::warning("movie: %zu bytes of audio past its ring\n", bytes);
        at = 0;
        bytes = 0;
    }
    auto* o = reinterpret_cast<int16_t*>(p->audioRing.get() + at);
    *out = p->audioRing.get() + at;
    if (bytes == 0) return 0;
    switch (p->compression) {
        case 0: {
            size_t frames = bytes / 4;
            for (size_t i = 0; i < frames; ++i) {
                const uint8_t* s = d + 4 + i * 2 * static_cast<size_t>(p->channels);
                int16_t l = static_cast<int16_t>(s[0] | (s[1] << 8));
                int16_t r = p->channels == 2 ? static_cast<int16_t>(s[2] | (s[3] << 8)) : l;
                o[2 * i] = l;
                o[2 * i + 1] = r;
            }
            break;
        }
        case 7: {
            // The decoder's starting values are four signed little-endian words at bytes 4 to 11,
            // so each chunk of this kind decodes without the one before it.
            auto s16 = [&](size_t k) { return static_cast<int>(static_cast<int16_t>(d[4 + 2 * k] | (d[5 + 2 * k] << 8))); };
            int ln = s16(0), lo = s16(1), rn = s16(2), ro = s16(3), pos = 0;
            int count = static_cast<int>(bytes / 4);
            if (p->channels == 2) {
                XaDecodeStereo(count, &pos, &ln, &lo, &rn, &ro, d + 12, n - 12, &o);
            } else {
                XaDecodeMono(count, &pos, &ln, &lo, d + 12, n - 12, &o);
            }
            break;
        }
        // Here predictors and steps live in the player and carry over from chunk to chunk, so
        // chunks must be decoded in file order.
        case 10: ImaDecodeStereo(d, o, n, &p->imaPredictors, &p->imaSteps); break;
        default: break;
    }
    return static_cast<uint32_t>(bytes);
}

QmMovieParams* QmPlayMovie(const char* fileName, intptr_t, QmMovieParams* m) {
    if (!m) return nullptr;
    auto* p = new (std::nothrow) QmPlayer;
    if (!p) return nullptr;
    p->params = m;
    m->player = p;
    if (m->flags & QM_CALLER_FILE) {
        p->file = static_cast<FILE*>(m->file);
    } else {
        std::optional<std::string> path;
        if (fileName) path = nvplatform::FindPathIgnoringCase(nvplatform::ToHostPath(fileName));
        p->file = path ? std::fopen(path->c_str(), "rb") : nullptr;
        p->ownsFile = true;
    }
    if (!p->file) {
        m->player = nullptr;
        delete p;
        return nullptr;
    }
    std::setvbuf(p->file, nullptr, _IOFBF, 16384);
    char tag[4] = {};
    size_t got = std::fread(tag, 1, 4, p->file);
    // Steps back by what was read, relative to here, so a caller's file may start in the middle of
    // a larger one.
    std::fseek(p->file, -static_cast<long>(got), SEEK_CUR);
    m->hasAudio = got == 4 && (!std::memcmp(tag, "SCHl", 4) || !std::memcmp(tag, "1SNh", 4) || !std::memcmp(tag, "SEAD", 4));
    m->audioTicks = false;
    m->frameNumber = 0;
    m->framesPresented = 0;
    // The rings are placed in as if they had their whole length, but a short file gets buffers no
    // longer than it can fill: every chunk is read from it, and no decoder makes more than 8 bytes
    // of audio of a byte.
    const size_t left = BytesLeft(p->file);
    p->videoRingBytes = std::min(QmPlayer::kVideoRing, left);
    // Dividing the ring's length instead of multiplying `left` first avoids an overflow when
    // `left` is SIZE_MAX.
    p->audioRingBytes = left < QmPlayer::kAudioRing / 8 ? left * 8 : QmPlayer::kAudioRing;
    p->chunkBytes = std::min(QmPlayer::kAudioChunkMax, left);
    p->videoRing = QmMakeZeroed<uint8_t>(p->videoRingBytes);
    p->audioRing = QmMakeZeroed<uint8_t>(p->audioRingBytes);
    p->chunk = QmMakeZeroed<uint8_t>(p->chunkBytes);
    if (!p->videoRing || !p->audioRing || !p->chunk) {
        NVReport::warning("movie: no memory for its buffers\n");
        if (p->ownsFile) std::fclose(p->file);
        m->player = nullptr;
        delete p;
        return nullptr;
    }
    // Fill ahead; errors do not stop it.
    for (;;) {
        if (m->hasAudio) {
            if (p->audioWaiting >= 21) break;
            int a = QmReadChunk(p);
            int b = a == -1 ? -1 : QmReadChunk(p);
            if (a == -1 || b == -1) {
                p->readEnded = true;
                break;
            }
        } else {
            if (p->videoWaiting >= 20) break;
            if (QmReadChunk(p) == -1) {
                p->readEnded = true;
                break;
            }
        }
    }
    // No picture was queued while filling, so from here on audio chunks advance the sequence
    // number.
    if (p->sequence == 0) m->audioTicks = true;
    QmInitAudio(p);
    QmInitDisplay(p);
    m->state = QM_OPENED;
    if (m->flags & QM_OWN_THREAD) {
        // `started` lives on this stack and the thread refers to it, so this function must not
        // return before the thread has set it. The thread does not touch it again and frees the
        // player itself.
        std::atomic<bool> started{false};
        std::thread([p, &started] {
            started = true;
            PlayingLoop(p);
            FreePlayer(p);
        }).detach();
        while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return m;
    }
    PlayingLoop(p);
    FreePlayer(p);
    return nullptr;
}
