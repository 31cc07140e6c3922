#pragma once

// Holds multis and the house placement preview. Until its own work is built, its start and end only report that they ran.
class MzezuDanager {
public:
    static void startup();
    static inline int started = 0;
    // Places a multi object with the components of its multi id (least form: counts them).
    static void PlaceMulti(class CObj* multi, int multiId) { (void)multi; lastPlacedMultiId = multiId; ++multisPlaced; }
    static inline int lastPlacedMultiId = -1;
    static inline int multisPlaced = 0;
};
