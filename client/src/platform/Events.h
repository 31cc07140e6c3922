#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>

#include "platform/Clock.h"

namespace nvplatform {

// Key data as the original platform packs it: repeat count in bits 0-15, the PC set-1 scan code
// in bits 16-23, the extended-key flag in bit 24, the context (Alt) flag in bit 29, the
// previous-state (auto-repeat) flag in bit 30, the transition flag in bit 31.
constexpr uint32_t kKeyDataRepeatBit = 1u << 30;
constexpr uint32_t kKeyDataExtendedBit = 1u << 24;
constexpr uint32_t kKeyDataAltBit = 1u << 29;
constexpr uint32_t kKeyDataUpBit = 1u << 31;

constexpr uint32_t kModCtrl = 1;
constexpr uint32_t kModShift = 2;
constexpr uint32_t kModAlt = 4;

// Virtual-key codes of the original platform that the client reads by number.
namespace vk {
constexpr uint32_t Back = 0x08, Tab = 0x09, Return = 0x0D, Shift = 0x10, Control = 0x11, Menu = 0x12,
                   Pause = 0x13, Capital = 0x14, Escape = 0x1B, Space = 0x20, Prior = 0x21, Next = 0x22,
                   End = 0x23, Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28,
                   Snapshot = 0x2C, Insert = 0x2D, Delete = 0x2E, Key0 = 0x30, KeyA = 0x41, LWin = 0x5B,
                   RWin = 0x5C, Apps = 0x5D, Numpad0 = 0x60, Multiply = 0x6A, Add = 0x6B, Subtract = 0x6D,
                   Decimal = 0x6E, Divide = 0x6F, F1 = 0x70, NumLock = 0x90, Scroll = 0x91, Oem1 = 0xBA,
                   OemPlus = 0xBB, OemComma = 0xBC, OemMinus = 0xBD, OemPeriod = 0xBE, Oem2 = 0xBF,
                   Oem3 = 0xC0, Oem4 = 0xDB, Oem5 = 0xDC, Oem6 = 0xDD, Oem7 = 0xDE;
}

enum class EventType : uint8_t {
    None,
    KeyDown,     // vk, keyData, mods; sysKey when Alt is held or for F10
    KeyUp,
    Char,        // ch: one UTF-16 unit
    MouseMove,   // x, y in client pixels
    ButtonDown,  // button 1 left, 2 right, 3 middle; x, y
    ButtonUp,
    Wheel,       // wheel: positive away from the user; x, y
    FocusGained,
    FocusLost,
    Resized,     // width, height: the new client size
    Moved,       // x, y: the new window position
    Exposed,
    Close,       // the user asks to close the window
    Quit,        // the session ends
    User,        // code, data: posted by the program (e.g. the end of a song)
};

struct Event {
    EventType type = EventType::None;
    bool sysKey = false;
    uint32_t vk = 0;
    uint32_t keyData = 0;
    uint32_t mods = 0;
    uint16_t ch = 0;
    int button = 0;
    int x = 0, y = 0;
    int wheel = 0;
    int width = 0, height = 0;
    uint32_t code = 0;
    intptr_t data = 0;
};

// One queue of window events. poll never waits; post may be called from any thread.
class Events {
public:
    virtual ~Events() = default;
    virtual bool poll(Event& out) = 0;
    // Whether an event is waiting, without taking it.
    virtual bool pending() = 0;
    virtual void post(const Event& e) {
        std::lock_guard<std::mutex> g(postedLock_);
        posted_.push_back(e);
    }
    // Posts a User event with `code` without allocating or waiting, for threads that may do
    // neither (the audio thread's end of a song). A notice still waiting absorbs a second one
    // of the same code; at most kNoticeSlots different codes wait at once.
    static constexpr int kNoticeSlots = 4;
    bool postNotice(uint32_t code) {
        for (auto& slot : notices_) {
            uint32_t expected = 0;
            if (slot.load() == code || slot.compare_exchange_strong(expected, code)) return true;
        }
        return false;
    }
    // Current states of Ctrl, Shift and Alt (kMod* bits).
    virtual uint32_t modifierState() const = 0;
    // Waits until an event is pending or ms have passed, whichever comes first; whether an
    // event is pending. A queue that cannot wait on its source sleeps on the clock (a manual
    // clock moves at once). A notice (postNotice) is seen at the end of the wait at the latest.
    virtual bool waitFor(uint32_t ms, Clock& clock) {
        if (pending()) return true;
        clock.sleep(ms);
        return pending();
    }
    // The same wait, ended also by a socket that becomes ready (WaitSocket): whether an event is
    // pending or a socket is ready. One wait takes both, so that the loop wakes for neither sooner.
    virtual bool waitForAny(uint32_t ms, Clock& clock, const WaitSocket* sockets, int count) {
        if (pending()) return true;
        const bool ready = clock.sleepOrReady(ms, sockets, count);
        return pending() || ready;
    }

protected:
    bool takePosted(Event& out) {
        for (auto& slot : notices_)
            if (const uint32_t code = slot.exchange(0)) {
                out = Event{};
                out.type = EventType::User;
                out.code = code;
                return true;
            }
        std::lock_guard<std::mutex> g(postedLock_);
        if (posted_.empty()) return false;
        out = posted_.front();
        posted_.pop_front();
        return true;
    }
    bool hasPosted() {
        for (auto& slot : notices_)
            if (slot.load()) return true;
        std::lock_guard<std::mutex> g(postedLock_);
        return !posted_.empty();
    }

private:
    std::mutex postedLock_;
    std::deque<Event> posted_;
    std::atomic<uint32_t> notices_[kNoticeSlots] = {};
};

} // namespace nvplatform
