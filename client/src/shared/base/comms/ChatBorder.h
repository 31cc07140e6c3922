#pragma once

#include "comms/ChatControl.h"

// A strip of tiled art along an edge of a chat-family window; it passes the mouse on to its
// window, so dragging any border moves the whole window.
class ChatBorder : public ChatControl {
public:
    explicit ChatBorder(CGump* parent);

    // A horizontal strip is length wide and as high as the art, tiled left to right; a vertical
    // one as wide as the art and length high, tiled downwards; the last tile is cut.
    void Place(int vertical, int art, int x, int y, int length);

    void OnLButtonDown(int x, int y) override { PassLButtonDown(x, y); }
    void OnLButtonUp(int x, int y) override { PassLButtonUp(x, y); }
    void OnRButtonUp(int x, int y) override { PassRButtonUp(x, y); }
    void OnDrag(int x, int y) override { PassDrag(x, y); }
    void OnMouseTick() override { PassMouseTick(); }
};
