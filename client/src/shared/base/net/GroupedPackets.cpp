#include "net/GroupedPackets.h"

#include <cstdlib>
#include <cstring>

#include "core/NVReport.h"

GroupedPackets::GroupedPackets() {
    NVReport::message("GroupedPackets::GroupedPackets(): begin.\n");
}

GroupedPackets::~GroupedPackets() {
    std::free(held);
}

void GroupedPackets::Hold(uint32_t length) {
    if (heldCount == heldCapacity) {
        uint32_t cap = heldCapacity + 16;
        auto* grown = static_cast<HeldPacket*>(std::realloc(held, cap * sizeof(HeldPacket)));
        if (!grown) {
            NVReport::error("GroupedPackets::Hold: out of memory for %u held packets.\n", cap);
            heldBytes += length; // keep the stream in step; the packet is lost
            return;
        }
        held = grown;
        heldCapacity = cap;
    }
    held[heldCount++] = {heldBytes, length};
    heldBytes += length;
    grouping = 1;
}

uint32_t GroupedPackets::Release(uint8_t* front, DispatchFn dispatch, void* context) {
    // The count is taken first: a handler may not add to the group it is released from.
    uint32_t n = heldCount;
    heldCount = 0;
    for (uint32_t i = 0; i < n; ++i)
        dispatch(context, front + held[i].offset, static_cast<int>(held[i].length));
    uint32_t bytes = heldBytes;
    heldBytes = 0;
    return bytes;
}

void GroupedPackets::ClearGroup() {
    grouping = 0;
    heldBytes = 0;
    heldCount = 0;
}
