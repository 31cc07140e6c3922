/*
 * Gives the media managers one shared way to the platform's sound output and synthesizer. Each
 * opening call goes through setUp, which installs the busy lock once per platform, and failures
 * are logged once until the platform changes.
 */
#include "media/AudioOutput.h"

#include "core/MainWindow.h"
#include "core/NVReport.h"
#include "platform/Platform.h"

namespace {
// The busy lock as the audio thread takes it: tried, never waited for.
class BusyAudioLock : public nvplatform::AudioLock {
public:
    // A failed try returns false at once, so the audio thread is not held up by a busy main
    // thread.
    bool tryAcquire() override { return TryAcquireBusyLock(); }
    void release() override { ReleaseBusyLock(); }
};
BusyAudioLock gLock;
nvplatform::Platform* gFor = nullptr; // the platform whose output was set up
bool gNoOutputReported = false, gNoSynthReported = false;

bool setUp() {
    if (!nvplatform::HasCurrent()) return false;
    nvplatform::Platform& p = nvplatform::Current();
    // A different platform object has its own output, so the lock is installed again and both
    // reports are re-armed.
    if (gFor != &p) {
        gFor = &p;
        gNoOutputReported = gNoSynthReported = false;
        nvplatform::OpenAudio().setLock(&gLock);
    }
    return true;
}
} // namespace

nvplatform::Audio* MediaAudioOutput() {
    if (!setUp()) return nullptr;
    nvplatform::Audio& a = nvplatform::OpenAudio();
    if (a.isOpen()) return &a;
    if (!gNoOutputReported) {
        gNoOutputReported = true;
        NVReport::error("Audio: no audio output (%s); sound and music are silent.\n", a.openError().c_str());
    }
    return nullptr;
}

nvplatform::Audio* OpenedMediaAudioOutput() {
    if (!gFor || !nvplatform::HasCurrent() || &nvplatform::Current() != gFor) return nullptr;
    // Reads the platform's own pointer instead of calling OpenAudio, so asking creates nothing.
    nvplatform::Audio* a = gFor->audio.get();
    return a && a->isOpen() ? a : nullptr;
}

nvplatform::Midi* MediaMidi() {
    if (!MediaAudioOutput()) return nullptr;
    nvplatform::Midi& m = nvplatform::OpenMidi();
    if (!m.hasSynth() && !gNoSynthReported) {
        gNoSynthReported = true;
        NVReport::error("Audio: no music synthesizer (%s); music is silent.\n", m.synthError().c_str());
    }
    return &m;
}

// With gFor null, the next setUp treats the platform as new.
void ResetMediaOutputForTests() { gFor = nullptr; }
