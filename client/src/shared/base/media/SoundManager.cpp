#include "media/SoundManager.h"

#include "core/CApp.h"
#include "core/CDHDCache.h"
#include "core/NVReport.h"
#include "media/AudioOutput.h"
#include "media/CStreamBuf.h"
#include "platform/InstanceSlots.h"
#include "world/CMobile.h"
#include "world/MapManager.h"

#include <algorithm>
#include <cstdlib>
#include <string>

CStreamBuf* SoundManager::buffers[SoundManager::kBuffers] = {};

namespace {
bool gAvailable = false; // the primary buffer: an output and the buffers exist
// While SetAmbientSound starts a new ambient, the buffer of the one that now fades out.
int gProtectedBuffer = -1;

bool isAmbientId(int id) { return id != 0 && id != SoundManager::kNoAmbient; }

void rescaleVolumes() {
    const float f = float(SoundManager::volume) / 255.0f;
    for (CStreamBuf* b : SoundManager::buffers) {
        if (!b || b->buffer < 0) continue;
        b->volumeFactor = f;
        // The buffer's present volume taken as the level, as the volume control reads back.
        b->SetLevel(b->Volume());
    }
}

void endStream(AmbientRecord& a) {
    if (a.index >= 0 && SoundManager::buffers[a.index]) SoundManager::buffers[a.index]->End();
}

// The ambient fades step once per frame tick's worth of time on the program's clock, however
// often the main loop calls Update: the loop's passes follow its events and waits, not time.
uint32_t gFadeTime = 0; // the clock reading the steps are counted from
constexpr int kMaxFadeSteps = 16; // more than a whole fade: a long stall ends it at once

bool fadesMoving() {
    return SoundManager::fading.index >= 0 || (SoundManager::ambient.index >= 0 && SoundManager::ambient.level < -2200);
}

int dueFadeSteps() {
    const uint32_t now = CApp::TickCount();
    if (!fadesMoving()) {
        gFadeTime = now;
        return 0;
    }
    const uint32_t steps = (now - gFadeTime) / CApp::kMinTickGap;
    gFadeTime += steps * CApp::kMinTickGap;
    return int(std::min<uint32_t>(steps, kMaxFadeSteps));
}
} // namespace

void ShowDirectSoundError(const char* text, DsResult result, const char* detail) {
    static const char* const kNames[] = {
        "",
        "(DSERR_ALLOCATED)",
        "(DSERR_CONTROLUNAVAIL)",
        "(DSERR_INVALIDPARAM)",
        "(DSERR_INVALIDCALL)",
        "(DSERR_GENERIC)",
        "(DSERR_PRIOLEVELNEEDED)",
        "(DSERR_OUTOFMEMORY)",
        "(DSERR_BADFORMAT)",
        "(DSERR_UNSUPPORTED)",
        "(DSERR_NODRIVER)",
        "(DSERR_ALREADYINITIALIZED)",
        "(DSERR_NOAGGREGATION)",
        "(DSERR_BUFFERLOST)",
        "(DSERR_OTHERAPPHASPRIO)",
    };
    const std::string msg = std::string(text) + " " + kNames[int(result)] + " " + detail;
    NVReport::error("%s\n", msg.c_str());
    nvplatform::ShowMessageBox(msg, "DirectSound Error", false);
}

void SoundManager::CSoundManager() {
    NVReport::message("SoundManager::CSoundManager(): begin.\n");
    enabled = CApp::sound ? 1 : 0;
    volume = std::clamp(CApp::soundVol, 0, 255);
    ambient = AmbientRecord{0, -1, -2500};
    fading = AmbientRecord{0, -1, -10000};
    for (CStreamBuf*& b : buffers) b = nullptr;
    gAvailable = false;
}

void SoundManager::InitDirectSound(intptr_t) {
    if (gAvailable) return;
    nvplatform::Audio* out = MediaAudioOutput();
    if (!out) return; // no device: sound stays unavailable (reported once by the output)
    for (CStreamBuf*& b : buffers) b = new CStreamBuf;
    gAvailable = true;
    if (enabled) rescaleVolumes();
}

void SoundManager::shutdown() {
    if (!gAvailable) return;
    for (CStreamBuf*& b : buffers) {
        delete b;
        b = nullptr;
    }
    // The buffers are gone with their sounds: an ambient starts again after a re-initialisation.
    ambient.index = -1;
    fading = AmbientRecord{0, -1, -10000};
    gAvailable = false;
}

bool SoundManager::IsAvailable() { return gAvailable; }

void SoundManager::SetVolume(int v) {
    volume = std::clamp(v, 0, 255);
    if (gAvailable) rescaleVolumes();
}

void SoundManager::Enable(int on) {
    enabled = on ? 1 : 0;
    if (on) {
        if (gAvailable) rescaleVolumes();
        if (isAmbientId(ambient.id) && ambient.index < 0)
            ambient.index = PlaySound(ambient.id, 0, ambient.level, 1, 0, 0);
        return;
    }
    if (fading.index >= 0) endStream(fading);
    fading = AmbientRecord{0, -1, -10000};
    ambient.level = -2500;
    if (!gAvailable) return;
    for (CStreamBuf* b : buffers)
        if (b && b->buffer >= 0) nvplatform::OpenAudio().stop(b->buffer);
}

