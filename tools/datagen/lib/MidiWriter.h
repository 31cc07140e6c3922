#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

// A standard MIDI file of format 0 (one track): notes, program changes and a tempo, in ticks of
// a quarter note's division.
class MidiWriter {
public:
    explicit MidiWriter(uint16_t ticksPerQuarter = 96) : division_(ticksPerQuarter) {}
    void tempo(uint32_t tick, uint32_t usPerQuarter);
    void program(uint32_t tick, int channel, int program);
    void note(uint32_t tick, uint32_t length, int channel, int key, int velocity);
    std::vector<uint8_t> bytes() const;

private:
    struct Ev {
        uint32_t tick;
        int order;
        std::vector<uint8_t> data;
    };
    uint16_t division_;
    std::vector<Ev> events_;
};

// Song `id` of the table: a short melody over a bass line, distinct per id (its own scale
// steps, tempo and instrument), sounding from its first tick.
std::vector<uint8_t> MakeSong(int id);

// The 49 songs of the table under DIR/music/.
bool WriteMusicFiles(const std::string& dir);

} // namespace datagen
