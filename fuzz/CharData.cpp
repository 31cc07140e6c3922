// chardata.mul (the speech and emote hues of the five character slots) comes from the install
// or the character's own folder: a file of any length fills the hues it holds, leaves the
// rest at their defaults, and the chosen slot (any default character, even out of range)
// gives the speech and emote hue. The first byte chooses the default character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/CApp.h"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = nvfuzz::QuietInstallOnce("chardata");
    if (size < 1 || size > 4096) return 0;
    CApp::defaultChar = int8_t(data[0]);
    nvfuzz::WriteInputFile(folder, "chardata.mul", data + 1, size - 1);
    CApp::LoadCharData();
    const size_t hues = (size - 1) / 2;
    for (int i = 0; i < CApp::kCharSlots; ++i) {
        if (size_t(i) >= hues && CApp::charSpeechHues[i] != 690) std::abort();
        if (size_t(CApp::kCharSlots + i) >= hues && CApp::charEmoteHues[i] != 549) std::abort();
    }
    const int slot = CApp::defaultChar >= 0 && CApp::defaultChar < CApp::kCharSlots ? CApp::defaultChar : 0;
    if (CApp::speechHue != CApp::charSpeechHues[slot] || CApp::emoteHue != CApp::charEmoteHues[slot]) std::abort();
    return 0;
}
