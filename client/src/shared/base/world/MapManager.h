#pragma once

// Holds the map and statics around the player. Until its own work is built, its start and end only report that they ran.
class MapManager {
public:
    static void startup();
    static void shutdown();
    // Forgets the loaded blocks (the world reset); the least form does nothing.
    static void Reset();
    static inline int started = 0;
};
