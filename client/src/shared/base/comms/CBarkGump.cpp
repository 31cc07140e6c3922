#include "comms/CBarkGump.h"

#include "comms/TextManager.h"
#include "world/CObj.h"

int objMemBusy = 0;

CBarkGump::CBarkGump(CObj* who, const char* t, int h, int f, CGump* attached, int keep)
    : speaker(who), attachedGump(attached), text(t ? t : ""), hue(h), font(f), kept(keep) {
    name = "bark gump";
    // Its journal line takes the speaker's name or "You see: " as the prefix mode asks, and
    // uses them up (they must not reach the next line of some other text).
    TextManager::AddJournalLine(text);
    if (speaker) {
        older = speaker->barks;
        if (older) older->newer = this;
        speaker->barks = this;
    }
}

CBarkGump::~CBarkGump() {
    if (speaker) {
        if (newer) newer->older = older;
        else if (speaker->barks == this) speaker->barks = older;
        if (older) older->newer = newer;
    }
    older = newer = nullptr;
    speaker = nullptr;
}
