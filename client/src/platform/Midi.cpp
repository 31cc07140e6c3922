/*
 * Plays one parsed MIDI song by counting the frames it renders and sending each event to the
 * synthesizer when its time comes. The song is loaded, opened and then played by the caller, while
 * render() runs on the audio thread and reads the same song, position and notice target. Sound
 * itself comes from the derived class through send(), reset() and synthesize().
 */
#include "platform/Midi.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace nvplatform {

Midi::Midi(Audio* output) : output_(output) {}

// A derived class must detach in its own destructor, as its overrides are gone by now; this second
// call then does nothing.
Midi::~Midi() { detach(); }

void Midi::attach() {
    if (!attached_ && hasOutput()) output_->addSource(this);
    attached_ = true;
}

void Midi::detach() {
    if (attached_ && output_) output_->removeSource(this);
    attached_ = false;
}

bool Midi::load(const std::string& path, MidiSong& out, std::string* why) {
    std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (!f) {
        if (why) *why = "the file does not open";
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t buf[16384];
    size_t n = 0;
    // The loop can read one block past this limit, which tells a larger file from one of exactly
    // 16 MB.
    constexpr size_t kMaxFile = 16u << 20;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && bytes.size() <= kMaxFile) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    if (bytes.size() > kMaxFile) {
        if (why) *why = "the file is too large";
        return false;
    }
    return ParseMidiFile(bytes.data(), bytes.size(), out, why);
}

bool Midi::open(MidiSong&& song, const std::string& path, std::string* why) {
    close();
    if (!hasOutput()) {
        if (why) *why = "no audio output";
        return false;
    }
    song_ = std::move(song);
    path_ = path;
    open_ = true;
    return true;
}

bool Midi::open(const std::string& path, std::string* why) {
    if (!hasOutput()) {
        close();
        if (why) *why = "no audio output";
        return false;
    }
    MidiSong song;
    if (!load(path, song, why)) {
        // A failed load also drops the song that was open before.
        close();
        return false;
    }
    return open(std::move(song), path, why);
}

bool Midi::play(Events* events, uint32_t code) {
    if (!open_) return false;
    reset();
    next_ = 0;
    frames_ = 0;
    notify_ = events;
    code_ = code;
    playing_ = true;
    return true;
}

void Midi::close() {
    playing_ = false;
    open_ = false;
    notify_ = nullptr;
    song_ = MidiSong{};
    path_.clear();
    reset();
}

void Midi::render(float* mix, int frames) {
    const uint32_t v = volume_.load();
    const float gl = float(v & 0xFFFF) / 65535.0f, gr = float(v >> 16) / 65535.0f;
    constexpr int kBlock = 64; // events land within 1.5 ms of their time
    for (int done = 0; done < frames;) {
        const int n = std::min(kBlock, frames - done);
        if (playing_.load()) {
            // Computed from the total frame count, so rounding does not build up from block to
            // block.
            const uint64_t nowUs = frames_ * 1000000 / Audio::kOutputRate;
            const std::vector<MidiEvent>& ev = song_.events;
            while (next_ < ev.size() && ev[next_].timeUs <= nowUs) {
                send(ev[next_].status, ev[next_].data1, ev[next_].data2);
                ++next_;
            }
            // Both conditions are needed: a silent tail after the last event still belongs to the
            // song.
            if (next_ >= ev.size() && nowUs >= song_.lengthUs) {
                // Cleared before the notice goes out, so whoever receives it no longer sees the
                // song as playing.
                playing_ = false;
                if (notify_) notify_->postNotice(code_);
            }
            frames_ += uint64_t(n);
        }
        // Runs without a playing song too, so notes still sounding can fade out. The mix holds two
        // floats per frame.
        synthesize(mix + 2 * done, n, gl, gr);
        done += n;
    }
}

} // namespace nvplatform
