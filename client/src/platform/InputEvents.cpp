/*
 * Translates raw keyboard input into the event forms the client reads. Key presses and typed text
 * take separate routes: AppendKeyEvents yields key events plus the few control characters from
 * CharForKey, while AppendTextEvents yields the characters of typed text. Both append to the
 * caller's queue, so order is kept.
 */
#include "platform/InputEvents.h"

#include "platform/KeyMap.h"

namespace nvplatform {

void Utf8ToUtf16(const char* s, std::deque<uint16_t>& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        uint32_t cp;
        int extra;
        if (*p < 0x80) cp = *p, extra = 0;
        else if ((*p & 0xE0) == 0xC0) cp = *p & 0x1F, extra = 1;
        else if ((*p & 0xF0) == 0xE0) cp = *p & 0x0F, extra = 2;
        else if ((*p & 0xF8) == 0xF0) cp = *p & 0x07, extra = 3;
        else { out.push_back(0xFFFD); ++p; continue; }
        ++p;
        bool bad = false;
        for (int i = 0; i < extra; ++i) {
            // The offending byte is not consumed and is decoded afresh. The closing zero fails
            // this test too, so a cut-off sequence never reads past the end.
            if ((*p & 0xC0) != 0x80) { bad = true; break; }
            cp = (cp << 6) | (*p++ & 0x3F);
        }
        if (bad || cp > 0x10FFFF) { out.push_back(0xFFFD); continue; }
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 here, giving the pair D83D, DE00.
            cp -= 0x10000;
            out.push_back(static_cast<uint16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<uint16_t>(cp));
        }
    }
}

uint16_t CharForKey(uint32_t vk, uint32_t mods) {
    if (mods & kModAlt) return 0; // Alt combinations are system keys
    switch (vk) {
    case vk::Back: return 8;
    case vk::Tab: return 9;
    case vk::Return: return 13;
    case vk::Escape: return 27;
    default: break;
    }
    // Ctrl+C is 0x43 - 0x41 + 1 = 3. The switch comes first, so Ctrl+Enter still gives 13.
    if ((mods & kModCtrl) && vk >= vk::KeyA && vk <= vk::KeyA + 25) return static_cast<uint16_t>(vk - vk::KeyA + 1);
    return 0;
}

bool AppendKeyEvents(int usage, bool down, bool repeat, uint32_t mods, std::deque<Event>& out) {
    KeyCodes k;
    // An unmapped key returns before anything is appended.
    if (!MapHidUsage(usage, k)) return false;
    Event e;
    e.type = down ? EventType::KeyDown : EventType::KeyUp;
    e.mods = mods;
    const bool alt = (mods & kModAlt) != 0;
    e.vk = k.vk;
    e.keyData = MakeKeyData(k, down, repeat, alt);
    // Ctrl with Alt is not a system key, though CharForKey still gives it no character; F10 and
    // Alt itself are system keys whatever the modifiers.
    e.sysKey = (alt && !(mods & kModCtrl)) || k.vk == 0x79 /* F10 */ || k.vk == vk::Menu;
    out.push_back(e);
    if (down)
        if (uint16_t ch = CharForKey(k.vk, mods)) {
            Event c;
            c.type = EventType::Char;
            c.ch = ch;
            c.mods = mods;
            out.push_back(c);
        }
    return true;
}

// A character above U+FFFF arrives as two Char events; mods stays 0 in each.
void AppendTextEvents(const char* utf8, std::deque<Event>& out) {
    std::deque<uint16_t> units;
    Utf8ToUtf16(utf8, units);
    for (uint16_t u : units) {
        Event c;
        c.type = EventType::Char;
        c.ch = u;
        out.push_back(c);
    }
}

} // namespace nvplatform
