#pragma once
#include <cstdint>

// A small 80 x 25 text screen kept in memory (character and attribute per cell). Only its own
// start-up writes to it; nothing shows it.
class MonochromeMonitor {
public:
    static constexpr int SCREEN_WIDTH = 80;
    static constexpr int SCREEN_HEIGHT = 25;

    static void startup();
    static void setMode(int mode);
    static void putchar(int c);

    // Read access for tests.
    static uint8_t charAt(int column, int line);
    static uint8_t attributeAt(int column, int line);
    static int cursorColumn() { return column; }
    static int cursorLine() { return line; }
    static int getMode() { return mode; }
    static bool scrolling() { return scroll != 0; }
    static void resetForTests();

private:
    static inline uint8_t screen[SCREEN_WIDTH * SCREEN_HEIGHT * 2] = {};
    static inline int column = 0;
    static inline int line = 0;
    static inline int mode = 0;
    static inline int scroll = 0;
    static inline int started = 0;
};
