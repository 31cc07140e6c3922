#include "media/SoundManager.h"

#include "core/CApp.h"
#include "core/NVReport.h"

void SoundManager::CSoundManager() {
    NVReport::message("SoundManager::CSoundManager: begin.\n");
    enabled = CApp::sound ? 1 : 0;
    volume = CApp::soundVol;
    started = 1;
}

void SoundManager::shutdown() {
    NVReport::message("SoundManager::shutdown: stopping.\n");
    started = 0;
}

void SoundManager::InitDirectSound(intptr_t) { NVReport::message("SoundManager::InitDirectSound: begin.\n"); }
void SoundManager::Enable(int on) { enabled = on ? 1 : 0; }
void SoundManager::Update() { ++updates; }
void SoundManager::SetVolume(int v) { volume = v < 0 ? 0 : v > 255 ? 255 : v; }
int SoundManager::PlaySound(int soundId, int, int, int, int, int) {
    lastPlayedSound = soundId;
    return -1;
}
void SoundManager::PlaySoundAt(int soundId, int x, int y, int z, int, int, int, int) {
    lastSoundAt[0] = soundId, lastSoundAt[1] = x, lastSoundAt[2] = y, lastSoundAt[3] = z;
    ++soundsAtPlayed;
}
void SoundManager::PlaySoundIfOn(int, int, int) {}
void SoundManager::SetAmbientSound(int soundId) { ambientSound = soundId; }

void PlayIntroMovie() { NVReport::message("PlayIntroMovie: no movie.\n"); }
