#pragma once
#include <cstdint>
#include <string>

#include "platform/AudioMixer.h"

namespace nvplatform {

// The mixer on an SDL audio device: 16-bit stereo at kOutputRate, mixed on SDL's audio thread.
class SdlAudio : public AudioMixer {
public:
    SdlAudio();
    ~SdlAudio() override;
    bool isOpen() const override { return device_ != 0; }
    std::string openError() const override { return error_; }

private:
    static void callback(void* self, uint8_t* stream, int len);
    uint32_t device_ = 0;
    std::string error_;
};

} // namespace nvplatform
