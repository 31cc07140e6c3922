#include "comms/SpeechDisplay.h"

#include "comms/TextManager.h"
#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "render/GraphicManager.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"

#include <cstdio>
#include <string>
#include <vector>

ShownUnicodeSpeech lastUnicodeSpeech;

namespace {
// Overhead texts are drawn in the 8-bit fonts until the Unicode bark exists: characters
// beyond Latin-1 show as '?'.
std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out += c < 256 ? static_cast<char>(c) : '?';
    return out;
}

void SetSpeaker(const char* name, uint8_t prefixMode) {
    std::snprintf(TextManager::speakerName, sizeof TextManager::speakerName, "%s", name);
    TextManager::barkPrefixMode = prefixMode;
}
} // namespace

void ShowUnicodeSpeech(uint32_t serial, int /*graphic*/, int type, int hue, int font, const char* language,
                       const char* name, const uint16_t* text) {
    if (!name || !text || deathFadeStep != 0) return;
    std::vector<uint16_t> units;
    for (const uint16_t* p = text; *p; ++p) units.push_back(*p);
    units.push_back(0);
    if (CApp::obscenityFilter) MaskObsceneText(units.data());

    lastUnicodeSpeech.serial = serial;
    lastUnicodeSpeech.type = type;
    lastUnicodeSpeech.hue = hue;
    lastUnicodeSpeech.font = font;
    lastUnicodeSpeech.language = language ? language : "";
    lastUnicodeSpeech.name = name;
    lastUnicodeSpeech.text.assign(units.begin(), units.end() - 1);
    ++lastUnicodeSpeech.count;

    const std::u16string& shown = lastUnicodeSpeech.text;
    const int kind = type & 0xFF;
    if (kind == 1 || kind == 5 || kind >= 10) return;
    CObj* speaker = serial == 0xFFFFFFFFu ? nullptr : CObjectManager::GetObjectBySerial(serial);
    if (!speaker) {
        AddUnicodeSystemMessage(hue, font, shown.c_str(), language);
        return;
    }
    if (CApp::IsIgnoredSerial(serial)) return;
    const std::string line = Narrow(shown);
    switch (kind) {
    case 6:
        SetSpeaker(name, 3);
        speaker->AddBark(line.c_str(), hue, font, CGumpManager::FindParentGump(speaker), 0);
        return;
    case 7:
        SetSpeaker(name, 2);
        speaker->ReplaceBarks(line.c_str(), hue, font, nullptr);
        return;
    default:
        SetSpeaker(name, 2);
        speaker->TrimBarks();
        speaker->AddBark(line.c_str(), hue, font, nullptr, 0);
        return;
    }
}

void ReportSkillChange(int /*index*/, int /*value*/) {}
