#pragma once

// Holds the light data. Until its own work is built, its start and end only report that they ran.
class thelightthingie {
public:
    static void startup();
    static void shutdown();
    static inline int started = 0;
};
