#pragma once

// Decides which art is never drawn. Until its own work is built, its start and end only report that they ran.
class SkipDrawHandler {
public:
    static void startup();
    static inline int started = 0;
};
