#include "media/MusicManager.h"

#include "core/CApp.h"
#include "core/Globals.h"
#include "core/NVReport.h"

void MusicManager::CMusicManager() {
    NVReport::message("MusicManager::CMusicManager: begin.\n");
    enabled = CApp::music ? 1 : 0;
    volume = CApp::musicVol;
    currentSong = -1;
    started = 1;
}

void MusicManager::shutdown() {
    NVReport::message("MusicManager::shutdown: stopping.\n");
    currentSong = -1;
    started = 0;
}

void MusicManager::Enable(int on) {
    enabled = on ? 1 : 0;
    if (!enabled) currentSong = -1;
}

int MusicManager::PlaySong(int song, int /*replace*/, int /*force*/) {
    if (shutdownSequenceStarted) return 0;
    if (song < 0 || song > 48) return 0;
    if (!enabled || song == currentSong) return 1;
    currentSong = song;
    return 1;
}

void MusicManager::PlayNextSong() {}
void MusicManager::Update() {}

void MusicManager::SetVolume(int v) { volume = v < 0 ? 0 : v > 255 ? 255 : v; }
