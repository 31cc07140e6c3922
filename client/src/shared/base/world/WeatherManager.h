#pragma once

// Makes and moves the weather. Until its own work is built, its start and end only report that they ran.
class WeatherManager {
public:
    static void startup();
    static void shutdown();
    // Per tick: makes and moves the weather particles.
    static void Update();
    static inline int started = 0;
    // Removes every weather particle (the player update); least form counts the calls.
    static void Clear() { ++clears; }
    static inline int clears = 0;
};
