#include "platform/sdl/SdlAudio.h"

#include <SDL.h>


namespace nvplatform {

SdlAudio::SdlAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = SDL_GetError();
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kOutputRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudio::callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        error_ = SDL_GetError();
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
    // Closing waits for a callback under way, so nothing mixes once the voices go. SDL's audio
    // stays up to the end of the program: shutting it down unloads the system's sound
    // libraries, whose own allocations would then count as leaks.
    if (device_) SDL_CloseAudioDevice(device_);
}

void SdlAudio::callback(void* self, uint8_t* stream, int len) {
    static_cast<SdlAudio*>(self)->mix(reinterpret_cast<int16_t*>(stream), len / 4);
}

} // namespace nvplatform
