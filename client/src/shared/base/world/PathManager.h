#pragma once

// Finds walking paths. Until its own work is built, its start and end only report that they ran.
class PathManager {
public:
    static void startup();
    static void shutdown();
    static inline int started = 0;
};
