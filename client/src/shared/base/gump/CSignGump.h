#pragma once
#include <string>

#include "gump/CGump.h"

// A sign: its gump art with the text wrapped into the art's item area (the first text is kept,
// not shown). Dragged to move, closed by a right click. The caller adds it.
class CSignGump : public CGump {
public:
    // The longest text a sign keeps; longer texts are cut.
    static constexpr size_t kMaxText = 1024;
    CSignGump(int x, int y, int gumpArt, const char* firstText, const char* secondText, CDrawItem* object);
    bool IsSignGump() const override { return true; }
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnDrag(int x, int y) override;
    void OnRButtonUp(int x, int y) override { ReleaseCaptureAndDelete(x, y); }
    int32_t moving = 0;
    std::string firstText;
    std::string secondText;
};
