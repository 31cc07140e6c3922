#pragma once

// Keeps the per-cell draw lists of the world view. Until its own work is built, its start and end only report that they ran.
class DrawManager {
public:
    static void startup();
    static void shutdown();
    static inline int started = 0;
};

// Empties the table of draw cells.
void ResetDrawTable();
