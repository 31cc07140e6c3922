#include "windows/CBBGump.h"

#include <cstdio>

#include "world/CObj.h"
#include "world/CObjectManager.h"

int32_t bbPendingValue = 0;
int32_t bbRequestPending = 0;

namespace {
CContainerObj* BoardContainer(uint32_t serial) {
    CObj* o = serial ? CObjectManager::GetObjectBySerial(serial) : nullptr;
    return o && o->IsContainer() ? static_cast<CContainerObj*>(o) : nullptr;
}
uint32_t SerialOf(CDrawItem* item) {
    auto* o = dynamic_cast<CObj*>(item);
    return o ? o->serial : 0;
}
}  // namespace

CBBGump::CBBGump(CDrawItem* board, const char* nameText) {
    object = board;
    name = "bulletin board gump";
    boardName = nameText ? nameText : "";
    boardSerial = SerialOf(board);
    if (CContainerObj* c = BoardContainer(boardSerial)) c->containerGump = this;
}

void CBBGump::AddLine(CBBGump* gump, CDrawItem* message, CDrawItem* parentMessage, const char* poster,
                      const char* subject, const char* time) {
    if (!gump) return;
    char text[800];
    std::snprintf(text, sizeof text, "%s - %s [%s]", poster ? poster : "", subject ? subject : "", time ? time : "");
    gump->lines.push_back(BBLine{SerialOf(message), SerialOf(parentMessage), text});
}

void CBBGump::RemoveLine(CBBGump* gump, CDrawItem* message) {
    const uint32_t serial = SerialOf(message);
    if (!gump || !serial) return;
    for (auto it = gump->lines.begin(); it != gump->lines.end(); ++it)
        if (it->message == serial) {
            gump->lines.erase(it);
            return;
        }
}

CBBMsgGump::CBBMsgGump(CDrawItem* message, int modeValue, const char* posterText, const char* subjectText,
                       const char* timeText, const char* composeText) {
    object = message;
    name = "bulletin message gump";
    mode = modeValue;
    readOnly = composeText == nullptr;
    poster = posterText ? posterText : "";
    subject = subjectText ? subjectText : "";
    time = timeText ? timeText : "";
}
