/*
 * Checks a standard MIDI file and flattens its tracks into one list of channel messages with times
 * in microseconds. The header step finds the tracks in the caller's buffer, the track step turns
 * each into records with absolute ticks, and the parser sorts these together and walks them once,
 * converting ticks to time as the tempo changes. Every track starts at tick 0, whatever the
 * format. The first problem found ends the parse with false and a reason, and the song then stays
 * empty.
 */
#include "platform/MidiFile.h"

#include <algorithm>
#include <cstring>

namespace nvplatform {
namespace {

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

bool fail(std::string* why, const char* text) {
    if (why) *why = text;
    return false;
}

struct Header {
    int format = 0, tracks = 0;
    int ticksPerQuarter = 0; // 0 for SMPTE time
    double usPerTick = 0;    // SMPTE time only
    // Points into the caller's bytes without copying them, so the buffer must outlive the header.
    std::vector<std::pair<const uint8_t*, uint32_t>> trackData;
};

bool readHeader(const uint8_t* data, size_t size, Header& h, std::string* why) {
    if (!data || size < 14 || std::memcmp(data, "MThd", 4) != 0) return fail(why, "no MThd header");
    const uint32_t len = be32(data + 4);
    if (len < 6 || len > size - 8) return fail(why, "bad header length");
    h.format = be16(data + 8);
    h.tracks = be16(data + 10);
    const uint16_t division = be16(data + 12);
    if (h.format > 2) return fail(why, "unknown format");
    if (h.tracks == 0) return fail(why, "no tracks");
    if (division & 0x8000) {
        // The high byte is a negative frame rate: 0xE7 is -25, so 25 frames per second; with 40
        // ticks per frame a tick lasts 1000 microseconds.
        const int fps = -int(int8_t(division >> 8));
        const int perFrame = division & 0xFF;
        if ((fps != 24 && fps != 25 && fps != 29 && fps != 30) || perFrame == 0) return fail(why, "bad time division");
        h.usPerTick = 1e6 / (fps == 29 ? 29.97 : double(fps)) / perFrame;
    } else {
        if (division == 0) return fail(why, "bad time division");
        h.ticksPerQuarter = division;
    }
    size_t at = 8 + len;
    // Counts the tracks found, not the chunks passed, so a skipped chunk does not use up a track.
    while (int(h.trackData.size()) < h.tracks) {
        // The checks here keep the position within size, so this subtraction cannot wrap around.
        if (size - at < 8) return fail(why, "a track is missing");
        const uint32_t clen = be32(data + at + 4);
        if (clen > size - at - 8) return fail(why, "a track runs past the end of the file");
        // Chunks of unknown types are skipped, as the file format allows.
        if (std::memcmp(data + at, "MTrk", 4) == 0) h.trackData.emplace_back(data + at + 8, clen);
        at += 8 + size_t(clen);
    }
    return true;
}

// Tempo changes and channel messages share this record so that one sort can order both. Status
// 0xFF cannot clash with a channel message, whose status is at most 0xEF.
struct Raw {
    uint64_t tick;
    uint32_t order;
    uint8_t status, d1, d2; // status 0xFF: a tempo change (d1..: index into tempos)
    // Microseconds per quarter note, stored here directly; 0 in a channel message.
    uint32_t tempo;
};

// Reads seven bits per byte, high part first, until a byte has its top bit clear: 0x81 0x48 gives
// 1 * 128 + 72 = 200. A fourth byte that still asks for more is an error.
bool readVarLen(const uint8_t* p, uint32_t n, uint32_t& at, uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (at >= n) return false;
        const uint8_t b = p[at++];
        value = value << 7 | (b & 0x7F);
        if (!(b & 0x80)) return true;
    }
    return false;
}

bool readTrack(const uint8_t* p, uint32_t n, std::vector<Raw>& raw, uint64_t& endTick, std::string* why) {
    // With at most 2^36 ticks and under 2^24 microseconds per tick, the total stays below 2^60 and
    // fits the 64-bit times.
    constexpr uint64_t kMaxTick = uint64_t(1) << 36;
    uint32_t at = 0;
    uint64_t tick = 0;
    uint8_t running = 0;
    while (at < n) {
        uint32_t delta = 0;
        if (!readVarLen(p, n, at, delta)) return fail(why, "bad event time");
        tick += delta;
        if (tick > kMaxTick) return fail(why, "song too long");
        if (at >= n) return fail(why, "event missing");
        // Only a status byte is consumed here; a data byte stays in place as the first byte of a
        // message that reuses the last status.
        uint8_t status = p[at];
        if (status & 0x80) {
            ++at;
        } else {
            if (!running) return fail(why, "running status without a status");
            status = running;
        }
        if (status == 0xFF) {
            if (at >= n) return fail(why, "meta event cut short");
            const uint8_t type = p[at++];
            uint32_t len = 0;
            if (!readVarLen(p, n, at, len) || len > n - at) return fail(why, "meta event runs past its track");
            if (type == 0x51 && len == 3) {
                const uint32_t tempo = uint32_t(p[at]) << 16 | uint32_t(p[at + 1]) << 8 | p[at + 2];
                if (tempo) raw.push_back({tick, uint32_t(raw.size()), 0xFF, 0, 0, tempo});
            }
            at += len;
            // End of track: bytes after this event are not read.
            if (type == 0x2F) break;
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            uint32_t len = 0;
            if (!readVarLen(p, n, at, len) || len > n - at) return fail(why, "system exclusive runs past its track");
            at += len;
            // A system exclusive event cancels running status, while a meta event above leaves it
            // in force.
            running = 0;
            continue;
        }
        if (status > 0xF0) return fail(why, "unknown status");
        running = status;
        // Program change (0xC0) and channel pressure (0xD0) carry one data byte, other channel
        // messages two.
        const int count = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
        if (n - at < uint32_t(count)) return fail(why, "channel message cut short");
        const uint8_t d1 = p[at], d2 = count == 2 ? p[at + 1] : 0;
        if ((d1 | d2) & 0x80) return fail(why, "bad data byte");
        at += uint32_t(count);
        if (raw.size() >= kMaxMidiEvents) return fail(why, "too many events");
        raw.push_back({tick, uint32_t(raw.size()), status, d1, d2, 0});
    }
    endTick = std::max(endTick, tick);
    return true;
}

} // namespace

