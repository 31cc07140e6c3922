#pragma once
#include <string>

#include "gump/CGump.h"

// The framed text fields of the login screens: the account name and masked password of the
// account login (editable, at most 16 characters) and the five name slots of character selection
// (display-only). A name wider than the field less its side insets is cut with dots; a narrower
// one is drawn centred when the field centres. Keys reach it while it has the focus: printable
// characters, Backspace, Tab, Enter and Escape (the last three go to the owner). A click gives
// it the focus and tells the owner (OnFieldClick, or OnFieldDoubleClick on a second click within
// the double-click time).
class CLoginField : public CGump {
public:
    CLoginField(int x, int y, int width, int height, int font, int hue, int maxLength, bool editable);
    void SetText(const char* text);
    const std::string& Text() const { return text; }
    void SetHighlight(bool on);
    void Redraw();

    void OnChar(int code) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override { OnLButtonUp(x, y); }
    bool HitTest(int x, int y) override { return visible && x >= 0 && y >= 0 && x < width && y < height; }

    std::string text;
    int font, hue;
    int hoverHue = 696, highlightHue = 35;
    int maxLength;
    bool editable;
    bool masked = false;
    bool centred = false;
    bool highlighted = false;
    bool plain = false;  // a display-only label: no box behind the text
    int sideInset = 7, topInset = 0;
    unsigned lastClickTick = 0;
    int redraws = 0;
};
