// Standard MIDI files: the generated songs read with their timing, tempo changes move later
// events, broken files are refused with a reason, and a song posts its end into the queue.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/Midi.h"
#include "platform/MidiFile.h"
#include "platform/null/NullAudio.h"
#include "platform/null/NullBackend.h"
#include "tools/datagen/lib/MidiWriter.h"

namespace {
using namespace nvplatform;

TEST(MidiFile, GeneratedSongReadsWithItsTiming) {
    const std::vector<uint8_t> b = datagen::MakeSong(8);
    std::string why;
    ASSERT_TRUE(CheckMidiHeader(b.data(), b.size(), &why)) << why;
    MidiSong song;
    ASSERT_TRUE(ParseMidiFile(b.data(), b.size(), song, &why)) << why;
    // 24 melody notes, 6 bass notes, each on and off, and two program changes.
    EXPECT_EQ(song.events.size(), 24u * 2 + 6u * 2 + 2u);
    // Tempo 440000 us a quarter of 96 ticks; the last notes end at tick 23 x 48 + 44 = 1148.
    EXPECT_EQ(song.lengthUs, 1148ull * 440000 / 96);
    EXPECT_EQ(song.events.front().timeUs, 0u);
    // Equal times are allowed, since events on the same tick share one.
    for (size_t i = 1; i < song.events.size(); ++i) EXPECT_LE(song.events[i - 1].timeUs, song.events[i].timeUs);
    // Distinct melodies: two songs differ.
    EXPECT_NE(datagen::MakeSong(8), datagen::MakeSong(9));
}

TEST(MidiFile, TempoChangeAppliesFromItsTick) {
    datagen::MidiWriter m(96);
    m.tempo(0, 500000);
    m.note(0, 10, 0, 60, 100);
    m.tempo(96, 250000);
    m.note(192, 10, 0, 62, 100);
    const auto b = m.bytes();
    MidiSong song;
    std::string why;
    ASSERT_TRUE(ParseMidiFile(b.data(), b.size(), song, &why)) << why;
    // Two notes, each on and off; the tempo changes only shape the times and are not events of the
    // song.
    ASSERT_EQ(song.events.size(), 4u);
    // 96 ticks at 500000 us a quarter, then 96 at 250000.
    EXPECT_EQ(song.events[2].timeUs, 750000u);
    // Confirms that index 2 is the second note's start, after the first note's on and off.
    EXPECT_EQ(song.events[2].data1, 62);
    // The song ends with the last note off, 10 ticks later at the new tempo: 2500000 / 96 is cut
    // to 26041, which makes 776041.
    EXPECT_EQ(song.lengthUs, 750000u + 10 * 250000 / 96);
}

// Joins a header and one track chunk whose big-endian length is taken from the track. An empty
// track still gets a chunk of length 0 behind a full 14 byte header; an empty header with a track
// gives the bare chunk.
std::vector<uint8_t> File(std::vector<uint8_t> header, std::vector<uint8_t> track) {
    std::vector<uint8_t> f = header;
    if (!track.empty() || header.size() == 14) {
        const uint32_t n = uint32_t(track.size());
        f.insert(f.end(), {'M', 'T', 'r', 'k', uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
        f.insert(f.end(), track.begin(), track.end());
    }
    return f;
}
// The chunk length is in bytes 4 to 7, the format in 8 and 9, the number of tracks in 10 and 11
// and the division in 12 and 13, high byte first. The cases below change the low bytes 7, 9, 11
// and 13.
const std::vector<uint8_t> kHeader = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96};

TEST(MidiFile, BrokenFilesAreRefused) {
    auto header = [](int byte, uint8_t value) {
        std::vector<uint8_t> h = kHeader;
        h[size_t(byte)] = value;
        return h;
    };
    std::vector<uint8_t> longTrack = File(kHeader, {0x00, 0x90, 60, 100});
    // 14 header bytes, 4 of chunk name and 4 of length put the lowest length byte at index 21. It
    // now claims 64 bytes where 4 follow.
    longTrack[21] = 0x40; // the track's length byte claims more than is there
    struct Row {
        const char* what;
        std::vector<uint8_t> bytes;
        // False where the header or the chunk layout is already wrong, true where the fault lies
        // among the track's events, which only the full parse notices. The parse has to refuse
        // both kinds.
        bool headerOk;
    } rows[] = {
        {"empty", {}, false},
        {"short header", {'M', 'T', 'h', 'd', 0, 0, 0, 6}, false},
        {"wrong magic", File(header(0, 'X'), {0x00, 0xFF, 0x2F, 0x00}), false},
        {"header length 5", File(header(7, 5), {0x00, 0xFF, 0x2F, 0x00}), false},
        {"format 3", File(header(9, 3), {0x00, 0xFF, 0x2F, 0x00}), false},
        {"no tracks", File(header(11, 0), {0x00, 0xFF, 0x2F, 0x00}), false},
        {"division 0", File(header(13, 0), {0x00, 0xFF, 0x2F, 0x00}), false},
        {"track past the end", longTrack, false},
        {"track missing", kHeader, false},
        {"time of five bytes", File(kHeader, {0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 100}), true},
        {"running status first", File(kHeader, {0x00, 60, 100}), true},
        {"data byte with its top bit", File(kHeader, {0x00, 0x90, 0xC0, 100}), true},
        {"message cut short", File(kHeader, {0x00, 0x90, 60}), true},
        {"meta past its track", File(kHeader, {0x00, 0xFF, 0x01, 0x10, 'a'}), true},
        {"sysex past its track", File(kHeader, {0x00, 0xF0, 0x10, 0x01}), true},
        {"unknown status", File(kHeader, {0x00, 0xF4}), true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::string why;
        EXPECT_EQ(CheckMidiHeader(r.bytes.data(), r.bytes.size(), &why), r.headerOk);
        MidiSong song;
        // The header check may have left a reason here, which would hide a parse that fails
        // without giving one.
        why.clear();
        EXPECT_FALSE(ParseMidiFile(r.bytes.data(), r.bytes.size(), song, &why));
        EXPECT_FALSE(why.empty());
    }
    // Unknown chunks before the track are skipped.
    std::vector<uint8_t> withJunk = kHeader;
    withJunk.insert(withJunk.end(), {'X', 'Y', 'Z', 'W', 0, 0, 0, 2, 1, 2});
    // With an empty header this is only the track chunk. Its second event has no status byte, so
    // it repeats 0x90, and a note on with velocity 0 counts as a note off.
    const auto track = File({}, {0x00, 0x90, 60, 100, 0x10, 60, 0, 0x00, 0xFF, 0x2F, 0x00});
    withJunk.insert(withJunk.end(), track.begin(), track.end());
    MidiSong song;
    ASSERT_TRUE(ParseMidiFile(withJunk.data(), withJunk.size(), song, nullptr));
    EXPECT_EQ(song.events.size(), 2u); // running status carried the note off
}

TEST(Midi, SongPostsItsEndIntoTheQueueOnce) {
    const auto dir = std::filesystem::temp_directory_path() / ("nv-midi-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = (dir / "song.mid").string();
    {
        const auto b = datagen::MakeSong(3);
        // The temporary stream closes at the end of the statement, so the song is completely
        // written before it is opened.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    ManualClock clock(0);
    NullAudio audio(clock);
    NullEvents events;
    SilentMidi midi(&audio, "test");
    midi.attach();
    std::string why;
    // A failed open must give a reason and leave the player fit for the next open.
    EXPECT_FALSE(midi.open((dir / "missing.mid").string(), &why));
    EXPECT_FALSE(why.empty());
    ASSERT_TRUE(midi.open(path, &why)) << why;
    ASSERT_TRUE(midi.play(&events, 0x3B9));
    // Song 3: tempo 520000 us a quarter, 1148 ticks of 96: 6.218 s.
    Event e;
    int notices = 0;
    // 62 steps of 100 ms reach 6200 ms, just short of the end at 6218 ms, so no notice may have
    // come yet. Time moves only through the manual clock, and the song only gets on when the audio
    // is updated after it.
    for (int ms = 0; ms < 6200; ms += 100) {
        clock.advance(100);
        audio.update();
        while (events.poll(e)) ++notices;
    }
    EXPECT_TRUE(midi.isPlaying());
    EXPECT_EQ(notices, 0);
    // The first step, to 6300 ms, passes the end. The other 19 are there to catch a notice posted
    // again.
    for (int i = 0; i < 20; ++i) {
        clock.advance(100);
        audio.update();
        while (events.poll(e)) {
            EXPECT_EQ(e.type, EventType::User);
            // The code handed to play comes back in the event, which is how a receiver can tell
            // this notice from others.
            EXPECT_EQ(e.code, 0x3B9u);
            ++notices;
        }
    }
    EXPECT_FALSE(midi.isPlaying());
    EXPECT_TRUE(midi.isOpen()); // an ended song stays open
    EXPECT_EQ(notices, 1);
    midi.close();
    EXPECT_FALSE(midi.isOpen());
    std::filesystem::remove_all(dir);
}
} // namespace
