#pragma once
#include <cstdint>
#include <string>

#include "comms/ObscenityFilter.h"

// The speech services the world packets call (least forms until the speech windows are
// built): Unicode speech display, the obscenity mask and the skill change report. Each
// remembers its last call so that callers can be checked.
void ShowUnicodeSpeech(uint32_t serial, int graphic, int type, int hue, int font, const char* language,
                       const char* name, const uint16_t* text);
void ReportSkillChange(int index, int value);

struct ShownUnicodeSpeech {
    uint32_t serial = 0;
    int type = 0, hue = 0, font = 0;
    std::string language, name;
    std::u16string text;
    int count = 0;
};
extern ShownUnicodeSpeech lastUnicodeSpeech;
