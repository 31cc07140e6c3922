#pragma once
#include <cstdint>

// The click scheme of the windows that take single and double clicks: a press moves the state
// from idle to waiting (noting the tick) or from waiting to double; once the double-click time
// has passed, the per-tick check turns a waiting click into a single click, or into the start
// of a drag while the button is still held; a move of more than 4 pixels from the press point
// on either axis also starts a drag; a release after a double press is the double click.
struct ClickSequence {
    enum State : int32_t { Idle = 0, Waiting = 1, Double = 2 };
    enum class Result { None, SingleClick, DragStart, DoubleClick };

    int32_t heldPastDoubleClick = 0;
    int32_t buttonDown = 0;
    uint32_t firstClickTick = 0;
    int32_t clickState = Idle;
    int32_t pressX = 0, pressY = 0;

    // The system's double-click time (500 ms without a platform).
    static uint32_t SystemDoubleClickTime();

    void Press(int x, int y, uint32_t now) {
        buttonDown = 1;
        if (clickState == Waiting) {
            clickState = Double;
        } else {
            clickState = Waiting;
            firstClickTick = now;
        }
        pressX = x;
        pressY = y;
    }
    // The per-tick check (unsigned tick arithmetic: a wrap of the counter is harmless).
    Result Tick(uint32_t now, uint32_t doubleClickTime) {
        if (clickState != Waiting || now - firstClickTick <= doubleClickTime) return Result::None;
        clickState = Idle;
        if (buttonDown) {
            heldPastDoubleClick = 1;
            return Result::DragStart;
        }
        return Result::SingleClick;
    }
    Result Move(int x, int y) {
        if (!buttonDown || clickState == Idle) return Result::None;
        if (x - pressX <= 4 && pressX - x <= 4 && y - pressY <= 4 && pressY - y <= 4) return Result::None;
        clickState = Idle;
        heldPastDoubleClick = 1;
        return Result::DragStart;
    }
    Result Release() {
        buttonDown = 0;
        if (heldPastDoubleClick) {
            heldPastDoubleClick = 0;
            clickState = Idle;
            return Result::None;
        }
        if (clickState == Double) {
            clickState = Idle;
            return Result::DoubleClick;
        }
        return Result::None;
    }
};
