/*
 * Gathers MIDI events in any order, sorts them by tick and writes them as a single-track file,
 * then uses that to generate the numbered songs. MakeSong derives a song wholly from its id, so
 * repeated runs give the same bytes.
 */
#include "MidiWriter.h"

#include "ByteWriter.h"
#include "media/SongTable.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace datagen {

void MidiWriter::tempo(uint32_t tick, uint32_t us) {
    events_.push_back({tick, int(events_.size()), {0xFF, 0x51, 0x03, uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)}});
}

void MidiWriter::program(uint32_t tick, int channel, int program) {
    events_.push_back({tick, int(events_.size()), {uint8_t(0xC0 | (channel & 15)), uint8_t(program & 127)}});
}

void MidiWriter::note(uint32_t tick, uint32_t length, int channel, int key, int velocity) {
    const uint8_t ch = uint8_t(channel & 15), k = uint8_t(key & 127);
    events_.push_back({tick, int(events_.size()), {uint8_t(0x90 | ch), k, uint8_t(velocity & 127)}});
    // A note off as a note on of velocity 0, the common form.
    events_.push_back({tick + length, int(events_.size()) - 1000000, {uint8_t(0x90 | ch), k, 0}});
}

std::vector<uint8_t> MidiWriter::bytes() const {
    std::vector<Ev> ev = events_;
    // Note offs before note ons of the same tick, so a repeated key sounds again.
    std::stable_sort(ev.begin(), ev.end(), [](const Ev& a, const Ev& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    ByteWriter track;
    uint32_t last = 0;
    // Variable-length number: seven bits a byte, high group first, the top bit set on all but the
    // last. The groups are collected low first and written backwards, so 200 becomes 0x81 0x48.
    auto delta = [&](uint32_t d) {
        uint8_t buf[5];
        int n = 0;
        buf[n++] = uint8_t(d & 0x7F);
        while (d >>= 7) buf[n++] = uint8_t(0x80 | (d & 0x7F));
        while (n) track.u8(buf[--n]);
    };
    for (const Ev& e : ev) {
        delta(e.tick - last);
        last = e.tick;
        track.bytes(e.data);
    }
    // The end-of-track event needs its own delta time and must come last.
    delta(0);
    track.bytes(std::vector<uint8_t>{0xFF, 0x2F, 0x00});
    ByteWriter f;
    f.text("MThd", 4);
    f.u32be(6);
    f.u16be(0);
    f.u16be(1);
    f.u16be(division_);
    f.text("MTrk", 4);
    f.u32be(uint32_t(track.size()));
    f.bytes(track.data());
    return f.data();
}

std::vector<uint8_t> MakeSong(int id) {
    static const int kScale[] = {0, 2, 4, 7, 9, 12, 14, 16}; // a pentatonic scale over two octaves
    static const int kPrograms[] = {0, 24, 40, 73, 46, 11, 19, 56, 68, 32};
    MidiWriter m(96);
    m.tempo(0, 400000 + uint32_t(id % 7) * 40000);
    m.program(0, 0, kPrograms[id % 10]);
    m.program(0, 1, 32);
    const int root = 55 + id % 12;
    uint32_t seed = 0x9E3779B9u * uint32_t(id + 1);
    for (int i = 0; i < 24; ++i) {
        // Unsigned overflow wraps by definition, so the melody is the same on any platform; the
        // step is picked from the top bits.
        seed = seed * 1664525u + 1013904223u;
        const int step = kScale[(seed >> 24) % 8];
        m.note(uint32_t(i) * 48, 44, 0, root + step, 100);
        // One bass note per four melody notes, two octaves down, alternating between the root and
        // the fifth above it. Its 188 ticks stop 4 short of the next one at 192.
        if (i % 4 == 0) m.note(uint32_t(i) * 48, 188, 1, root - 24 + (i / 4 % 2) * 7, 80);
    }
    return m.bytes();
}

bool WriteMusicFiles(const std::string& dir) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(dir) / "music";
    std::filesystem::create_directories(folder, ec);
    // A folder that already exists is no error here, so the songs can be written again over old
    // ones.
    bool ok = !ec;
    for (int id = 0; id < kSongCount; ++id) {
        const std::vector<uint8_t> b = MakeSong(id);
        std::ofstream out(folder / kSongNames[id], std::ios::binary);
        out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        ok = ok && bool(out);
    }
    return ok;
}

} // namespace datagen
