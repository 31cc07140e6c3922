/*
 * Chooses, starts, fades and stops background songs on one synthesizer. CMusicManager must run
 * first, as it fetches the synthesizer and resets the shared static state. PlaySong applies the
 * refusal and timing rules and passes a file name to OpenSong, which either opens it or, if a song
 * is sounding, parks the name in waitingSong. Update, called regularly, lowers the volume step by
 * step and then opens the parked song; it also switches between war and peace music. The device is
 * opened and closed under the busy lock.
 */
#include "media/MusicManager.h"

#include "core/CApp.h"
#include "core/Globals.h"
#include "core/MainWindow.h"
#include "core/NVReport.h"
#include "media/AudioOutput.h"
#include "media/SongTable.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "world/CMobile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {
nvplatform::Midi* gMidi = nullptr; // set at start-up; none: no song opens

uint32_t now() { return nvplatform::HasCurrent() ? nvplatform::Current().clock->ticks() : 0; }
int nextRandom() { return std::rand() & 0x7FFF; }

// A volume of 0-255 in both channels' 16-bit halves.
void setMidiVolume(int v) {
    if (!gMidi) return;
    // For example, 128 becomes 0x8000 in each half, or 0x80008000 together. The clamp also catches
    // a volume minus fade that falls below zero.
    const uint32_t half = uint32_t(std::clamp(v, 0, 255)) * 256;
    gMidi->setVolume(half | half << 16);
}

// Takes no lock itself; callers hold the busy lock around it.
void closeDevice() {
    if (gMidi) gMidi->close();
    MusicManager::deviceOpen = false;
}

bool fileOpens(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}
} // namespace

bool MusicManager::IsPlaying() { return deviceOpen && gMidi && gMidi->isPlaying(); }

void MusicManager::CMusicManager() {
    NVReport::message("MusicManager::CMusicManager(): begin.\n");
    volume = std::clamp(CApp::musicVol, 0, 255);
    enabled = CApp::music ? 1 : 0;
    deviceOpen = false;
    lastSong = 0;
    lastChange = 0;
    fade = 0;
    fadePending = false;
    waitingSong[0] = 0;
    nextSong = 0;
    countdown = 0;
    volumeApplied = false;
    std::srand(now());
    gMidi = MediaMidi();
    // Kept so that shutdown can put the synthesizer's volume back.
    keptVolume = gMidi ? gMidi->volume() : 0xFFFFFFFFu;
}

void MusicManager::shutdown() {
    if (deviceOpen) {
        AcquireBusyLock();
        closeDevice();
        ReleaseBusyLock();
    }
    if (gMidi) gMidi->setVolume(keptVolume);
    gMidi = nullptr;
}

int MusicManager::PlaySong(int song, int closeOpenSong, int force) {
    requestedSong = song;
    if (shutdownSequenceStarted) {
        NVReport::error("MusicManager::PlaySong: 'shutdownSequenceStarted'. program would probably crash if we did "
                        "not 'return FALSE'!");
        return 0;
    }
    // The unsigned difference stays right when the tick counter wraps. A song held back here still
    // returns 1, so the caller cannot tell it from one that started.
    if (IsPlaying() && !force && now() - lastChange < 10000) return 1;
    const uint16_t id = uint16_t(song);
    if (id >= kSongCount) {
        static std::set<uint16_t> reported; // a server repeating a bad id fills no log
        // After 64 different ids nothing more is logged or stored, which bounds the set.
        if (reported.size() < 64 && reported.insert(id).second)
            NVReport::error("MusicManager::PlaySong: song %u is not in the song table.\n", unsigned(id));
        return 0;
    }
    if (!enabled || id == lastSong) return 1;
    // OpenSong takes the busy lock for the change of song itself.
    const int r = OpenSong(kSongNames[id], closeOpenSong);
    if (!r) return 0;
    // The configured volume reaches the synthesizer with the first accepted song, not at start-up.
    if (!volumeApplied) {
        volumeApplied = true;
        volume = std::clamp(CApp::musicVol, 0, 255);
        setMidiVolume(volume - fade);
    }
    // Also reached when the song was only parked behind a fade, so the ten seconds count from the
    // request.
    lastSong = id;
    lastChange = now();
    return r;
}

