#pragma once
#include <cstdint>

#include "gump/CGump.h"

class CInputControlGump;

// The dialog that renames or deletes one skill group (from a double click on its header).
class CEditGroupGump : public CGump {
public:
    static constexpr int kWidth = 200, kHeight = 120;
    explicit CEditGroupGump(int group);

    // Gives the name field the keyboard focus (after the dialog is in the gump lists).
    void TakeFocus();
    void OnEditGroupOk();
    void OnEditGroupDelete();

    void Draw(const ClipRect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override { ReleaseCaptureAndDelete(x, y); }
    void OnDrag(int x, int y) override;
    void OnEnter() override { OnEditGroupOk(); }
    void OnEscape() override { delete this; }

    int group = 0;
    int32_t moving = 0;
    CInputControlGump* field = nullptr;
};
