#pragma once
#include <cstdint>

// The routing table of received packets: one handler per packet id. A handler gets the complete
// packet (a variable length already in host order) and its length, and must not read past it.
// Ids without a handler are cut by their table length and ignored.
using PacketHandler = void (*)(uint8_t* packet, int length);

class PacketDispatch {
public:
    static void Register(uint8_t id, PacketHandler handler);
    static void Unregister(uint8_t id) { Register(id, nullptr); }
    static PacketHandler Get(uint8_t id) { return handlers[id]; }
    // Back to the built-in routes (tests).
    static void Reset();
    // Calls the handler of packet[0], if any.
    static void Route(uint8_t* packet, int length) {
        if (PacketHandler h = handlers[packet[0]]) h(packet, length);
    }

    static PacketHandler handlers[256];
};
