#pragma once

// Holds multis and the house placement preview. Until its own work is built, its start and end only report that they ran.
class MzezuDanager {
public:
    static void startup();
    static inline int started = 0;
};
