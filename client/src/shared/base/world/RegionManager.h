#pragma once

// Holds the region table. Until its own work is built, its start and end only report that they ran.
class RegionManager {
public:
    static void startup();
    static inline int started = 0;
};
