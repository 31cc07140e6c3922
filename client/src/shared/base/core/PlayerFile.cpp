/*
 * Loads and saves the speech and emote hues of the character slots as one 20-byte record. Both
 * directions try the character's own file first and fall back to the common "chardata.mul". The
 * speech hues come first and the emote hues start at byte 10, two bytes each, so the layout fits
 * five slots per kind and must change together with kCharSlots.
 */
#include "core/CApp.h"
#include "core/Config.h"
#include "core/FileManager.h"
#include "core/NVReport.h"

#include <string>

namespace {
constexpr int kCharDataBytes = 20;

std::string PerCharacterCharData() {
    // An empty result tells the callers to go straight to the common file.
    if (!CApp::serverName[0] || !CApp::name[0]) return std::string();
    return PerCharacterPath("chardata.mul");
}
} // namespace

void CApp::LoadCharData() {
    // The defaults go in before a file is opened, so they also stand when none can be.
    for (int i = 0; i < kCharSlots; ++i) {
        charSpeechHues[i] = 690;
        charEmoteHues[i] = 549;
    }
    std::FILE* f = nullptr;
    std::string own = PerCharacterCharData();
    if (!own.empty()) f = FileManager::open(own.c_str(), "rb");
    if (!f) f = FileManager::open("chardata.mul", "rb");
    if (!f) {
        NVReport::message("CApp::LoadCharData: cannot open file '%s'.\n", "chardata.mul");
        return;
    }
    unsigned char data[kCharDataBytes];
    size_t got = FileManager::read(data, 1, sizeof data, f);
    FileManager::close(f);
    // A short file leaves the values it does not reach at their defaults.
    for (int i = 0; i < 2 * kCharSlots; ++i) {
        // Value i needs 2 * i + 2 bytes: with 11 bytes read, i = 5 would need 12, so only the
        // first five values are taken.
        if (static_cast<size_t>(2 * i + 2) > got) break;
        uint16_t v = static_cast<uint16_t>(data[2 * i] | (data[2 * i + 1] << 8));
        if (i < kCharSlots) charSpeechHues[i] = v;
        else charEmoteHues[i - kCharSlots] = v;
    }
    int slot = (defaultChar >= 0 && defaultChar < kCharSlots) ? defaultChar : 0;
    speechHue = charSpeechHues[slot];
    emoteHue = charEmoteHues[slot];
}

void CApp::SaveCharData() {
    std::FILE* f = nullptr;
    std::string own = PerCharacterCharData();
    if (!own.empty()) f = FileManager::open(own.c_str(), "wb");
    if (!f) f = FileManager::open("chardata.mul", "wb");
    if (!f) {
        NVReport::warning("CApp::SaveCharData: cannot open file '%s' with mode '%s'.\n", "chardata.mul", "wb");
        return;
    }
    unsigned char data[kCharDataBytes];
    for (int i = 0; i < kCharSlots; ++i) {
        // Low byte first, as the loader expects: 690 (0x02B2) is stored as B2 02.
        data[2 * i] = charSpeechHues[i] & 0xFF;
        data[2 * i + 1] = charSpeechHues[i] >> 8;
        data[10 + 2 * i] = charEmoteHues[i] & 0xFF;
        data[10 + 2 * i + 1] = charEmoteHues[i] >> 8;
    }
    FileManager::write(data, 1, sizeof data, f);
    FileManager::close(f);
}
