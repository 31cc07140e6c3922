#pragma once
#include <cstdint>
#include <string>

#include "comms/ObscenityFilter.h"

// The speech services the world packets call: Unicode speech display (over the speaker or as a
// system message) and the obscenity mask. The display remembers its last call so that callers
// can be checked.
void ShowUnicodeSpeech(uint32_t serial, int graphic, int type, int hue, int font, const char* language,
                       const char* name, const uint16_t* text);
// The translation link's answer: a Unicode bark in hue 53 over the speaker of that serial,
// when it still exists.
void ShowTranslatedBark(int requestId, uint32_t serial, void* userData, const char16_t* text);

class CBarkGump;
class CGump;
class CObj;
// A Unicode bark over the speaker after trimming its older ones, or replacing its non-kept ones.
CBarkGump* AddUnicodeBark(CObj* speaker, const char16_t* text, int hue, int font, const char* language,
                          CGump* attachedGump);
CBarkGump* ReplaceUnicodeBarks(CObj* speaker, const char16_t* text, int hue, int font, const char* language,
                               CGump* attachedGump);

struct ShownUnicodeSpeech {
    uint32_t serial = 0;
    int type = 0, hue = 0, font = 0;
    std::string language, name;
    std::u16string text;
    int count = 0;
};
extern ShownUnicodeSpeech lastUnicodeSpeech;