int MusicManager::OpenSong(const char* fileName, int closeOpenSong) {
    if (!enabled) return 1;
    if (IsPlaying() || fadePending) {
        fadePending = true;
        // A later request replaces the parked name, so only the newest one plays after the fade.
        std::snprintf(waitingSong, sizeof waitingSong, "%s", fileName);
        return 1;
    }
    // A song that has ended but is still open blocks the new one unless the caller agreed to close
    // it.
    if (deviceOpen && !closeOpenSong) return 0;
    if (!gMidi) return 0;
    char path[260];
    GetSongPath(fileName, path);
    // The file is read and checked before the busy lock is taken: the audio thread shares that
    // lock and must never wait for a disk.
    nvplatform::MidiSong song;
    std::string why;
    bool ok = nvplatform::Midi::load(path, song, &why);
    AcquireBusyLock();
    if (deviceOpen) closeDevice();
    ok = ok && gMidi->open(std::move(song), path, &why);
    deviceOpen = ok;
    const bool playing = ok && gMidi->play(nvplatform::Current().events.get(), MM_MCINOTIFY);
    // A song that opened but did not start is closed again, so deviceOpen does not stay set for
    // it.
    if (ok && !playing) closeDevice();
    ReleaseBusyLock();
    if (!ok) {
        static std::set<std::string> reported; // one line per song, however often it is asked for
        if (reported.size() < 64 && reported.insert(fileName).second)
            NVReport::error("MusicManager::OpenSong: '%s' does not play (%s).\n", fileName, why.c_str());
    }
    return playing ? 1 : 0;
}

void MusicManager::StopSong() {
    AcquireBusyLock();
    closeDevice();
    ReleaseBusyLock();
}

void MusicManager::SetVolume(int v) {
    volume = std::clamp(v, 0, 255);
    // Subtracting the fade keeps a change made during a fade from jumping back up: volume 200 at
    // fade 50 is set as 150.
    setMidiVolume(volume - fade);
}

void MusicManager::Enable(int on) {
    enabled = on ? 1 : 0;
    if (!enabled) StopSong();
}

void MusicManager::Update() {
    if (--countdown <= 0) {
        countdown = 36;
        if (enabled && pPlayerObject) {
            const bool playing = IsPlaying();
            // Songs 38 to 40 are the war music and 0 to 8 the peace music, matching the random
            // picks below. A change of mode forces its song past the ten-second rule; plain
            // silence does not.
            const bool war = playing && lastSong >= 38 && lastSong <= 40;
            if (pPlayerObject->warMode && !war) PlaySong(38 + nextRandom() % 3, 1, 1);
            else if (!pPlayerObject->warMode && war) PlaySong(nextRandom() % 9, 1, 1);
            else if (!pPlayerObject->warMode && !playing) PlaySong(nextRandom() % 9, 0, 0);
        }
    }
    if (!fadePending) return;
    fade += 10;
    // From volume 255 the fade sounds for 25 calls, down to 5, and the 26th call ends it. It also
    // ends early if the old song stops by itself.
    if (volume - fade >= 0 && IsPlaying()) {
        setMidiVolume(volume - fade);
        return;
    }
    fade = 0;
    setMidiVolume(volume);
    // Both this and StopSong must come before OpenSong, which would otherwise park the song again
    // instead of opening it.
    fadePending = false;
    StopSong();
    OpenSong(waitingSong, 1);
    waitingSong[0] = 0;
}

void MusicManager::PlayNextSong() {
    // A refused song leaves nextSong alone, so the same one is tried next time.
    if (!PlaySong(nextSong, 0, 0)) return;
    ++nextSong;
    if (pPlayerObject) {
        if (pPlayerObject->warMode) {
            // The range depends on the mode: in war 40 is followed by 38, in peace 8 by 0, and
            // with no player 48 by 0.
            if (nextSong > 40) nextSong = 38;
        } else if (nextSong > 8) {
            nextSong = 0;
        }
    } else if (nextSong > 48) {
        nextSong = 0;
    }
}

void MusicManager::GetSongPath(const char* fileName, char* out) {
    out[0] = 0;
    const std::string rel = std::string("music\\") + fileName;
    const std::string hd = CApp::get_HDpath(rel.c_str());
    const std::string cd = CApp::get_CDpath(rel.c_str());
    for (const std::string& name : {hd, cd}) {
        const auto found = nvplatform::FindPathIgnoringCase(nvplatform::ToHostPath(name));
        // A longer path is passed over, because the 260-byte buffer would cut it to another name.
        if (found && found->size() < 260 && fileOpens(*found)) {
            std::snprintf(out, 260, "%s", found->c_str());
            return;
        }
    }
}
