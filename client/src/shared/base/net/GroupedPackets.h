#pragma once
#include <cstdint>

// The packets held back between a group's opening and closing 0x33. Held packets stay in the
// connection's packet stream; they are kept as offsets from the start of the held bytes (the
// front of the uncut stream) so that the stream may be compacted while they wait.
class GroupedPackets {
public:
    struct HeldPacket {
        uint32_t offset; // from the first held byte
        uint32_t length;
    };

    GroupedPackets();
    ~GroupedPackets();
    GroupedPackets(const GroupedPackets&) = delete;
    GroupedPackets& operator=(const GroupedPackets&) = delete;

    // Appends one packet that lies at heldBytes from the front of the held bytes; the held
    // array grows by 16 entries when full.
    void Hold(uint32_t length);
    // Counts bytes that belong to the group but are not dispatched (the closing 0x33, a stray
    // second opening 0x33).
    void Skip(uint32_t length) { heldBytes += length; }
    // Hands every held packet, in the order received, to dispatch(context, packet, length),
    // where packet = front + offset; empties the array and returns the held byte count, which
    // the caller removes from the front of its stream.
    using DispatchFn = void (*)(void* context, uint8_t* packet, int length);
    uint32_t Release(uint8_t* front, DispatchFn dispatch, void* context);
    void ClearGroup();

    uint32_t grouping = 0;     // 1 while a group is open
    uint32_t heldBytes = 0;    // bytes at the front of the stream that belong to the group
    uint32_t heldCount = 0;
    uint32_t heldCapacity = 0;
    HeldPacket* held = nullptr;
};
