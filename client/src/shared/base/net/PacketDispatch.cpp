/*
 * Holds the table of packet handlers, where Reset leaves every id unrouted.
 */
#include "net/PacketDispatch.h"

PacketHandler PacketDispatch::handlers[256] = {};

void PacketDispatch::Register(uint8_t id, PacketHandler handler) { handlers[id] = handler; }

void PacketDispatch::Reset() {
    for (auto& h : handlers) h = nullptr;
}
