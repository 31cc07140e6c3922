#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Audio.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Events.h"
#include "platform/Midi.h"
#include "platform/Timer.h"

namespace nvplatform {

enum class BackendKind { Null, Sdl };

// The backends the program runs on, chosen once at start-up.
struct Platform {
    BackendKind kind = BackendKind::Null;
    std::unique_ptr<Display> display;
    std::unique_ptr<Events> events;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<Timer> timer;
    std::unique_ptr<Clipboard> clipboard;
    // Made on first use (OpenAudio, OpenMidi); the music goes first, as it plays into the audio.
    std::unique_ptr<Audio> audio;
    std::unique_ptr<Midi> midi;
};

// NORVANE_BACKEND=sdl|null forces a backend; otherwise SDL when DISPLAY or WAYLAND_DISPLAY is set
// and SDL's video starts, else null.
BackendKind ChooseBackend();
std::unique_ptr<Platform> CreatePlatform(BackendKind kind);
// Whether the SDL backend can open a window here (a display is set and SDL video starts).
bool SdlVideoAvailable();
// What is wrong with the layer's choices in the environment (NORVANE_BACKEND, NORVANE_AUDIO,
// NORVANE_CREDENTIALS naming no known choice), as a sentence for the person; empty when all
// are unset or known.
std::string EnvironmentProblem();

// The platform in use: made by the first call (ChooseBackend), or the one a test installed.
Platform& Current();
bool HasCurrent();
// The double-click time of the platform in use; 500 ms while none is installed.
uint32_t DoubleClickTime();
// Installs a platform (tests install a null one and keep pointers into it); returns the old one.
std::unique_ptr<Platform> Install(std::unique_ptr<Platform> p);

// The program's own process, noted at start-up (and when this library is loaded). A process
// forked from it (the helper that draws a message box) is not the program: when such a helper
// ends through exit(), nothing of the program's (its threads, its window, its locks) may be
// shut down from it.
void RecordOwnerProcess();
bool IsOwnerProcess();

} // namespace nvplatform
