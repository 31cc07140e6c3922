#pragma once

// Finds walking paths. Until its own work is built, its start and end only report that they ran.
class PathManager {
public:
    static void startup();
    static void shutdown();
    static inline int started = 0;
    // Searches a path (least form: none is found until path search is built).
    static bool FindPath(int x, int y, int z, int tx, int ty, int tz, int limit, int flag) {
        (void)x, (void)y, (void)z, (void)tx, (void)ty, (void)tz, (void)limit, (void)flag;
        ++searches;
        return false;
    }
    static inline int searches = 0;
    static inline int autoWalk = 0;
};
