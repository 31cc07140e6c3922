#pragma once
// Shared helpers of the world packet handlers (net/PacketManagerRecvWorld*.cpp).
#include <cstddef>
#include <cstdint>

class CObj;
class CMobile;
class CPlayerMobile;
class CDynamicObj;

namespace recvworld {

// Bounded big-endian reads at offsets counted from byte 0 of the packet.
class Fields {
public:
    Fields(const uint8_t* packet, int length) : p_(packet), n_(length > 0 ? size_t(length) : 0) {}
    bool Has(size_t offset, size_t count) const { return offset <= n_ && count <= n_ - offset; }
    uint8_t U8(size_t o) const { return Has(o, 1) ? p_[o] : 0; }
    int8_t I8(size_t o) const { return int8_t(U8(o)); }
    uint16_t U16(size_t o) const { return Has(o, 2) ? uint16_t((p_[o] << 8) | p_[o + 1]) : 0; }
    uint32_t U32(size_t o) const {
        return Has(o, 4) ? (uint32_t(p_[o]) << 24) | (uint32_t(p_[o + 1]) << 16) | (uint32_t(p_[o + 2]) << 8) | p_[o + 3]
                         : 0;
    }
    // A text field of fixed width (ends at its first NUL, or at the width, or at the packet's
    // end) copied into out, always terminated.
    void Text(size_t o, size_t width, char* out, size_t outSize) const;
    size_t Length() const { return n_; }
    const uint8_t* Data() const { return p_; }

private:
    const uint8_t* p_;
    size_t n_;
};

// True when the packet holds at least need bytes; else reports it and the handler drops it.
bool Need(const uint8_t* packet, int length, int need, const char* handler);

CPlayerMobile* Player();
// The player's mobile when its serial matches, else the first dynamic object with the serial.
CObj* Find(uint32_t serial);
// The found object as a mobile, or null.
CMobile* FindMobile(uint32_t serial);
bool IsPlayerSerial(uint32_t serial);

// Repaints the status gumps of the mobile.
void RepaintStatusGumps(CObj* mobile);
// The target bars of the mobile take hits and maxHits.
void SetTargetBars(uint32_t serial, int hits, int maxHits);
// Sets a mobile's status flags, out of and back into its draw cell when it is listed; true
// when the flags changed.
bool SetFlagsRelisted(CDynamicObj* obj, uint8_t flags);

}  // namespace recvworld
