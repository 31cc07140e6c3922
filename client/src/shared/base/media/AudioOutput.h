#pragma once
#include "platform/Audio.h"
#include "platform/Midi.h"

// The platform's audio output with the busy lock as the lock its audio thread shares, or null
// when there is no output (reported once).
nvplatform::Audio* MediaAudioOutput();
// The output when the managers have opened it already for the platform in use, else null
// (never makes one).
nvplatform::Audio* OpenedMediaAudioOutput();
// The music synthesizer on that output, or null without an output. A missing soundfont leaves
// a silent one (reported once).
nvplatform::Midi* MediaMidi();
// Forgets what was opened and reported (the platform in use was replaced).
void ResetMediaOutputForTests();
