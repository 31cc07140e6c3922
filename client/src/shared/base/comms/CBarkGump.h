#pragma once
#include <cstdint>
#include <string>

#include "gump/CGump.h"

class CObj;

// An overhead text standing over a world object. Least form: the text and its looks, the kept
// mark and the object's chain of texts (newest first); drawing and ageing come with the speech
// windows.
class CBarkGump : public CGump {
public:
    // Attaches itself at the head of the speaker's chain (speaker may be null).
    CBarkGump(CObj* speaker, const char* text, int hue, int font, CGump* attachedGump, int keep);
    // Unlinks itself from its speaker's chain.
    ~CBarkGump() override;

    bool IsKept() const { return kept != 0; }

    CObj* speaker = nullptr;
    CBarkGump* older = nullptr; // toward the oldest text
    CBarkGump* newer = nullptr; // toward the head
    CGump* attachedGump = nullptr;
    std::string text;
    int hue = 0;
    int font = 0;
    int kept = 0;
};

// Set while a world object deletes its overhead texts; the text's destructor reads it.
extern int objMemBusy;
