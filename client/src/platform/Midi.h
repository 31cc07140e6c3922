#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/Audio.h"
#include "platform/Events.h"
#include "platform/MidiFile.h"

namespace nvplatform {

// Music: one standard MIDI file at a time, sequenced on the audio thread and synthesized into
// the output's mix. open(), play() and close() change what the audio thread reads: call them
// with the output's shared lock held. The volume may be set at any time.
class Midi : public AudioSource {
public:
    // Full volume in both channels (low 16 bits left, high 16 bits right).
    static constexpr uint32_t kFullVolume = 0xFFFFFFFFu;

    explicit Midi(Audio* output);
    ~Midi() override;
    // Joins and leaves the output's mix; made whole objects call these (leaving waits for a mix
    // under way).
    void attach();
    void detach();

    // Whether there is somewhere to play (an open output).
    bool hasOutput() const { return output_ && output_->isOpen(); }
    // Whether notes are heard (a synthesizer with its sounds); without one a song still plays
    // silently, to its end.
    virtual bool hasSynth() const = 0;
    // Why there is no synthesizer, when there is none.
    virtual std::string synthError() const { return {}; }

    // Reads and checks a song file; touches nothing the audio thread reads, so it needs no lock.
    // False (with the reason) when the file is missing, too large or not a standard MIDI file.
    static bool load(const std::string& path, MidiSong& out, std::string* why);
    // Makes a loaded song the open one, replacing the open song (under the shared lock). False
    // when there is no output.
    bool open(MidiSong&& song, const std::string& path, std::string* why);
    // load() and open() in one, for callers that may read the file under the lock.
    bool open(const std::string& path, std::string* why);
    // Plays the open song from its start; at its end the audio thread posts a User event with
    // `code` into `events` (when given).
    bool play(Events* events, uint32_t code);
    void close();
    bool isOpen() const { return open_; }
    const std::string& songPath() const { return path_; }
    bool isPlaying() const { return playing_.load(); }

    void setVolume(uint32_t value) { volume_.store(value); }
    uint32_t volume() const { return volume_.load(); }

    void render(float* mix, int frames) override;

protected:
    // A channel message to the synthesizer.
    virtual void send(uint8_t status, uint8_t data1, uint8_t data2) = 0;
    // Every note off, controllers back to their defaults.
    virtual void reset() = 0;
    // Adds the synthesizer's next frames, scaled per side.
    virtual void synthesize(float* mix, int frames, float gainLeft, float gainRight) = 0;

private:
    Audio* output_;
    bool attached_ = false;
    MidiSong song_;
    std::string path_;
    bool open_ = false;
    std::atomic<bool> playing_{false};
    size_t next_ = 0;
    uint64_t frames_ = 0;
    Events* notify_ = nullptr;
    uint32_t code_ = 0;
    std::atomic<uint32_t> volume_{kFullVolume};
};

// The music output of the platform in use: made on first use for its audio output, with
// FluidSynth and the soundfont of the "SoundFont" setting (Debian's small General MIDI soundfont
// by default), or silent when either is missing.
Midi& OpenMidi();
// 6 MB, loaded in a few milliseconds and holding about 16 MB; the 140 MB FluidR3_GM.sf2 in the
// same folder sounds fuller but takes a few hundred milliseconds of the start and 150 MB.
constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// The silent synthesizer: songs keep their timing and end notice, nothing is heard.
class SilentMidi : public Midi {
public:
    SilentMidi(Audio* output, std::string why) : Midi(output), why_(std::move(why)) {}
    bool hasSynth() const override { return false; }
    std::string synthError() const override { return why_; }
    ~SilentMidi() override { detach(); }

protected:
    void send(uint8_t, uint8_t, uint8_t) override {}
    void reset() override {}
    void synthesize(float*, int, float, float) override {}

private:
    std::string why_;
};

} // namespace nvplatform
