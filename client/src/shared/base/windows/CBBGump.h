#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gump/CGump.h"

// The value the board gump left for the next message view, and whether it waits for one.
extern int32_t bbPendingValue;
extern int32_t bbRequestPending;

// One message line of a board.
struct BBLine {
    uint32_t message = 0;
    uint32_t parent = 0;  // 0: a thread of its own (or a parent the client does not know)
    std::string text;
};

// The bulletin board window of a board object (least form: its name and lines). Registers
// itself as the board's container gump while it lives.
class CBBGump : public CGump {
public:
    CBBGump(CDrawItem* board, const char* boardName);
    bool IsBBGump() const override { return true; }
    static void AddLine(CBBGump* gump, CDrawItem* message, CDrawItem* parentMessage, const char* poster,
                        const char* subject, const char* time);
    // Takes the line of a message that left the board off it.
    static void RemoveLine(CBBGump* gump, CDrawItem* message);

    uint32_t boardSerial = 0;
    std::string boardName;
    std::vector<BBLine> lines;
};

// A read-only (no compose text) or compose view of one message (least form).
class CBBMsgGump : public CGump {
public:
    static constexpr int kMaxBodyLines = 80;

    CBBMsgGump(CDrawItem* message, int modeValue, const char* posterText, const char* subjectText,
               const char* timeText, const char* composeText);
    static void AddBodyLine(CBBMsgGump* gump, const char* text) { if (gump) gump->body.emplace_back(text ? text : ""); }
    static void RedrawText(CBBMsgGump* gump) { if (gump) ++gump->textRedraws; }

    int mode = 0;
    bool readOnly = true;
    std::string poster, subject, time;
    std::vector<std::string> body;
    int textRedraws = 0;
};