bool CheckMidiHeader(const uint8_t* data, size_t size, std::string* why) {
    Header h;
    return readHeader(data, size, h, why);
}

bool ParseMidiFile(const uint8_t* data, size_t size, MidiSong& out, std::string* why) {
    out = MidiSong{};
    Header h;
    if (!readHeader(data, size, h, why)) return false;
    std::vector<Raw> raw;
    uint64_t endTick = 0;
    for (auto& [p, n] : h.trackData)
        if (!readTrack(p, n, raw, endTick, why)) return false;
    // Tempo changes go before the notes of their tick; otherwise the order of the file stays.
    std::stable_sort(raw.begin(), raw.end(), [](const Raw& a, const Raw& b) {
        if (a.tick != b.tick) return a.tick < b.tick;
        // True compares greater than false, which puts the tempo change first.
        return (a.status == 0xFF) > (b.status == 0xFF);
    });
    uint32_t tempo = 500000; // microseconds per quarter note until the first change
    uint64_t lastTick = 0;
    double us = 0;
    auto advance = [&](uint64_t tick) {
        // At 480 ticks per quarter and the starting tempo, a tick lasts about 1041.67
        // microseconds, so 480 ticks add 500000.
        const double perTick = h.ticksPerQuarter ? double(tempo) / h.ticksPerQuarter : h.usPerTick;
        us += double(tick - lastTick) * perTick;
        lastTick = tick;
    };
    out.events.reserve(raw.size());
    for (const Raw& r : raw) {
        advance(r.tick);
        if (r.status == 0xFF) {
            // SMPTE ticks have a fixed length, so tempo changes do not affect them.
            if (h.ticksPerQuarter) tempo = r.tempo;
            continue;
        }
        // The fraction is cut off in the stored time only; the running sum keeps it, so errors do
        // not pile up.
        out.events.push_back({uint64_t(us), r.status, r.d1, r.d2});
    }
    // Extends the length to the latest track end, which may lie after the last message.
    advance(std::max(endTick, lastTick));
    out.lengthUs = uint64_t(us);
    return true;
}

} // namespace nvplatform
