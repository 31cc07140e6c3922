/*
 * Keeps a text screen in a static byte array, two bytes per cell, with a cursor that putchar
 * advances. At the bottom the screen either scrolls or wraps to the top, as setMode last chose.
 */
#include "core/MonochromeMonitor.h"

#include "core/NVReport.h"

#include <cstring>

void MonochromeMonitor::startup() {
    if (started) return;
    started = 1;
    for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i) putchar(' ');
    column = line = 0;
}

void MonochromeMonitor::setMode(int m) {
    switch (m) {
    // Mode 0 keeps the current scroll setting; unknown modes change nothing.
    case 0: mode = 0; break;
    case 1: scroll = 0, mode = 1; break;
    case 2: scroll = 1, mode = 2; break;
    default: break;
    }
}

void MonochromeMonitor::putchar(int c) {
    if (c == '\n') {
        column = 0;
        ++line;
    } else {
        // The last cell gives 1999 * 2 = 3998 and passes; the next would give 4000, past the
        // array.
        if ((column + line * SCREEN_WIDTH) * 2 >= SCREEN_WIDTH * SCREEN_HEIGHT * 2 - 1) {
            NVReport::error("MonochromeMonitor::putchar: offset >= SCREEN_WIDTH * SCREEN_HEIGHT * 2\n");
            column = line = 0;
        }
        int off = (column + line * SCREEN_WIDTH) * 2;
        screen[off] = static_cast<uint8_t>(c);
        screen[off + 1] = 7;
        if (++column >= SCREEN_WIDTH) {
            column = 0;
            ++line;
        }
    }
    if (line >= SCREEN_HEIGHT) {
        if (scroll) {
            // Source and target overlap, hence memmove; 3840 bytes move up one row.
            std::memmove(screen, screen + SCREEN_WIDTH * 2, SCREEN_WIDTH * (SCREEN_HEIGHT - 1) * 2);
            uint8_t* last = screen + SCREEN_WIDTH * (SCREEN_HEIGHT - 1) * 2;
            for (int i = 0; i < SCREEN_WIDTH; ++i) last[i * 2] = ' ', last[i * 2 + 1] = 7;
            column = 0;
            line = SCREEN_HEIGHT - 1;
        } else {
            column = line = 0;
        }
    }
}

uint8_t MonochromeMonitor::charAt(int c, int l) {
    if (c < 0 || c >= SCREEN_WIDTH || l < 0 || l >= SCREEN_HEIGHT) return 0;
    return screen[(c + l * SCREEN_WIDTH) * 2];
}

uint8_t MonochromeMonitor::attributeAt(int c, int l) {
    if (c < 0 || c >= SCREEN_WIDTH || l < 0 || l >= SCREEN_HEIGHT) return 0;
    return screen[(c + l * SCREEN_WIDTH) * 2 + 1];
}

void MonochromeMonitor::resetForTests() {
    std::memset(screen, 0, sizeof screen);
    // Clearing started lets the next startup fill the screen again.
    column = line = mode = scroll = started = 0;
}
