#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nvplatform {

// One channel message of a song at its time from the start.
struct MidiEvent {
    uint64_t timeUs;
    uint8_t status, data1, data2;
};

// A standard MIDI file read into one time-ordered list of channel messages (formats 0, 1 and 2;
// tempo changes applied; system exclusive and other meta events dropped).
struct MidiSong {
    std::vector<MidiEvent> events;
    uint64_t lengthUs = 0; // the end of the last track
};

// Whether the bytes start as a standard MIDI file: the "MThd" header of six or more bytes with a
// known format, at least one track and a usable time division, followed by as many chunks as it
// counts tracks, each chunk's length within the file. `why` tells what is wrong.
bool CheckMidiHeader(const uint8_t* data, size_t size, std::string* why);

// Checks the file as above and reads every track, checking each event against its track. A
// song of more than kMaxMidiEvents messages is refused.
constexpr size_t kMaxMidiEvents = 1u << 20;
bool ParseMidiFile(const uint8_t* data, size_t size, MidiSong& out, std::string* why);

} // namespace nvplatform
