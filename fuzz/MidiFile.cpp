// A song file from any bytes: the header check and the reader refuse what is broken without
// reading past the input, and what they accept is a time-ordered list within its length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/MidiFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string why;
    const bool header = nvplatform::CheckMidiHeader(data, size, &why);
    nvplatform::MidiSong song;
    const bool read = nvplatform::ParseMidiFile(data, size, song, &why);
    if (read && !header) std::abort();
    if (!read && why.empty()) std::abort();
    if (song.events.size() > nvplatform::kMaxMidiEvents) std::abort();
    for (size_t i = 0; i < song.events.size(); ++i) {
        const nvplatform::MidiEvent& e = song.events[i];
        if (e.status < 0x80 || e.status >= 0xF0 || (e.data1 | e.data2) & 0x80) std::abort();
        if (i && song.events[i - 1].timeUs > e.timeUs) std::abort();
        if (e.timeUs > song.lengthUs) std::abort();
    }
    return 0;
}
