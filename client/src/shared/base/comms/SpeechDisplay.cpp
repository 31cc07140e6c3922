#include "comms/SpeechDisplay.h"

ShownUnicodeSpeech lastUnicodeSpeech;

void ShowUnicodeSpeech(uint32_t serial, int /*graphic*/, int type, int hue, int font, const char* language,
                       const char* name, const uint16_t* text) {
    lastUnicodeSpeech.serial = serial;
    lastUnicodeSpeech.type = type;
    lastUnicodeSpeech.hue = hue;
    lastUnicodeSpeech.font = font;
    lastUnicodeSpeech.language = language ? language : "";
    lastUnicodeSpeech.name = name ? name : "";
    lastUnicodeSpeech.text.clear();
    for (const uint16_t* p = text; p && *p; ++p) lastUnicodeSpeech.text.push_back(char16_t(*p));
    ++lastUnicodeSpeech.count;
}

void ReportSkillChange(int /*index*/, int /*value*/) {}
