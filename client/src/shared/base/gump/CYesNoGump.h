#pragma once
#include "gump/CGump.h"

class CButtonGump;

// A modal question with a yes and a no button; the callbacks run as members of the question
// gump itself (a no that only closes passes &CGump::CloseSelf).
class CYesNoGump : public CGump {
public:
    CYesNoGump(const char* text, GumpButtonCallback yes, GumpButtonCallback no, CGump* owner);
    ~CYesNoGump() override;

    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnDrag(int x, int y) override;
    bool IsClosedByCloseAll() const override { return false; }

    int32_t moving = 0;
    CGump* owner = nullptr;
    CButtonGump* yesButton = nullptr;
    CButtonGump* noButton = nullptr;
};
