#pragma once

// Owns every world object. Until its own work is built, its start and end only report that they ran.
class CObjectManager {
public:
    static void startup();
    static void shutdown();
    // Per tick: moves every object and releases those out of range.
    static void UpdateMovement();
    // Removes every world object; the least form does nothing.
    static void ClearWorld();
    static inline int started = 0;
};

// Ages the remembered speech of objects once a game-clock step; the least form does nothing.
void AgeSavedBarks();