void SoundManager::Update() {
    // The silent output renders here, on the program's clock, whether or not sound is on: the
    // music plays into it too.
    if (nvplatform::Audio* out = OpenedMediaAudioOutput()) out->update();
    if (!enabled || !gAvailable) {
        gFadeTime = CApp::TickCount(); // nothing fades meanwhile
        return;
    }
    for (CStreamBuf* b : buffers)
        if (b) b->Refill();
    for (int step = dueFadeSteps(); step > 0; --step) {
        if (fading.index >= 0) {
            fading.level -= 20;
            if (fading.level <= -2500) {
                endStream(fading);
                fading = AmbientRecord{0, -1, -10000};
            } else if (buffers[fading.index]) {
                buffers[fading.index]->SetLevel(fading.level);
            }
        }
        if (ambient.index >= 0) {
            ambient.level = std::min(ambient.level + 20, -2200);
            if (buffers[ambient.index]) buffers[ambient.index]->SetLevel(ambient.level);
        }
    }
}

int SoundManager::PlaySound(int id, int pan, int level, int loop, int pitch, int allowSecond) {
    lastPlayedSound = id;
    if (!enabled || id < 0 || id >= kSoundCount || !gAvailable) return -1;
    if (!allowSecond)
        for (int i = 0; i < kBuffers; ++i)
            if (buffers[i] && buffers[i]->soundId == id) return i;
    int chosen = -1;
    for (int i = 0; i < kBuffers && chosen < 0; ++i)
        if (buffers[i] && buffers[i]->buffer >= 0 && buffers[i]->soundId == CStreamBuf::kFree) chosen = i;
    if (chosen < 0) {
        int quietest = 1;
        for (int i = 0; i < kBuffers; ++i) {
            if (!buffers[i] || buffers[i]->buffer < 0 || i == ambient.index || i == gProtectedBuffer) continue;
            const int v = buffers[i]->Volume();
            if (v <= quietest) quietest = v, chosen = i; // on equal volumes the higher index
        }
    }
    if (chosen < 0) return -1;
    const auto* rec = reinterpret_cast<const IdxRecord*>(CDHDCache::GetRecord(CACHE_SOUNDIDX, id));
    if (!rec || rec->offset < 0 || rec->length <= 40) return -1;
    int frequency = 0;
    if (pitch > 0) {
        const int r = (std::rand() & 0x7FFF) % pitch;
        const int delta = int(r * 0.01 * CStreamBuf::kRate);
        frequency = (std::rand() & 1) ? CStreamBuf::kRate + delta : CStreamBuf::kRate - delta;
    }
    if (!buffers[chosen]->Start(id, pan, level, loop != 0, frequency)) {
        static bool reported[kSoundCount] = {};
        if (!reported[id]) {
            reported[id] = true;
            NVReport::error("SoundManager::PlaySound: sound %d has no usable data.\n", id);
        }
        return -1;
    }
    return chosen;
}

void SoundManager::PositionalPanAndLevel(int x, int y, int px, int py, float scale, int* pan, int* level) {
    MapPoint at{x, y, 0}, player{px, py, 0};
    const int d = MapManager::GetDistance(at, player);
    *level = int(-2500.0f * std::min(float(d) / 18.0f, 1.0f) * scale);
    const int h = (x - y) - (px - py);
    *pan = int(2500.0f * std::clamp(float(h) * 0.5f / 18.0f, -1.0f, 1.0f));
    if (CApp::reverseSpeakers) *pan = -*pan;
}

int SoundManager::PlaySoundAt(int id, int x, int y, int z, float scale, int loop, int pitch, int allowSecond) {
    lastSoundAt[0] = id, lastSoundAt[1] = x, lastSoundAt[2] = y, lastSoundAt[3] = z;
    ++soundsAtPlayed;
    if (!pPlayerObject) return -1; // no one to hear it
    int pan = 0, level = 0;
    PositionalPanAndLevel(x, y, pPlayerObject->locX, pPlayerObject->locY, scale, &pan, &level);
    return PlaySound(id, pan, level, loop, pitch, allowSecond);
}

void SoundManager::PlaySoundIfOn(int id, int pan, int level) {
    if (enabled) PlaySound(id, pan, level, 0, 0, 0);
}

void SoundManager::SetAmbientSound(int id) {
    ambientSound = id;
    if (id == ambient.id) return;
    if (!fadesMoving()) gFadeTime = CApp::TickCount(); // a fade starts now
    if (id == fading.id && isAmbientId(id) && fading.index >= 0) {
        std::swap(ambient, fading);
        return;
    }
    if (fading.index >= 0) endStream(fading);
    fading = ambient;
    ambient = AmbientRecord{id, -1, -2500};
    if (isAmbientId(id)) {
        gProtectedBuffer = fading.index;
        ambient.index = PlaySound(id, 0, -2500, 1, 0, 0);
        gProtectedBuffer = -1;
    }
}

